// Replaying a run's own result on another image with the real Aperture
// bundles of the edit plug-in, silently: recorded full-control settings
// give what the same preset gives, and a result without recorded settings
// is refused with the file untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ActionDescriptor.h"
#include "ImageEditExports.h"
#include "ScopedTestHome.h"
#include "ZarvelActionSuites.h"
#include "support/ApertureTestFiles.h"

namespace fs = std::filesystem;

namespace {

// Both stub bundles are taken from inside the edit plug-in's own PlugIns folder, so the tests run
// the copies nested in it and not the ones directly under KV_PLUGINS_DIR.
const std::string kEditPlugIns = std::string(KV_PLUGINS_DIR) + "/KalvaneApertureEdit.plugin/Contents/PlugIns";
const std::string kApertureAutomation = kEditPlugIns + "/KalvaneBatchAperture.plugin";
const std::string kApertureFilter = kEditPlugIns + "/KalvaneFilterStubAperture.plugin";
const std::string kSamplePreset = KV_SAMPLES_DIR "/warm-clarity.kvpe";

class ImageEditSettingsReplay : public ::testing::Test {
protected:
    // Runs write to the image they are given, so each works on a copy in the test's home.
    // copy_file throws when the target exists, so a name can be used once per test.
    std::string Photo(const std::string& name)
    {
        const std::string path = home.path() + "/" + name;
        fs::copy_file(KV_SAMPLES_DIR "/chelsea.png", path);
        return path;
    }
    // Builds a record with a single raw-data entry: the bytes of a preset file, stored under the
    // key a recorded run would use.
    static ImageEditSettings Recorded(DescriptorKeyID key, const std::vector<char>& bytes)
    {
        auto record = std::make_shared<ActionDescriptorRecord>();
        record->Put(key, typeRawData, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return record;
    }

    ScopedTestHome home;
};

TEST_F(ImageEditSettingsReplay, RecordedFullControlSettingsGiveWhatTheSamePresetGives)
{
    const std::string byPreset = Photo("preset.png");
    const std::string bySettings = Photo("settings.png");
    ASSERT_EQ(ApplyPresetToImage(byPreset.c_str(), kSamplePreset.c_str(), kApertureAutomation.c_str(),
                                 kApertureFilter.c_str()),
              0);
    ASSERT_EQ(ApplySettingsToImage(bySettings.c_str(), Recorded(keyProSettings, FileBytes(kSamplePreset)),
                                   kApertureAutomation.c_str(), kApertureFilter.c_str()),
              0);
    // Without this check, two runs that both left the photo as it was would pass the comparison
    // below.
    EXPECT_NE(FilePixels(bySettings), FilePixels(KV_SAMPLES_DIR "/chelsea.png"));
    EXPECT_EQ(FilePixels(bySettings), FilePixels(byPreset));
}

TEST_F(ImageEditSettingsReplay, AResultWithoutRecordedSettingsIsRefusedAndTheFileUntouched)
{
    const std::string photo = Photo("photo.png");
    const std::vector<char> before = FileBytes(photo);
    // A record that exists but has no settings in it. The loop also passes default-constructed
    // settings, so both ways of having nothing to replay must give -1.
    auto layersOnly = std::make_shared<ActionDescriptorRecord>();
    layersOnly->Put(keyLayersAbove, typeLargeInteger, int64_t{0});
    for (const ImageEditSettings& settings : {ImageEditSettings(), ImageEditSettings(layersOnly)}) {
        EXPECT_EQ(ApplySettingsToImage(photo.c_str(), settings, kApertureAutomation.c_str(), kApertureFilter.c_str()),
                  -1);
        // Compares bytes, not pixels: even saving the same picture again would count as touching
        // the file.
        EXPECT_EQ(FileBytes(photo), before);
    }
}

} // namespace
