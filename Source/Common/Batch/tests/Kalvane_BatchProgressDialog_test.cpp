// The batch run's panels as the engine drives them on real files: the
// progress arithmetic, Cancel's timing, conflicts, the summary, old hosts,
// and the batch command's dialog with Cancel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "BasicSuite.h"
#include "BatchLog.h"
#include "BatchProcess.h"
#include "BatchTestFiles.h"
#include "HostActionSuites.h"
#include "HostDocumentSet.h"
#include "KVAutomationEntries.h"
#include "KVBatchDialogCommand.h"
#include "KVBatchWindows.h"
#include "Kalvane_BatchDialogHeadless.h"
#include "Kalvane_BatchProgressDialog.h"
#include "ScopedTestHome.h"

namespace {

namespace fs = std::filesystem;

// What the panels were asked to show; Cancel is pressed when the bar
// shows cancelAtValue, and the conflict and summary panels answer as set.
struct PanelRecord {
    // Stays at -1 until ShowProgress is called, so a test reads -1 as proof that no progress panel
    // was opened.
    int maximum = -1;
    std::vector<int> values;
    std::vector<std::string> fileLines;
    std::vector<std::string> conflicts;
    std::vector<std::string> summaries;
    std::vector<std::string> settingsErrors;
    // What the progress panel showed whenever it was painted: file line,
    // then status line.
    std::vector<std::pair<std::string, std::string>> painted;
    int closed = 0;
    // Bar values count up from 0, so the default -1 matches none of them and Cancel stays
    // unpressed unless a test sets this.
    int cancelAtValue = -1;
    int conflictAnswer = BatchProgress::kAbort;
    int summaryAnswer = KVBatchPanels::kSummaryOK;
};

// Writes what it is asked to show into a PanelRecord and takes its answers from there. It keeps
// only a reference, so the record must outlive the panels; a test can read or reset the record
// while a dialog still owns them.
class RecordingPanels final : public KVBatchPanels {
public:
    explicit RecordingPanels(PanelRecord& record) : m_record(record) {}
    void ShowProgress(int maximum, std::function<void()> onCancel) override
    {
        m_record.maximum = maximum;
        m_onCancel = std::move(onCancel);
    }
    void SetProgress(int value, const std::optional<std::string>& status) override
    {
        m_record.values.push_back(value);
        m_status = Shown(status);
    }
    void SetFileLine(const std::optional<std::string>& line) override
    {
        m_record.fileLines.push_back(Shown(line));
        m_fileLine = m_record.fileLines.back();
    }
    void Pump() override
    {
        // Pairs the two labels as they stand at this moment, so a test can catch a file line
        // painted with a stale status, which the separate lists of values and file lines would
        // hide.
        m_record.painted.emplace_back(m_fileLine, m_status);
        // A click made while the previous pump's file was in hand is taken
        // in now; one made on the bar as it shows now comes next time.
        if (m_clickPending && m_onCancel)
            m_onCancel();
        // Set after the pending click has been delivered, which is what delays Cancel by one pump.
        // With cancelAtValue 200, the pump that shows 200 only notes the click, and onCancel runs
        // in the following pump, once the third file is done. Set before the delivery, it would
        // cancel ahead of the third file's work.
        m_clickPending = !m_record.values.empty() && m_record.values.back() == m_record.cancelAtValue;
    }
    void CloseProgress() override { ++m_record.closed; }
    int RunNamingConflict(const std::optional<std::string>& text) override
    {
        m_record.conflicts.push_back(Shown(text));
        return m_record.conflictAnswer;
    }
    int RunSummary(const std::optional<std::string>& text) override
    {
        m_record.summaries.push_back(Shown(text));
        return m_record.summaryAnswer;
    }
    void RunSettingsError(const std::optional<std::string>& text) override
    {
        m_record.settingsErrors.push_back(Shown(text));
    }

    // What a label shows: the text, or its interface file's.
    static constexpr const char* kInterfaceFileText = "(interface file)";
    // Keeps a missing text apart from an empty one: no value becomes the marker, while an empty
    // string stays empty.
    static std::string Shown(const std::optional<std::string>& text) { return text.value_or(kInterfaceFileText); }

private:
    PanelRecord& m_record;
    std::string m_fileLine;
    std::string m_status;
    bool m_clickPending = false;
    std::function<void()> m_onCancel;
};

// The texts of the automation bundle as it is built.
KVBatchTexts BundleTexts()
{
    return KVBatchTexts(KVBatchTexts::BundleAt(KV_PLUGINS_DIR "/KalvaneBatch.plugin"));
}

// Makes 72 samples that climb by 11 and wrap at 256. The seed moves the start by 29, so seed 9
// begins at 261 % 256 = 5, and the small seeds used here give images that differ.
HostImage SmallRamp(int seed)
{
    HostImage image;
    image.mode = 3;
    image.width = 6;
    image.height = 4;
    for (int i = 0; i < image.width * image.height * 3; ++i)
        image.pixels8.push_back(uint8_t((i * 11 + seed * 29) % 256));
    return image;
}

// Owns the dialog and the run, so that their state can still be checked after Apply has returned.
// A test first makes its files and sets the record's answers, then calls Run, then reads record,
// result and the log.
class BatchPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests running at the same time in separate
        // processes out of each other's folders.
        root = fs::temp_directory_path() / ("batch-panels-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers under the same name, and lets a test call SetUp again to start over
        // with empty folders.
        fs::remove_all(root);
        fs::create_directories(root / "in");
        fs::create_directories(root / "out");
        HostActionSuites::SetBasicSuite(BasicSuite::Procs());
        settings.sourceFolder = root / "in";
        settings.destinationFolder = root / "out";
        settings.fileType = BatchSettings::kFileAsSource;
        // With the base name as the naming and the file type kept as the source's, f00.png is
        // written as f00.png, so tests can look up outputs by their source names.
        settings.DeleteBatchNamingAt(1);
        settings.GetBatchNamingAt(0)->SetType(BatchSettings::BatchNaming::kBaseName);
    }
    void TearDown() override
    {
        HostActionSuites::SetBasicSuite(nullptr);
        fs::remove_all(root);
    }
    void MakeFiles(int count)
    {
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%02d.png", i);
            WriteImage(root / "in" / name, SmallRamp(i), ImageFormat::kPng);
        }
    }
    // Runs the settings with the panels on a host of the version.
    const BatchLog& Run(uint32_t hostVersion = 0x0C00)
    {
        // The run is given the dialog by reference, so the dialog is built first and kept in a
        // member. The log handed back belongs to run, which the next call replaces: read it before
        // calling Run again.
        progress = std::make_unique<Kalvane_BatchProgressDialog>(std::make_unique<RecordingPanels>(record), hostVersion,
                                                                 BundleTexts());
        run = std::make_unique<BatchProcess>(settings, *progress, nullptr);
        result = run->Apply();
        return run->Log();
    }

    ScopedTestHome home;
    fs::path root;
    HostDocumentSet host;
    BatchSettings settings{"MyFile.jpg"};
    PanelRecord record;
    // Declared after record and before run, so that destruction takes the run first, then the
    // dialog it refers to, then the record its panels write to.
    std::unique_ptr<Kalvane_BatchProgressDialog> progress;
    std::unique_ptr<BatchProcess> run;
    // An unlikely start value, so that a 0 seen after Run must have come from Apply.
    int32_t result = 12345;
};

TEST_F(BatchPanelsTest, TenFilesFillABarOfAThousandInStepsOfAHundred)
{
    MakeFiles(10);
    const BatchLog& log = Run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.status, BatchLog::kFinished);
    // Each file is worth 100 and the bar is set before the file's work, so ten files give 0, 100
    // and so on to 900; the full 1000 is not among the values.
    EXPECT_EQ(record.maximum, 1000);
    ASSERT_EQ(record.values.size(), 10u);
    for (size_t i = 0; i < record.values.size(); ++i)
        EXPECT_EQ(record.values[i], int(i) * 100);
    EXPECT_EQ(record.fileLines.size(), 10u);
    EXPECT_EQ(record.closed, 1);
    ASSERT_EQ(record.summaries.size(), 1u);
    EXPECT_EQ(record.summaries[0], "10 files, 10 processed, 10 successful.");
}

TEST_F(BatchPanelsTest, CancelDuringTheThirdFileFinishesItAndStartsNoFourth)
{
    MakeFiles(5);
    record.cancelAtValue = 200;
    const BatchLog& log = Run();
    EXPECT_EQ(log.status, BatchLog::kCancelled);
    // The files in the order the run took them.
    // The fourth is named when the run meets it, and not started.
    ASSERT_EQ(record.fileLines.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fs::exists(root / "out" / record.fileLines[i])) << record.fileLines[i];
    EXPECT_FALSE(fs::exists(root / "out" / record.fileLines[3]));
    size_t written = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / "out"))
        ++written;
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(log.GetSuccess(), 3);
    ASSERT_EQ(record.summaries.size(), 1u);
    EXPECT_EQ(record.summaries[0], "The batch process canceled.\n5 files, 3 processed, 3 successful.");
    EXPECT_EQ(progress->ButtonState(), KVBatchPanels::kSummaryOK);
}

TEST_F(BatchPanelsTest, AnEmptyFolderShowsABarThatIsNotBusyAndASummaryOfNothing)
{
    const BatchLog& log = Run();
    EXPECT_EQ(log.GetTotal(), 0);
    // The run opens no session; one opened for no files is not busy either.
    EXPECT_EQ(record.maximum, -1);
    // A second dialog on the same record, driven by hand. The total is given before the session
    // starts, since the bar's maximum depends on it: 0 files must give 1 here, not 0.
    Kalvane_BatchProgressDialog none(std::make_unique<RecordingPanels>(record), 0x0C00, BundleTexts());
    none.SetTotal(0);
    none.StartProgressSession();
    EXPECT_EQ(record.maximum, 1);
    EXPECT_TRUE(none.SetProgress(0));
    EXPECT_EQ(record.values.back(), 0);
    ASSERT_EQ(record.summaries.size(), 1u);
    EXPECT_EQ(record.summaries[0], "0 files, 0 processed, 0 successful.");
}

TEST_F(BatchPanelsTest, ConflictsAreAskedUntilRenameAllAndOldHostsAbortUnseen)
{
    MakeFiles(3);
    for (const char* name : {"f00.png", "f01.png", "f02.png"})
        WriteImage(root / "out" / name, SmallRamp(9), ImageFormat::kPng);
    // One answer has to cover all three clashes, so exactly one conflict is recorded while all
    // three files get the suffix .1.
    record.conflictAnswer = BatchProgress::kRenameAll;
    const BatchLog& renamed = Run();
    EXPECT_EQ(renamed.GetSuccess(), 3);
    ASSERT_EQ(record.conflicts.size(), 1u);
    EXPECT_NE(record.conflicts[0].find((root / "out" / record.fileLines[0]).string()), std::string::npos)
        << record.conflicts[0];
    for (const char* renamed : {"f00.1.png", "f01.1.png", "f02.1.png"})
        EXPECT_TRUE(fs::exists(root / "out" / renamed)) << renamed;

    // Host 0x0B00: no panel at all, and the first conflict aborts the run.
    record = PanelRecord{};
    // Both f00.png and f00.1.png exist by now, so a further rename would have to produce
    // f00.2.png; its absence below shows that no renamed copy was written.
    const BatchLog& old = Run(0x0B00);
    EXPECT_EQ(record.maximum, -1);
    EXPECT_TRUE(record.conflicts.empty());
    EXPECT_TRUE(record.summaries.empty());
    EXPECT_EQ(old.GetSuccess(), 0);
    for (const char* renamed : {"f00.2.png", "f01.2.png", "f02.2.png"})
        EXPECT_FALSE(fs::exists(root / "out" / renamed)) << renamed;
    // Without panels, or on the older host, the error must go unshown. The last call, with panels
    // and host 0x0C00, proves that the record would have caught it.
    Kalvane_BatchProgressDialog::DoSettingsErrorDialog(nullptr, 0x0C00, 2);
    RecordingPanels panels(record);
    Kalvane_BatchProgressDialog::DoSettingsErrorDialog(&panels, 0x0B00, 2);
    EXPECT_TRUE(record.settingsErrors.empty());
    Kalvane_BatchProgressDialog::DoSettingsErrorDialog(&panels, 0x0C00, 2, BundleTexts());
    EXPECT_EQ(record.settingsErrors, std::vector<std::string>{"Choose the folder the results go to."});
}

TEST_F(BatchPanelsTest, EachFileIsShownWithItsOwnNumberBeforeItIsWorkedOn)
{
    MakeFiles(3);
    const BatchLog& log = Run();
    EXPECT_EQ(log.status, BatchLog::kFinished);
    // The run works between pumps: each pump must show the file in hand
    // with its own number, never the previous file's.
    const std::vector<std::pair<std::string, std::string>> expected{{"f00.png", "Processing file 1 of 3"},
                                                                    {"f01.png", "Processing file 2 of 3"},
                                                                    {"f02.png", "Processing file 3 of 3"}};
    EXPECT_EQ(record.painted, expected);
}

TEST_F(BatchPanelsTest, TheSummarySaysWhyARunEndedBeforeItsFirstFile)
{
    MakeFiles(1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* why;
        std::string concerned;
    };
    // The expected paths are worked out once, before the loop calls SetUp again. They stay right
    // because root depends only on the process and the test's name, so SetUp rebuilds the same
    // folder.
    const std::vector<Case> cases{
        {"missing source", [&] { settings.sourceFolder = (root / "gone").string(); },
         "Could not find the source folder.", (root / "gone").string()},
        // A file where the destination folder should be: unwritable even
        // for root.
        {"unwritable destination",
         [&] {
             fs::remove_all(root / "out");
             WriteImage(root / "out", SmallRamp(1), ImageFormat::kPng);
         },
         "Could not write to the destination folder.", (root / "out").string()},
        {"watermark that cannot open",
         [&] {
             // SetUp puts the folders back but not these two fields, so a case added after this
             // one would still run with the watermark on.
             settings.watermarkEnabled = true;
             settings.watermarkFile = (root / "no-mark.png").string();
         },
         "Could not open the watermark file.",
         (root / "no-mark.png").string() + ": no such file; choose another watermark file, or turn the watermark off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the folders and folder settings that the previous case spoiled. It has to come
        // before c.arrange, whose changes it would otherwise undo.
        SetUp();
        MakeFiles(1);
        record = PanelRecord{};
        c.arrange();
        const BatchLog& log = Run();
        EXPECT_NE(log.status, BatchLog::kFinished);
        EXPECT_NE(result, 0);
        ASSERT_EQ(record.summaries.size(), 1u);
        // Reason, path concerned and counts, one to a line. The counts are 0 even where the source
        // folder holds a file, because the run ends before its first file.
        EXPECT_EQ(record.summaries[0],
                  std::string(c.why) + "\n" + c.concerned + "\n0 files, 0 processed, 0 successful.");
        EXPECT_NE(log.Html().find(c.concerned), std::string::npos);
    }
}

TEST_F(BatchPanelsTest, WithoutTheStringsTableThePanelsKeepTheirInterfaceFilesTexts)
{
    MakeFiles(2);
    WriteImage(root / "out" / "f00.png", SmallRamp(9), ImageFormat::kPng);
    record.conflictAnswer = BatchProgress::kOverwrite;
    const KVBatchTexts::Lookup none;
    // Built by hand, since Run always passes the bundle's texts. The f00.png already in the
    // destination brings up the conflict panel too, so its fallback text is covered as well.
    progress = std::make_unique<Kalvane_BatchProgressDialog>(std::make_unique<RecordingPanels>(record), 0x0C00,
                                                             KVBatchTexts(none));
    run = std::make_unique<BatchProcess>(settings, *progress, nullptr);
    ASSERT_EQ(run->Apply(), 0);
    const std::string ui = RecordingPanels::kInterfaceFileText;
    EXPECT_EQ(record.fileLines, (std::vector<std::string>{ui, ui}));
    EXPECT_EQ(record.conflicts, std::vector<std::string>{ui});
    EXPECT_EQ(record.summaries, std::vector<std::string>{ui});
    ASSERT_FALSE(record.painted.empty());
    EXPECT_EQ(record.painted.back().second, ui);
    // With the table, every text is the table's, filled in.
    const KVBatchTexts table = BundleTexts();
    EXPECT_EQ(table.ProgressFile("a&b.jpg"), "a&b.jpg");
    EXPECT_EQ(table.NamingConflict("/out/x.jpg"),
              "“/out/x.jpg” exists already. Overwrite it, or save the new file under a numbered name?");
    for (int code = 1; code <= 10; ++code) {
        const std::optional<std::string> text = table.SettingsError(code);
        ASSERT_TRUE(text.has_value()) << code;
        EXPECT_EQ(text->find("STR_"), std::string::npos) << *text;
    }
}

// The batch command with a dialog that the user edits and cancels.
TEST_F(BatchPanelsTest, TheBatchCommandKeepsACancelledDialogsEdits)
{
    MakeFiles(1);
    Kalvane_BatchDialogHeadless* shown = nullptr;
    KVBatchWindows windows;
    windows.makeDialog = [&]() -> std::unique_ptr<Kalvane_BatchDialogWindow> {
        auto window = std::make_unique<Kalvane_BatchDialogHeadless>();
        // Queued before the script runs, as the click on srcChooseButton takes this folder as the
        // user's choice; the stored source folder is compared with it at the end.
        window->QueueChoice((root / "in").string());
        window->SetScript([](KVBatchDialogActions& actions) {
            actions.Clicked({KVBatchPane::kDialog, 0, "srcChooseButton"});
            actions.Selected({KVBatchPane::kDialog, 0, "fileTypePopup"}, BatchSettings::kFileTIFF, "TIFF");
            actions.Clicked({KVBatchPane::kDialog, 0, "cancelButton"});
        });
        // Kept only to show that the dialog was made. The command receives ownership of the window
        // and may have destroyed it when DoBatch returns, so the pointer is compared with null and
        // never followed.
        shown = window.get();
        return window;
    };
    windows.makePanels = [&] { return std::make_unique<RecordingPanels>(record); };
    KVBatchWindows::Install(windows);
    EXPECT_EQ(KVBatchDialogCommand::Shared().DoBatch(nullptr), kBatchDialogCancelled);
    // The installed functions capture locals of this test by reference, so they have to be taken
    // out before it ends; the last check also needs the windows gone.
    KVBatchWindows::Install({});
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(fs::is_empty(root / "out"));
    EXPECT_TRUE(record.summaries.empty());

    // Loaded into a fresh object, so the edits can match only if the command stored them although
    // the dialog was cancelled.
    BatchSettings kept("MyFile.jpg");
    ASSERT_TRUE(kept.LoadLastUsed());
    EXPECT_EQ(kept.sourceFolder, (root / "in").string());
    EXPECT_EQ(kept.fileType, BatchSettings::kFileTIFF);

    // Without windows the command cannot run.
    EXPECT_EQ(KVBatchDialogCommand::Shared().DoBatch(nullptr), kZarvelMissingObject);
}

} // namespace
