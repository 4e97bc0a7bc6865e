// One image file edited by real plug-in bundles inside a fresh host: the
// test automation plug-in plays the test filter, which inverts the image.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ImageEditExports.h"
#include "ImageIO/ImageFile.h"
#include "InterPluginRegistry.h"
#include "ProcessImage.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

// The two bundle paths below are built from this string, so it has to be defined before them.
const std::string kPlugins = KV_TEST_PLUGINS_DIR;
const std::string kAutomation = kPlugins + "/TestAutomation.plugin";
const std::string kFilter = kPlugins + "/TestInvertFilter.plugin";
// The fixture registers its text buffer under this key, and the automation plug-in reports there
// what it was given.
constexpr uint32_t kLogKey = ZarvelFourCC("TLog");
constexpr uint32_t kPresetKey = ZarvelFourCC("KaLv");

// Gives each test its own folder and an empty log that the plug-ins can reach through the
// registry. Tests write an image, run the plug-ins on it and load the file again to see what was
// saved.
class ProcessImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The buffer is made an empty string before it is registered, so a test whose plug-in
        // writes nothing still reads valid text.
        log[0] = '\0';
        InterPluginRegistry::Register(kLogKey, log);
    }
    void TearDown() override
    {
        // The buffer dies with the fixture, so its entry must go first or the registry would keep
        // a dangling pointer.
        InterPluginRegistry::Remove(kLogKey, log);
    }

    // Saves the image in the format its name calls for and returns the full path. It adds a
    // profile and a resolution of 240 so that a test can check they survive the run.
    std::string WriteImage(const std::string& name, const ImageBuffer& image)
    {
        const std::string path = folder + "/" + name;
        ImageProperties properties;
        properties.format = ImageFile::FormatOfName(path);
        // The second argument picks a grey profile for an image with one colour plane, so that
        // profile and pixels agree.
        properties.iccProfile = TestICCProfile(0, image.Layout().colorPlanes == 1);
        properties.hResolution = properties.vResolution = 240;
        // Save gets a copy, which leaves the caller's image as it was for comparing with the
        // edited file.
        ImageBuffer source(image.Layout(), image.Bytes());
        EXPECT_TRUE(ImageFile::Save(path, source, properties).ok());
        return path;
    }

    // A silent run of the test bundles on the image.
    static ProcessImageRequest RequestFor(const std::string& image)
    {
        // No output path is set here, so the run saves over the image itself; a test that wants
        // the original kept sets outputPath afterwards.
        ProcessImageRequest request;
        request.imagePath = image;
        request.automationPath = kAutomation;
        request.filterPath = kFilter;
        request.playOption = 2;
        return request;
    }

    static ImageBuffer Load(const std::string& path, ImageProperties& properties)
    {
        ImageBuffer image;
        EXPECT_TRUE(ImageFile::Load(path, image, properties).ok()) << path;
        return image;
    }

    // Members are initialised in the order they are declared, so the folder object has to stand
    // before the reference taken from it.
    TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    char log[256];
};

TEST_F(ProcessImageTest, ApplyPresetRunsThePluginsAndSavesOverTheFile)
{
    const ImageBuffer original = TestImage(300, 200, 3, 0, 1);
    const std::string path = WriteImage("photo.tif", original);
    const std::string preset = folder + "/Warm.kvpe";
    EXPECT_EQ(ApplyPresetToImage(path.c_str(), preset.c_str(), kAutomation.c_str(), kFilter.c_str()), 0);
    // The automation plug-in took the path through the registry.
    EXPECT_NE(std::string(log).find("KaLv=" + preset + ";"), std::string::npos) << log;
    // The preset's entry must be gone once the call returns, or a later run without a preset could
    // pick up this path.
    void* value = nullptr;
    EXPECT_FALSE(InterPluginRegistry::Lookup(kPresetKey, &value));

    ImageProperties properties;
    const ImageBuffer edited = Load(path, properties);
    // The sizes are asserted first because the loop below reads both buffers with the same index.
    ASSERT_EQ(edited.Bytes().size(), original.Bytes().size());
    size_t wrong = 0;
    for (size_t i = 0; i < original.Bytes().size(); ++i)
        wrong += edited.Bytes()[i] != 255 - original.Bytes()[i];
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(properties.iccProfile, TestICCProfile());
    EXPECT_DOUBLE_EQ(properties.hResolution, 240);
}

TEST_F(ProcessImageTest, SixteenBitFilesComeBackInTheirOwnRange)
{
    // One grey plane of 2-byte samples, whose first two are the ends of the file's range, 0 and
    // 65535. A result left in the plug-ins' range would show here as 32768 in place of 65535.
    const ImageBuffer original = TestImage(64, 32, 1, 0, 2);
    const std::string path = WriteImage("grey.png", original);
    EXPECT_EQ(ApplyPresetToImage(path.c_str(), "x.kvpe", kAutomation.c_str(), kFilter.c_str()), 0);
    ImageProperties properties;
    const ImageBuffer edited = Load(path, properties);
    EXPECT_EQ(edited.Sample(0), 65535u);  // 0 inverted
    EXPECT_EQ(edited.Sample(1), 0u);      // 65535 inverted
}

TEST_F(ProcessImageTest, AnOutputPathLeavesTheOriginalUntouched)
{
    const std::string path = WriteImage("photo.psd", TestImage(40, 30, 3, 1, 1));
    // The whole file is compared, not its pixels, so even a rewrite with equal pixels would be
    // noticed if its bytes differed.
    const std::vector<uint8_t> before = ReadBytes(path);
    ProcessImageRequest request = RequestFor(path);
    request.outputPath = folder + "/out.psd";
    const ProcessImageResult result = ProcessImage(request);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(ReadBytes(path), before);
    ImageProperties properties;
    const ImageBuffer edited = Load(request.outputPath, properties);
    const ImageBuffer original = Load(path, properties);
    // Colour inverted, the alpha plane (which no plug-in sees) kept.
    EXPECT_EQ(edited.Bytes()[0], 255 - original.Bytes()[0]);
    // With three colours and one alpha plane interleaved, byte 3 is the first pixel's alpha.
    EXPECT_EQ(edited.Bytes()[3], original.Bytes()[3]);
}

// A document with layers: saving over it would flatten them.
TEST_F(ProcessImageTest, ALayeredDocumentIsNotFlattenedOverItself)
{
    const std::string path = WriteImage("layers.psd", TestImage(12, 6, 3, 0, 1));
    std::vector<uint8_t> bytes = ReadBytes(path);
    // PSD lengths are big-endian. The lambda reads the vector as it is at the time of the call, so
    // the offsets are worked out before the bytes are changed.
    auto u32 = [&](size_t at) {
        return size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 | size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    // The 26-byte header is followed by the colour mode data, then the image resources, each led
    // by a 4-byte length. With no colour mode data the resources start at 30.
    const size_t resources = 26 + 4 + u32(26);
    const size_t layers = resources + 4 + u32(resources);
    // The saved file must have an empty layer section, just a length of 0, because those 4 bytes
    // are what gets replaced.
    ASSERT_EQ(u32(layers), 0u);
    // A layer section of 8 bytes whose layer information is 4 bytes long.
    const std::vector<uint8_t> section = {0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 0};
    // Four bytes go out and twelve come in, so the image data behind them moves by 8 and stays
    // intact.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(layers), bytes.begin() + static_cast<std::ptrdiff_t>(layers + 4));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(layers), section.begin(), section.end());
    WriteBytes(path, bytes);

    const ProcessImageResult inPlace = ProcessImage(RequestFor(path));
    EXPECT_EQ(inPlace.status, -1);
    EXPECT_NE(inPlace.message.find("has layers"), std::string::npos) << inPlace.message;
    EXPECT_EQ(ReadBytes(path), bytes);
    // The same document may be flattened into another file, since the layered original is kept.
    ProcessImageRequest elsewhere = RequestFor(path);
    elsewhere.outputPath = folder + "/flat.psd";
    EXPECT_EQ(ProcessImage(elsewhere).status, 0);
}

TEST_F(ProcessImageTest, AMissingImageFailsAndLeavesNothingRegistered)
{
    // Nothing was written under this name. The run fails, yet the preset's entry must be removed
    // on this way out too.
    const std::string missing = folder + "/nothing.tif";
    EXPECT_EQ(ApplyPresetToImage(missing.c_str(), "x.kvpe", kAutomation.c_str(), kFilter.c_str()), -1);
    void* value = nullptr;
    EXPECT_FALSE(InterPluginRegistry::Lookup(kPresetKey, &value));
}

TEST_F(ProcessImageTest, AMissingBundleIsNamedAndTheFileUntouched)
{
    const std::string path = WriteImage("photo.tif", TestImage(10, 10, 3, 0, 1));
    const std::vector<uint8_t> before = ReadBytes(path);
    ProcessImageRequest request = RequestFor(path);
    request.automationPath = kPlugins + "/Nowhere.plugin";
    const ScopedTestHome home;
    const ProcessImageResult result = ProcessImage(request);
    EXPECT_EQ(result.status, -1);
    EXPECT_NE(result.message.find("Nowhere.plugin"), std::string::npos) << result.message;
    EXPECT_EQ(ReadBytes(path), before);
    // The log says what failed before its event line.
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    const size_t said = log.find("ProcessImage> " + result.message + "\n");
    ASSERT_NE(said, std::string::npos) << log;
    // The event line has to start right where the message line ends. The literal counts the prefix
    // and the line break together, 15 characters, and the message's length is added to that.
    EXPECT_EQ(log.find("Event (-1) on line ", said),
              said + std::string("ProcessImage> \n").size() + result.message.size())
        << log;
}

TEST_F(ProcessImageTest, AnAutomationBundleWithoutItsEntrySavesTheImageUnchanged)
{
    // Finding no automation entry is not an error: the call answers 0 and the pixels come back as
    // they were.
    const ImageBuffer original = TestImage(20, 10, 3, 0, 1);
    const std::string path = WriteImage("photo.png", original);
    // The filter bundle declares no automation entry.
    EXPECT_EQ(EditImageWithPreset(path.c_str(), nullptr, kFilter.c_str(), kFilter.c_str()), 0);
    ImageProperties properties;
    EXPECT_EQ(Load(path, properties).Bytes(), original.Bytes());
}

// Without a preset the dialog run answers its own status: 0, or the
// failing step's code (here the automation plug-in's: the filter it plays
// is not loaded, so its event cannot be found).
TEST_F(ProcessImageTest, EditWithoutAPresetAnswersTheRunsStatus)
{
    struct Case {
        const std::string* filter;
        int32_t expected;
        bool inverted;
    };
    // The second case names the automation bundle as the filter too, so the event it plays has no
    // filter behind it.
    const Case cases[] = {{&kFilter, 0, true}, {&kAutomation, kActionFailed, false}};
    for (const Case& c : cases) {
        const ImageBuffer original = TestImage(20, 10, 3, 0, 1);
        const std::string path = WriteImage("edit.tif", original);
        ProcessImageRequest request = RequestFor(path);
        request.filterPath = *c.filter;
        ASSERT_EQ(ProcessImage(request).status, c.expected) << *c.filter;
        // The first run may have inverted the file, so it is written afresh. A second inversion
        // would otherwise undo the first, 200 to 55 and back to 200, and the check below would
        // fail.
        WriteImage("edit.tif", original);
        EXPECT_EQ(EditImageWithPreset(path.c_str(), nullptr, kAutomation.c_str(), c.filter->c_str()), c.expected)
            << *c.filter;
        ImageProperties properties;
        EXPECT_EQ(Load(path, properties).Bytes()[0], c.inverted ? 255 - original.Bytes()[0] : original.Bytes()[0]);
    }
}

// A failed run tells its status whole, with what it means, never a bare
// number.
TEST_F(ProcessImageTest, AFailedRunIsToldWithItsWholeStatusAndItsMeaning)
{
    const ImageBuffer original = TestImage(20, 10, 3, 0, 1);
    const std::string path = WriteImage("failing.tif", original);
    ProcessImageRequest request = RequestFor(path);
    request.filterPath = kAutomation; // the test automation's event then reaches no filter
    const ProcessImageResult result = ProcessImage(request);
    EXPECT_EQ(result.status, kActionFailed);
    // The message must name the file, the step that failed and the meaning of the code in one
    // piece; what became of the file is looked for separately.
    EXPECT_NE(result.message.find(path + ": the automation plug-in failed: the host refused the request (code 1); "),
              std::string::npos)
        << result.message;
    EXPECT_NE(result.message.find("; the file was not changed"), std::string::npos) << result.message;
}

}  // namespace
