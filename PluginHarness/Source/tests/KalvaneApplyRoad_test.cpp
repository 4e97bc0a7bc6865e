// kalvane apply through the real bundles, end to end: the host loads the
// image and hands the preset over, the automation plug-in plays the
// filter's event, the filter replays the preset silently and writes the
// pixels back, and the host saves.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ActionDescriptorSuite.h"
#include "HostDocumentFile.h"
#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

struct LoadedImage {
    ImageBuffer pixels;
    ImageProperties properties;
};

// A failed load is reported but does not stop the test: ASSERT_ needs a function that returns
// void. The caller then goes on with whatever the load left in the image.
LoadedImage LoadImage(const std::string& path)
{
    LoadedImage image;
    const ImageStatus loaded = ImageFile::Load(path, image.pixels, image.properties);
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    return image;
}

// The filter's own silent replay of the preset on the image, without the
// automation plug-in: the stub's entry played with kvpd in a fresh host.
void RenderDirectly(const std::string& image, const std::string& preset, const std::string& output)
{
    PSPlugin filter((std::string(KV_PLUGINS_DIR) + "/KalvaneFilterStub.plugin").c_str());
    const PSEntryPoint* entry = filter.GetEntryPoint(kPluginKindFilter);
    // ASSERT_ returns from this function only, not from the test that called it. A direct render
    // that stops early therefore shows up again when the test loads its output.
    ASSERT_NE(entry, nullptr);
    PSEmulator host;
    HostDocumentFile file;
    ASSERT_TRUE(file.Load(image, host).ok());
    std::vector<uint8_t> bytes = ReadBytes(preset);
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    PIActionDescriptor descriptor = nullptr;
    ASSERT_EQ(d.Make(&descriptor), 0);
    // The preset goes in as the raw bytes of its file, so reading it is left to the filter.
    ASSERT_EQ(d.PutData(descriptor, keyProSettings, static_cast<int32_t>(bytes.size()), bytes.data()), 0);
    int16_t own = 0;
    // EXPECT_, not ASSERT_, so that the descriptor is freed even when the play fails.
    EXPECT_EQ(host.CallFilterPlugin(*entry, nullptr, descriptor, kPlayOptionSilent, &own), 0) << own;
    d.Free(descriptor);
    ASSERT_TRUE(file.Save(output, host).ok());
}

class KalvaneRoad : public ::testing::Test {
protected:
    // Must be declared before home, which is built from its path. Members are destroyed in reverse
    // order, so home is also gone before the folder is.
    TemporaryFolder folder;
    ScopedKalvaneHome home{folder.path()};
};

TEST_F(KalvaneRoad, TheCorrectedPhotoIsTheFiltersOwnRenderOfThePreset)
{
    const std::string photo = folder / "chelsea.png";
    WriteBytes(photo, ReadBytes(SamplePhoto()));
    const KalvaneRun run = RunKalvane("apply --preset " + SamplePreset() + " '" + photo + "' -o '" + folder / "out.png" + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto())) << "with -o the input stays as it was";
    // Renders from the same photo, which the check above has shown to be unchanged by the run.
    RenderDirectly(photo, SamplePresetFile(), folder / "direct.png");
    const LoadedImage corrected = LoadImage(folder / "out.png");
    // Pixels are compared, not files, so a difference in how the two were encoded or in their
    // metadata does not matter.
    EXPECT_EQ(corrected.pixels.Bytes(), LoadImage(folder / "direct.png").pixels.Bytes());
    // Without this, two roads that both left the photo alone would pass as equal.
    EXPECT_NE(corrected.pixels.Bytes(), LoadImage(photo).pixels.Bytes()) << "the preset changes the photo";
}

TEST_F(KalvaneRoad, ASixteenBitTiffKeepsSixteenBitsAndItsProfile)
{
    const std::string photo = folder / "deep.tif";
    ImageProperties properties;
    properties.format = ImageFormat::kTiff;
    properties.iccProfile = TestICCProfile(1000);
    ImageBuffer source = TestImage(96, 64, 3, 0, 2);
    ASSERT_TRUE(ImageFile::Save(photo, source, properties).ok());
    const KalvaneRun run = RunKalvane("apply --preset " + SamplePreset() + " '" + photo + "' -o '" + folder / "out.tif" + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const LoadedImage corrected = LoadImage(folder / "out.tif");
    EXPECT_EQ(corrected.pixels.Layout().sampleBytes, 2);
    EXPECT_EQ(corrected.properties.iccProfile, properties.iccProfile);
    EXPECT_NE(corrected.pixels.Bytes(), source.Bytes());
    // Values between the 8-bit steps survive: the result is no 8-bit image
    // widened.
    bool between = false;
    // An 8-bit value v widened to 16 bits is v * 257, so a remainder means a value no 8-bit image
    // could give: 128 becomes 32896, which leaves 0, while 32900 leaves 4. The loop steps through
    // the bytes in pairs, so byte 6 is sample 3, and it stops at the first such value.
    for (size_t i = 0; i + 1 < corrected.pixels.Bytes().size() && !between; i += 2)
        between = corrected.pixels.Sample(static_cast<int64_t>(i / 2)) % 257 != 0;
    EXPECT_TRUE(between);
}

TEST_F(KalvaneRoad, TheOutputsNameGivesItsKind)
{
    const std::string photo = folder / "chelsea.png";
    const std::string output = folder / "out.tif";
    WriteBytes(photo, ReadBytes(SamplePhoto()));
    const KalvaneRun run = RunKalvane("apply --preset " + SamplePreset() + " '" + photo + "' -o '" + output + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // Detect is given only the bytes, so this tests what was written and not the name it was
    // written under.
    EXPECT_EQ(ImageFile::Detect(ReadBytes(output)), ImageFormat::kTiff);
    RenderDirectly(photo, SamplePresetFile(), folder / "direct.png");
    // PNG and TIFF are compared as decoded pixels: the change of kind must not alter a single
    // sample.
    EXPECT_EQ(LoadImage(output).pixels.Bytes(), LoadImage(folder / "direct.png").pixels.Bytes());
}

TEST_F(KalvaneRoad, SeveralImagesInOneCallAreEachCorrected)
{
    ImageProperties tiff;
    tiff.format = ImageFormat::kTiff;
    ImageProperties png;
    png.format = ImageFormat::kPng;
    ImageBuffer a = TestImage(40, 30, 3, 0, 1);
    ImageBuffer b = TestImage(30, 40, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(folder / "a.tif", a, tiff).ok());
    ASSERT_TRUE(ImageFile::Save(folder / "b.png", b, png).ok());
    // With -o naming a folder, each output keeps its input's file name inside it.
    std::filesystem::create_directory(folder / "out");
    KalvaneRun run = RunKalvane("apply --preset " + SamplePreset() + " '" + folder / "a.tif" + "' '" + folder / "b.png" +
                                "' -o '" + folder / "out" + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(LoadImage(folder / "out/a.tif").pixels.Bytes(), a.Bytes());
    EXPECT_NE(LoadImage(folder / "out/b.png").pixels.Bytes(), b.Bytes());

    // With --in-place each image is replaced by its corrected self.
    run = RunKalvane("apply --in-place --preset " + SamplePreset() + " '" + folder / "a.tif" + "' '" + folder / "b.png" + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The first run left the inputs alone, so both runs start from the same pixels and must agree.
    // Had the first run changed them, this one would correct an image already corrected.
    EXPECT_EQ(LoadImage(folder / "a.tif").pixels.Bytes(), LoadImage(folder / "out/a.tif").pixels.Bytes());
    EXPECT_EQ(LoadImage(folder / "b.png").pixels.Bytes(), LoadImage(folder / "out/b.png").pixels.Bytes());
}

// A run that succeeds logs no failure, for any of its files.
TEST_F(KalvaneRoad, ASuccessfulRunLogsNoEvent)
{
    const std::string first = folder / "first.png";
    const std::string second = folder / "second.png";
    WriteBytes(first, ReadBytes(SamplePhoto()));
    WriteBytes(second, ReadBytes(SamplePhoto()));
    std::filesystem::create_directory(folder / "out");
    const KalvaneRun run =
        RunKalvane("apply --preset " + SamplePreset() + " '" + first + "' '" + second + "' -o '" + folder / "out" + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The last image's output shows that the run got through all its files before the log is
    // judged.
    ASSERT_TRUE(std::filesystem::exists(folder / "out/second.png"));
    // Each launch writes its line: the log is there.
    const std::string logPath = folder / "home/XDG_STATE_HOME/zarvelSoftware/ZarvelLog.txt";
    ASSERT_TRUE(std::filesystem::exists(logPath));
    const std::vector<uint8_t> log = ReadBytes(logPath);
    const std::string text(log.begin(), log.end());
    // Checked first because an empty log would pass the next check without proving anything.
    EXPECT_NE(text.find("Kalvane 3 Filter"), std::string::npos) << text;
    EXPECT_EQ(text.find("Event ("), std::string::npos) << text;
}

TEST_F(KalvaneRoad, CtrlCMidRunLeavesTheInputWhole)
{
    // Large enough to show progress, which tells the run is under way.
    const std::string photo = folder / "large.png";
    ImageProperties png;
    png.format = ImageFormat::kPng;
    ImageBuffer large = TestImage(3000, 2000, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(photo, large, png).ok());
    const std::vector<uint8_t> before = ReadBytes(photo);

    // The arguments go as a list, so the path needs no shell quotes here.
    const KalvaneRun run = InterruptKalvane({"apply", "--preset", SamplePresetFile(), photo});
    // 130 is 128 plus 2, the number of SIGINT: the status by which shells report a program ended
    // by Ctrl-C.
    EXPECT_EQ(run.status, 130) << run.output;
    EXPECT_EQ(ReadBytes(photo), before);
    // The listing would show a half-written output or temporary file next to the input.
    EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"home", "large.png"})) << "nothing left behind";
}

} // namespace
