// kalvane batch without a settings file, end to end under Xvfb: the
// automation plug-in loads its windows module, the batch dialog opens on
// the last-used settings and the run shows its panels. The window script
// (KALVANE_TEST_WINDOW_SCRIPT) plays the user.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "BatchSettings.h"
#include "HostDocumentPixels.h"
#include "KVPresetLibrary.h"
#include "WindowScript.h"
#include "support/KalvaneRuns.h"

namespace {

namespace fs = std::filesystem;

HostImage ReadImage(const fs::path& path)
{
    HostImage image;
    ImageProperties properties;
    EXPECT_TRUE(HostDocumentPixels::Read(path, image, properties).ok()) << path;
    return image;
}

class KalvaneBatchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("batch-window-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "in");
        fs::create_directories(root / "out");
        home = std::make_unique<ScopedKalvaneHome>(root);
        for (const char* name : {"a.png", "b.png"})
            fs::copy_file(SamplePhoto(), root / "in" / name);
        // The last run's settings: the sample photos into "out" under their
        // own names.
        BatchSettings settings("MyFile.jpg");
        settings.sourceFolder = root / "in";
        settings.destinationFolder = root / "out";
        settings.DeleteBatchNamingAt(1);
        settings.GetBatchNamingAt(0)->SetType(BatchSettings::BatchNaming::kBaseName);
        ASSERT_TRUE(settings.SaveLastUsed());
    }
    void TearDown() override
    {
        home.reset();
        fs::remove_all(root);
    }
    static KalvaneRun RunWithScript(const std::string& script)
    {
        return RunCommand("timeout 120 " + WindowScriptCommand(script) + KV_KALVANE_PROGRAM " batch");
    }

    fs::path root;
    std::unique_ptr<ScopedKalvaneHome> home;
};

TEST_F(KalvaneBatchWindow, WithoutADisplayItSaysSoAndEnds)
{
    const KalvaneRun run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " KV_KALVANE_PROGRAM " batch");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("no display to show the batch window on"), std::string::npos) << run.output;
}

TEST_F(KalvaneBatchWindow, ACancelledDialogKeepsItsEditsAndRunsNothing)
{
    const KalvaneRun run = RunWithScript("fileTypePopup=2;srcFoldersCheckbox=1;cancelButton");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_empty(root / "out"));
    BatchSettings kept("MyFile.jpg");
    ASSERT_TRUE(kept.LoadLastUsed());
    EXPECT_EQ(kept.fileType, BatchSettings::kFileTIFF);
    EXPECT_TRUE(kept.sourceIncludeSubfolders);
    EXPECT_EQ(kept.sourceFolder, (root / "in").string());
}

// With presets on disk the stack list offers them, and the run applies
// the chosen one: the results differ from the same run without a stack.
TEST_F(KalvaneBatchWindow, APresetChosenInTheWindowIsApplied)
{
    const std::string presets = KVPresetLibrary().Folder();
    fs::create_directories(fs::path(presets) / "Looks");
    fs::copy_file(SamplePresetFile(), fs::path(presets) / "Looks" / "warm-clarity.kvpe");
    fs::copy_file(SamplePresetFile(), fs::path(presets) / "warm-clarity.kvpe");

    // Item 0 is no stack; the presets follow in name order, top level first.
    const KalvaneRun plain = RunWithScript("_applyButton;okButton");
    ASSERT_EQ(plain.status, 0) << plain.output;
    fs::rename(root / "out", root / "plain");
    fs::create_directories(root / "out");
    const KalvaneRun stacked = RunWithScript("stackPopup=1;_applyButton;okButton");
    ASSERT_EQ(stacked.status, 0) << stacked.output;

    BatchSettings kept("MyFile.jpg");
    ASSERT_TRUE(kept.LoadLastUsed());
    EXPECT_EQ(kept.stackType, 1);
    EXPECT_EQ(kept.stackPresetName, "warm-clarity.kvpe");
    for (const char* name : {"a.png", "b.png"}) {
        const HostImage corrected = ReadImage(root / "out" / name);
        const HostImage unchanged = ReadImage(root / "plain" / name);
        EXPECT_EQ(corrected.width, unchanged.width) << name;
        EXPECT_NE(corrected.pixels8, unchanged.pixels8) << name;
    }
}

TEST_F(KalvaneBatchWindow, AnAppliedBatchRunsAndASecondRunAsksBeforeOverwriting)
{
    const KalvaneRun first = RunWithScript("_applyButton;okButton");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(FolderEntries(root / "out"), (std::vector<std::string>{"a.png", "b.png"}));

    // The same settings again: the conflict panel asks, Rename All keeps
    // the first run's files.
    const auto before = fs::last_write_time(root / "out" / "a.png");
    const KalvaneRun second = RunWithScript("_applyButton;renameAllButton;okButton");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(FolderEntries(root / "out"), (std::vector<std::string>{"a.1.png", "a.png", "b.1.png", "b.png"}))
        << second.output;
    EXPECT_EQ(fs::last_write_time(root / "out" / "a.png"), before);
}

} // namespace
