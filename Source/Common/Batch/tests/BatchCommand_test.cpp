// kalvane batch SETTINGS.kvbp through the real bundles, end to end: the
// automation plug-in runs the saved batch in the host of several
// documents, the filter applies the stack preset to each file, and the
// host resizes and saves.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BatchLog.h"
#include "BatchSettings.h"
#include "BatchTestFiles.h"
#include "KVPresetLibrary.h"
#include "support/ForgedImages.h"
#include "support/KalvaneRuns.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The HTML log a run names on its last lines.
std::string LogPageOf(const KalvaneRun& run)
{
    const size_t at = run.output.find("the log is ");
    if (at == std::string::npos)
        return {};
    std::ifstream log(run.output.substr(at + 11, run.output.find('\n', at) - at - 11));
    return std::string((std::istreambuf_iterator<char>(log)), {});
}

HostImage Photo(int32_t mode)
{
    HostImage image;
    ImageProperties properties;
    EXPECT_TRUE(HostDocumentPixels::Read(SamplePhoto(), image, properties).ok());
    if (mode == 11) {
        for (uint8_t v : image.pixels8)
            image.pixels16.push_back(uint16_t(v * 257));
        image.pixels8.clear();
        image.mode = 11;
    }
    return image;
}

class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("batch-command-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* folder : {"in", "out", "plain"})
            fs::create_directories(root / folder);
        home = std::make_unique<ScopedKalvaneHome>(root);
        const std::string presets = KVPresetLibrary().Folder();
        fs::create_directories(presets);
        fs::copy_file(SamplePresetFile(), fs::path(presets) / "warm-clarity.kvpe");

        for (const auto& [name, mode, format] :
             {std::tuple{"a.jpg", 3, ImageFormat::kJpeg}, std::tuple{"b.tif", 11, ImageFormat::kTiff},
              std::tuple{"c.png", 3, ImageFormat::kPng}})
            WriteImage(root / "in" / name, Photo(mode), format);
        settings.sourceFolder = root / "in";
        settings.destinationFolder = root / "out";
        settings.stackType = 1;
        settings.stackPresetName = "warm-clarity";
        settings.fileType = BatchSettings::kFileTIFF;
        settings.fileTiffLZW = 1;
        while (settings.CountBatchNamings() > 0)
            settings.DeleteBatchNamingAt(0);
        settings.InsertBatchNamingAt(0)->SetType(BatchSettings::BatchNaming::kBaseName);
        settings.fileOptions.resizeToFit = true;
        settings.fileOptions.percent = 50;
    }
    void TearDown() override
    {
        home.reset();
        fs::remove_all(root);
    }

    std::string Save(const BatchSettings& s, const char* name)
    {
        const std::string path = root / name;
        EXPECT_TRUE(s.SaveTo(path));
        return "'" + path + "'";
    }

    fs::path root;
    std::unique_ptr<ScopedKalvaneHome> home;
    BatchSettings settings;
};

TEST_F(BatchCommand, ASavedBatchCorrectsResizesAndSavesEveryFileAndNeverOverwritesUnasked)
{
    const KalvaneRun run = RunKalvane("batch " + Save(settings, "run.kvbp"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("batch: file 1 of 3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("batch: file 3 of 3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("3 files, 3 processed, 3 successful"), std::string::npos) << run.output;

    // The same without the stack, for what the effects changed.
    BatchSettings plain = settings;
    plain.stackType = 0;
    plain.destinationFolder = root / "plain";
    ASSERT_EQ(RunKalvane("batch " + Save(plain, "plain.kvbp")).status, 0);

    const HostImage photo = Photo(3);
    for (const auto& [name, mode] : {std::pair{"a.tif", 3}, std::pair{"b.tif", 11}, std::pair{"c.tif", 3}}) {
        ImageProperties properties;
        const HostImage out = ReadImage(root / "out" / name, &properties);
        const HostImage unchanged = ReadImage(root / "plain" / name);
        EXPECT_EQ(out.width, (photo.width + 1) / 2) << name;
        EXPECT_EQ(out.height, (photo.height + 1) / 2) << name;
        EXPECT_EQ(out.mode, mode) << name;
        EXPECT_EQ(properties.tiffCompression, 5) << name;
        EXPECT_EQ(out.width, unchanged.width);
        if (mode == 3)
            EXPECT_NE(out.pixels8, unchanged.pixels8) << name;
        else
            EXPECT_NE(out.pixels16, unchanged.pixels16) << name;
    }
    const size_t logAt = run.output.find("the log is ");
    ASSERT_NE(logAt, std::string::npos);
    const std::string logPath = run.output.substr(logAt + 11, run.output.find('\n', logAt) - logAt - 11);
    std::ifstream log(logPath);
    const std::string html((std::istreambuf_iterator<char>(log)), {});
    for (const char* name : {"a.jpg", "b.tif", "c.png"})
        EXPECT_NE(html.find(std::string("<td>&nbsp;") + name), std::string::npos) << name;

    // A second run meets the first one's files: it stops rather than
    // overwrite them, and says so.
    struct stat before {};
    ASSERT_EQ(stat((root / "out" / "a.tif").c_str(), &before), 0);
    const KalvaneRun again = RunKalvane("batch " + Save(settings, "run.kvbp"));
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.output.find("exists already"), std::string::npos) << again.output;
    struct stat after {};
    ASSERT_EQ(stat((root / "out" / "a.tif").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST_F(BatchCommand, BadSettingsAndMissingFoldersAreNamed)
{
    std::ofstream(root / "junk.kvbp") << "not a property list";
    // The batch window needs a display; without one the command says so.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    BatchSettings missing = settings;
    missing.sourceFolder = root / "nowhere";
    BatchSettings relative = settings;
    relative.destinationFolder = "out";
    // Refused before the first file, the preset or the name named.
    BatchSettings gone = settings;
    gone.stackPresetName = "Looks/gone";
    BatchSettings escaping = settings;
    escaping.stackPresetName = "../../../../etc/passwd";
    BatchSettings badName = settings;
    badName.InsertBatchNamingAt(0)->SetText("sub/");
    // A preset that cannot be read is refused as apply refuses it.
    std::ofstream(fs::path(KVPresetLibrary().Folder()) / "broken.kvpe") << "not a preset";
    BatchSettings broken = settings;
    broken.stackPresetName = "broken";
    const std::string brokenRefused =
        "The preset \"broken\" (" + (fs::path(KVPresetLibrary().Folder()) / "broken.kvpe").string() + ") cannot be used: ";
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    for (const Case& c : {Case{"batch '" + (root / "junk.kvbp").string() + "'", 1, "not a batch settings file"},
                          Case{"batch '" + (root / "absent.kvbp").string() + "'", 2, "no such batch settings file"},
                          Case{"batch " + Save(missing, "missing.kvbp"), 1, "Could not find the source folder."},
                          Case{"batch " + Save(relative, "relative.kvbp"), 1, "must be full paths"},
                          Case{"batch " + Save(gone, "gone.kvbp"), 1, "The preset \"Looks/gone\" is not in the presets folder"},
                          Case{"batch " + Save(escaping, "escaping.kvbp"), 1,
                               "The preset name \"../../../../etc/passwd\" leaves the presets folder."},
                          Case{"batch " + Save(badName, "bad-name.kvbp"), 1, "The output name \"sub/a.tif\" is not a file name"},
                          Case{"batch " + Save(broken, "broken.kvbp"), 1, brokenRefused.c_str()},
                          Case{"batch", 1, "no display to show the batch window on"}}) {
        const KalvaneRun run = RunKalvane(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.find("batch: file 1 of"), std::string::npos) << "refused before the first file\n"
                                                                           << run.output;
    }
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(BatchCommand, CtrlCStopsTheRunAfterTheFileInHand)
{
    for (int i = 0; i < 8; ++i)
        fs::copy_file(root / "in" / "b.tif", root / "in" / ("more" + std::to_string(i) + ".tif"));
    const std::string path = root / "run.kvbp";
    ASSERT_TRUE(settings.SaveTo(path));
    const KalvaneRun run = InterruptKalvane({"batch", path});
    EXPECT_EQ(run.status, 130) << run.output;
    EXPECT_NE(run.output.find("The batch process canceled."), std::string::npos) << run.output;
    // At most the file in hand was finished, and nothing half-written.
    const std::vector<std::string> written = FolderEntries(root / "out");
    EXPECT_LE(written.size(), 1u) << run.output;
    for (const std::string& name : written)
        EXPECT_EQ(fs::path(name).extension(), ".tif") << name;
}

// SIGTERM and SIGHUP stop a saved batch as Ctrl-C does: after the file in
// hand, with its log written and 128 + the signal for the exit status.
TEST_F(BatchCommand, TerminateAndHangUpStopTheBatchWhichWritesItsLog)
{
    for (int i = 0; i < 8; ++i)
        fs::copy_file(root / "in" / "b.tif", root / "in" / ("more" + std::to_string(i) + ".tif"));
    const std::string path = root / "run.kvbp";
    ASSERT_TRUE(settings.SaveTo(path));
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        for (const std::string& name : FolderEntries(root / "out"))
            fs::remove(root / "out" / name);
        const KalvaneRun run = SignalKalvane({"batch", path}, signal);
        EXPECT_EQ(run.signal, 0) << "ended by the signal itself";
        EXPECT_EQ(run.status, 128 + signal) << run.output;
        EXPECT_NE(run.output.find(std::string("the batch was stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGHUP")),
                  std::string::npos)
            << run.output;
        const size_t logAt = run.output.find("the log is ");
        ASSERT_NE(logAt, std::string::npos) << run.output;
        const std::string logPath = run.output.substr(logAt + 11, run.output.find('\n', logAt) - logAt - 11);
        EXPECT_TRUE(fs::exists(logPath)) << logPath;
        EXPECT_LE(FolderEntries(root / "out").size(), 1u) << run.output;
    }
}

// A named pipe among the sources is refused by its kind, never opened (an
// open would wait for a writer for ever); the other files are corrected.
TEST_F(BatchCommand, APipeAmongTheSourcesIsRefusedWithoutHanging)
{
    ASSERT_EQ(mkfifo((root / "in" / "d.png").c_str(), 0600), 0);
    const KalvaneRun run = RunCommand("timeout 120 '" + std::string(KV_KALVANE_PROGRAM) + "' batch " +
                                      Save(settings, "run.kvbp"));
    EXPECT_NE(run.status, 124) << "the batch hung on the pipe\n" << run.output;
    EXPECT_NE(run.output.find("4 files, 4 processed, 3 successful"), std::string::npos) << run.output;
    EXPECT_EQ(FolderEntries(root / "out"), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
}

// A temporary that a killed run left in the destination goes when the next
// batch starts, even one that has nothing to save.
TEST_F(BatchCommand, ABatchRemovesWhatKilledRunsLeftInItsDestination)
{
    const fs::path stale = root / "out" / ".a.tif.tmp-999999-0-1";
    std::ofstream(stale) << "left by a killed run";
    settings.sourceFolder = root / "plain";
    const KalvaneRun run = RunKalvane("batch " + Save(settings, "run.kvbp"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(FolderEntries(root / "out").empty());
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow and bookkeeping grow with every photo corrected
// beside the forged files; zero-filling what they declare would be 9.8 GB.
constexpr long kRefusalPeakKiB = 3L << 20;
#else
constexpr long kRefusalPeakKiB = 100 << 10;
#endif

// Files whose headers declare far more pixels than they hold cost the
// batch no more memory than they hold: each is refused, with the file,
// what failed and what to do on standard error and in the log, and the
// photos beside them are corrected. The second PNG's 1.2 GB fit the
// memory check: only its reader, which takes the image's rows as it
// reaches them, keeps it small.
TEST_F(BatchCommand, FilesDeclaringFarMoreThanTheyHoldAreRefusedInLittleMemoryAndTheOthersCorrected)
{
    WriteBytes(root / "in" / "d-forged.png", ForgedPng(100000, 32768));
    WriteBytes(root / "in" / "e-forged.tif", ForgedTiff());
    WriteBytes(root / "in" / "f-forged.png", ForgedPng(20000, 20000));
    ASSERT_TRUE(settings.SaveTo(root / "run.kvbp"));
    const KalvaneRun run = MeasureKalvane({"batch", root / "run.kvbp"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("6 files, 6 processed, 3 successful"), std::string::npos) << run.output;
    EXPECT_EQ(FolderEntries(root / "out"), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
    EXPECT_LT(run.peakKiB, kRefusalPeakKiB) << run.output;
    const std::string page = LogPageOf(run);
    for (const char* name : {"d-forged.png", "e-forged.tif", "f-forged.png"}) {
        const std::string path = root / "in" / name;
        const std::string said = "batch: " + path + ": File Opening Failed: " + path + ": ";
        EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
        EXPECT_NE(page.find("File Opening Failed: " + HtmlEncode(path) + ": "), std::string::npos) << page;
    }
    EXPECT_NE(run.output.find("; the file was skipped and left as it is (remove it from the source folder, or mend it "
                              "and run the batch again)"),
              std::string::npos)
        << run.output;
}

// The watermark is opened as the files are: a forged one is refused in
// little memory, with why, before the first file.
TEST_F(BatchCommand, AForgedWatermarkIsRefusedInLittleMemorySayingWhy)
{
    const std::string mark = root / "mark.png";
    WriteBytes(mark, ForgedPng(20000, 20000));
    settings.watermarkEnabled = true;
    settings.watermarkFile = mark;
    ASSERT_TRUE(settings.SaveTo(root / "run.kvbp"));
    const KalvaneRun run = MeasureKalvane({"batch", root / "run.kvbp"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("batch: Could not open the watermark file. " + mark + ": "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("; choose another watermark file, or turn the watermark off"), std::string::npos)
        << run.output;
    EXPECT_LT(run.peakKiB, kRefusalPeakKiB) << run.output;
    EXPECT_TRUE(FolderEntries(root / "out").empty());
}

// A save that fails says why, for each file: here the file-size limit,
// which the TIFF writer meets in a short write.
TEST_F(BatchCommand, AFailedSaveSaysWhyForEachFile)
{
    const std::string settingsFile = Save(settings, "run.kvbp");
    const KalvaneRun run = RunCommand("ulimit -f 16; '" + std::string(KV_KALVANE_PROGRAM) + "' batch " + settingsFile);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("3 files, 3 processed, 0 successful"), std::string::npos) << run.output;
    const std::string page = LogPageOf(run);
    for (const char* name : {"a", "b", "c"}) {
        const std::string written = root / "out" / (std::string(name) + ".tif");
        const std::string why = written +
                                ": the file would exceed the file-size limit (raise it with ulimit -f and try again); "
                                "the source file is unchanged";
        EXPECT_NE(run.output.find(": File Saving Failed: " + why + "\n"), std::string::npos) << run.output;
        EXPECT_NE(page.find("File Saving Failed: " + HtmlEncode(why)), std::string::npos) << page;
    }
    EXPECT_TRUE(FolderEntries(root / "out").empty());
}

}  // namespace
