// kalvane batch SETTINGS.kvbp through the real bundles, end to end: the
// automation plug-in runs the saved batch in the host of several
// documents, the filter applies the stack preset to each file, and the
// host resizes and saves.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BatchSettings.h"
#include "BatchTestFiles.h"
#include "KVPresetLibrary.h"

namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int status = -1;
    std::string output;  // standard error and output together
};

CommandRun RunKalvane(const std::string& arguments)
{
    CommandRun run;
    const std::string command = std::string(KV_KALVANE_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

HostImage Photo(int32_t mode)
{
    HostImage image;
    ImageProperties properties;
    EXPECT_TRUE(HostDocumentPixels::Read(KV_SAMPLES_DIR "/chelsea.png", image, properties).ok());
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
        for (const char* folder : {"in", "out", "plain", "home/data", "home/state", "home/config"})
            fs::create_directories(root / folder);
        setenv("XDG_DATA_HOME", (root / "home/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "home/state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "home/config").c_str(), 1);
        const std::string presets = KVPresetLibrary().Folder();
        fs::create_directories(presets);
        fs::copy_file(KV_SAMPLES_DIR "/warm-clarity.kvpe", fs::path(presets) / "warm-clarity.kvpe");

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
    void TearDown() override { fs::remove_all(root); }

    std::string Save(const BatchSettings& s, const char* name)
    {
        const std::string path = root / name;
        EXPECT_TRUE(s.SaveTo(path));
        return "'" + path + "'";
    }

    fs::path root;
    BatchSettings settings;
};

TEST_F(BatchCommand, ASavedBatchCorrectsResizesAndSavesEveryFileAndNeverOverwritesUnasked)
{
    const CommandRun run = RunKalvane("batch " + Save(settings, "run.kvbp"));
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
    const CommandRun again = RunKalvane("batch " + Save(settings, "run.kvbp"));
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
    BatchSettings missing = settings;
    missing.sourceFolder = root / "nowhere";
    BatchSettings relative = settings;
    relative.destinationFolder = "out";
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    for (const Case& c : {Case{"batch '" + (root / "junk.kvbp").string() + "'", 1, "not a batch settings file"},
                          Case{"batch '" + (root / "absent.kvbp").string() + "'", 2, "no such batch settings file"},
                          Case{"batch " + Save(missing, "missing.kvbp"), 1, "Could not find the source folder."},
                          Case{"batch " + Save(relative, "relative.kvbp"), 1, "must be full paths"},
                          Case{"batch", 2, "needs the Kalvane windows"}}) {
        const CommandRun run = RunKalvane(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(BatchCommand, CtrlCStopsTheRunAfterTheFileInHand)
{
    for (int i = 0; i < 8; ++i)
        fs::copy_file(root / "in" / "b.tif", root / "in" / ("more" + std::to_string(i) + ".tif"));
    const std::string path = root / "run.kvbp";
    ASSERT_TRUE(settings.SaveTo(path));
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        execl(KV_KALVANE_PROGRAM, "kalvane", "batch", path.c_str(), nullptr);
        _exit(127);
    }
    close(errors[1]);
    pollfd wait{errors[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 60000), 1) << "the run shows progress";
    kill(child, SIGINT);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(errors[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 130) << output;
    EXPECT_NE(output.find("The batch process canceled."), std::string::npos) << output;
    // At most the file in hand was finished, and nothing half-written.
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(root / "out"))
        written.push_back(entry.path().filename());
    EXPECT_LE(written.size(), 1u) << output;
    for (const std::string& name : written)
        EXPECT_EQ(fs::path(name).extension(), ".tif") << name;
}

}  // namespace
