// kalvane edit end to end under the test display: the real program, the
// real bundles and the windows module, a copy of a real photo. A scripted
// user (the window driver the test preloads into kalvane) moves a slider or
// chooses a guided variation, and applies or cancels.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageProperties.h"
#include "KVLookupData.h"
#include "KVPreferences.h"
#include "KVWizardCompression.h"
#include "KVWizardDialogModel.h"
#include "KVWizardFinalRender.h"
#include "KVWizardSharpener.h"
#include "ScopedTestHome.h"
#include "WindowScript.h"
#include "support/SamplePhotoCache.h"

namespace fs = std::filesystem;

namespace {

struct KalvaneRun {
    int status = -1;
    std::string errors;
};

// Runs kalvane with its arguments (quoted by the caller), a window script
// and the display as given; never longer than two minutes.
KalvaneRun RunKalvane(const std::string& arguments, const std::string& script, bool withDisplay,
                      const std::string& folder)
{
    const std::string errors = folder + "/errors.txt";
    std::string command = "cd '" + folder + "' && ";
    if (!withDisplay)
        command += "env -u DISPLAY -u WAYLAND_DISPLAY ";
    command += "timeout 120 " + WindowScriptCommand(script) + "'" + KV_KALVANE_PROGRAM + "' " + arguments +
               " > /dev/null 2> '" + errors + "'";
    KalvaneRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errors);
    run.errors.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> Pixels(const std::string& path)
{
    ImageBuffer pixels;
    ImageProperties properties;
    EXPECT_TRUE(ImageFile::Load(path, pixels, properties).ok()) << path;
    return pixels.Bytes();
}

// The settings the edit applied, as the filter remembered them.
std::string LastUsedPreset(const std::string& home)
{
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().filename() == "Last Used 1.kvpe")
            return entry.path().string();
    return {};
}

class KalvaneEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.KeepUpdateChecksOnLoopback();
        folder = home.path() + "/work";
        fs::create_directories(folder);
        fs::copy_file(KV_SAMPLES_DIR "/chelsea.png", folder + "/photo.png");
        original = Bytes(folder + "/photo.png");
        // The user chose to start in full control: no welcome chooser.
        KVPreferences preferences;
        ASSERT_EQ(preferences.putInt(KVPreferences::kStartInWizardMode, 0), 0);
        ASSERT_EQ(preferences.synchronize(), 0);
    }

    ScopedTestHome home;
    std::string folder;
    std::vector<char> original;
};

TEST_F(KalvaneEdit, ASliderMovedAndAppliedSavesWhatASilentApplyOfTheSameSettingsSaves)
{
    // Brightness +30 (the slider shows the value offset by 100).
    const KalvaneRun edit = RunKalvane("edit photo.png", "ToneBrightnessSlider=130;ApplyButton", true, folder);
    ASSERT_EQ(edit.status, 0) << edit.errors;
    const std::vector<uint8_t> edited = Pixels(folder + "/photo.png");
    ASSERT_NE(edited, Pixels(KV_SAMPLES_DIR "/chelsea.png")) << "the file was corrected";

    const std::string preset = LastUsedPreset(home.path());
    ASSERT_FALSE(preset.empty());
    fs::copy_file(KV_SAMPLES_DIR "/chelsea.png", folder + "/silent.png");
    const KalvaneRun apply = RunKalvane("apply --in-place --preset '" + preset + "' silent.png", "", false, folder);
    ASSERT_EQ(apply.status, 0) << apply.errors;
    EXPECT_EQ(edited, Pixels(folder + "/silent.png"));
}

TEST_F(KalvaneEdit, CancelLeavesTheFileByteIdentical)
{
    const KalvaneRun edit = RunKalvane("edit photo.png", "ToneBrightnessSlider=150;CancelButton", true, folder);
    EXPECT_EQ(edit.status, 130) << edit.errors;
    EXPECT_EQ(Bytes(folder + "/photo.png"), original);
}

TEST_F(KalvaneEdit, WithoutADisplayItSaysSoAndFailsAtOnce)
{
    const KalvaneRun edit = RunKalvane("edit photo.png", "ApplyButton", false, folder);
    EXPECT_EQ(edit.status, 1);
    EXPECT_NE(edit.errors.find("no display"), std::string::npos) << edit.errors;
    EXPECT_EQ(Bytes(folder + "/photo.png"), original);
}

// A guided start, chosen in the welcome chooser: the right variation of
// the first step (stronger shadow and highlight recovery), then Apply at
// the automatic-colour step.
class KalvaneEditGuided : public KalvaneEdit {
protected:
    void SetUp() override
    {
        KalvaneEdit::SetUp();
        KVPreferences preferences;
        ASSERT_EQ(preferences.putInt(KVPreferences::kStartInWizardMode, 1), 0);
        ASSERT_EQ(preferences.synchronize(), 0);
    }
    static constexpr const char* kChooseAndApply = "_withPeopleButton;PreviewView@75,50;ApplyButton";
};

// The full render of the same choice made without any window: the right
// variation of the first step.
std::vector<uint8_t> DirectGuidedRender()
{
    SamplePhotoCache sample;
    LoadSamplePhotoCache(KV_SAMPLES_DIR "/chelsea.png", sample);
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    KVWizardDialogModel model;
    model.SetCompressor(KVDravikCompressor(KV_REAL_DRAVIK));
    model.SetSkinLibraryLocation(KV_FILTER_RESOURCES);
    model.SetOriginalImage(sample.cache.get());
    EXPECT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    const ImageLayout& layout = sample.photo.Layout();
    EXPECT_EQ(model.Init(layout.width, layout.height, 1 << 3), 0);
    model.FirstStep(1);
    model.NextStep(false, model.GetNextStepKeyDefault());
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* rendered = nullptr;
    EXPECT_EQ(KVWizardFinalRender::Render(model, sharpener, {}, rendered), 0);
    const ZarvelCacheRef owned = ZarvelCacheRef::Adopt(rendered);
    std::vector<uint8_t> pixels;
    if (!owned)
        return pixels;
    for (int y = 0; y < owned->m_height; ++y)
        pixels.insert(pixels.end(), owned->GetData(y), owned->GetData(y) + owned->m_width * 3);
    return pixels;
}

TEST_F(KalvaneEditGuided, AChosenVariationAppliedSavesTheFullRenderOfThatChoice)
{
    const KalvaneRun edit = RunKalvane("edit photo.png", kChooseAndApply, true, folder);
    ASSERT_EQ(edit.status, 0) << edit.errors;
    const std::vector<uint8_t> edited = Pixels(folder + "/photo.png");
    ASSERT_NE(edited, Pixels(KV_SAMPLES_DIR "/chelsea.png")) << "the file was corrected";
    EXPECT_EQ(edited, DirectGuidedRender());
}

TEST_F(KalvaneEditGuided, CancelOrAWindowManagerCloseLeavesTheFileByteIdentical)
{
    for (const char* script : {"_withPeopleButton;PreviewView@75,50;CancelButton", "_withPeopleButton;_window!close"}) {
        SCOPED_TRACE(script);
        const KalvaneRun edit = RunKalvane("edit photo.png", script, true, folder);
        EXPECT_EQ(edit.status, 130) << edit.errors;
        EXPECT_EQ(Bytes(folder + "/photo.png"), original);
    }
}

// A signal while the windows are open (a logout, kill, Ctrl-C in the
// terminal) ends kalvane as Cancel would: at once, with 128 + the signal,
// and the file as it was. The windows' own loop never looks at the flag a
// signal sets, so without this the windows stayed open for good.
TEST_F(KalvaneEditGuided, ASignalWhileTheWindowsAreOpenEndsTheRunAndLeavesTheFile)
{
    struct Case {
        const char* script;
        int signal;
    };
    const Case cases[] = {
        {"_withPeopleButton;_window!signal=15", SIGTERM}, // the guided window
        {"welcomeWindow!signal=1", SIGHUP},               // the welcome chooser
        {"_proButton;_window!signal=2", SIGINT},          // full control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const KalvaneRun edit = RunKalvane("edit photo.png", c.script, true, folder);
        EXPECT_EQ(edit.status, 128 + c.signal) << edit.errors;
        EXPECT_NE(edit.errors.find("the file was not changed"), std::string::npos) << edit.errors;
        EXPECT_EQ(Bytes(folder + "/photo.png"), original);
    }
}

} // namespace
