/*
 * Drives the bridge's commands against a platform that records calls instead of opening windows or
 * starting an editor. RunBridge goes the whole way through KvaneBridgeMain, while other tests
 * parse a command line and build a KvaneLaunchProxy themselves to see what the main would cover
 * up. Results are checked in the recorded calls, the session prefs and the error log. The argument
 * list and the palette model outlive a proxy, so tests that parse by hand destroy them at the end.
 * The file waits use a real inotify watch while a second thread changes the file.
 */
#include "KvaneLaunchProxy.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "KvaneArgList.h"
#include "KvaneBridgeMain.h"
#include "KvaneCommandLine.h"
#include "KvaneEditorLocator.h"
#include "KvaneInotifyWatch.h"
#include "KvanePaletteModel.h"
#include "KvaneSessionPrefs.h"
#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZarvelBundleTable.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

// The platform as the proxy sees it, recording what it was asked.
class RecordingBridgePlatform : public KvaneBridgePlatform {
public:
    int EnforceSingleAppInstance() override { return singleInstance; }
    int ShowPalette(KvanePaletteModel& model) override
    {
        ++palettes;
        // A confirmed palette hands its choice back through the model; with any other result the
        // model stays as it was.
        if (paletteResult == 0)
            model.m_usePreset = true;
        return paletteResult;
    }
    void ShowAlert(const std::string& title, const std::string& text) override
    {
        alertTitles.push_back(title);
        alerts.push_back(text);
    }
    std::unique_ptr<KvaneFileWatch> WatchFile(const std::string& path) override
    {
        // A real watch, so the wait tests see the kernel's own events and their order.
        return KvaneInotifyWatch::Open(path);
    }
    KvaneProgramOutcome RunProgram(const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        KvaneSessionPrefs prefs;
        // Reads the state in the middle of the run, because it is overwritten later: a plain
        // PROCESS_IMAGE shows 1 here and 3 at the end.
        static_cast<void>(prefs.getInt(KvaneSessionPrefs::kSessionState, stateDuringRun));
        return outcome;
    }

    int singleInstance = 0;
    int paletteResult = 0;
    int palettes = 0;
    int stateDuringRun = -1;
    // Started, exit status and ending signal, in the order the cases of KvaneEditorOutcomes fill
    // them; the default is a run that ended well.
    KvaneProgramOutcome outcome{true, 0, 0};
    std::vector<std::string> alertTitles;
    std::vector<std::string> alerts;
    std::vector<std::vector<std::string>> runs;
};

class KvaneProxyRuns : public ::testing::Test {
protected:
    // The preference file names the editor, so it is found without the bridge's folder or PATH.
    // Tests that need a missing editor overwrite that file.
    void SetUp() override
    {
        // The bridge's path is kept outside the fixture, so it is reset before each test.
        KvaneSetBridgeProgram("");
        editor = home.path() + "/bin/kalvane";
        ASSERT_TRUE(MakeFolders(home.path() + "/bin", 0755));
        WriteFileText(editor, "#!/bin/sh\n");
        ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
        WriteFileText(KvaneEditorPathFile(), editor + "\n");
    }

    int RunBridge(std::vector<const char*> arguments)
    {
        // The program name takes the place of argv[0]. The array has no closing null pointer, so
        // the count alone bounds it.
        arguments.insert(arguments.begin(), "KvanePalette");
        return KvaneBridgeMain(static_cast<int>(arguments.size()), arguments.data(), platform);
    }

    // Answers -1 when the key cannot be read, which keeps "never written" apart from a stored 0.
    static int SessionState()
    {
        KvaneSessionPrefs prefs;
        int state = 0;
        return prefs.getInt(KvaneSessionPrefs::kSessionState, state) == 0 ? state : -1;
    }

    ScopedTestHome home;
    RecordingBridgePlatform platform;
    std::string editor;
};

TEST_F(KvaneProxyRuns, ProcessImageRunsTheEditorOnceWithEachPathOneArgument)
{
    // Quotes, a semicolon and spaces would be split or run by a shell. The name must arrive as one
    // unchanged element of the argument vector.
    const std::string image = home.path() + "/it's a \"photo\"; rm -rf x.tif";
    ASSERT_EQ(RunBridge({"S", "PROCESS_IMAGE", "false", image.c_str(), "/p/My preset.kvpe", "/so.psd"}), 0);
    ASSERT_EQ(platform.runs.size(), 1u);
    // Without the windows the editor gets "apply" and the preset; "--" ends the options, so the
    // image name after it is not read as one.
    EXPECT_EQ(platform.runs[0],
              (std::vector<std::string>{editor, "apply", "--in-place", "--preset", "/p/My preset.kvpe", "--", image}));
    EXPECT_EQ(platform.stateDuringRun, 1);
    KvaneSessionPrefs prefs;
    // Starts as the opposite of the expected value, so a read that stores nothing fails the check.
    bool showUI = true;
    std::string preset, smartObject;
    ASSERT_EQ(prefs.getBool(KvaneSessionPrefs::kShowPluginUI, showUI), 0);
    ASSERT_EQ(prefs.getString(KvaneSessionPrefs::kPresetName, preset), 0);
    ASSERT_EQ(prefs.getString(KvaneSessionPrefs::kSmartObjectFilePath, smartObject), 0);
    EXPECT_FALSE(showUI);
    EXPECT_EQ(preset, "/p/My preset.kvpe");
    EXPECT_EQ(smartObject, "/so.psd");
    EXPECT_EQ(SessionState(), 3);
}

TEST_F(KvaneProxyRuns, WithTheWindowsShownTheEditorEditsAndAnOptionLikeNameStaysAFile)
{
    ASSERT_EQ(RunBridge({"S", "PROCESS_IMAGE", "true", "--help", "", ""}), 0);
    ASSERT_EQ(platform.runs.size(), 1u);
    // The "edit" form has no "--" separator. A name that starts with a dash gets "./" in front
    // instead, which still names the same file.
    EXPECT_EQ(platform.runs[0], (std::vector<std::string>{editor, "edit", "./--help"}));
}

TEST_F(KvaneProxyRuns, ACancelledRunWithTheWindowsIsRecordedAndAnswered1007)
{
    platform.outcome = {true, 130, 0};
    EXPECT_EQ(RunBridge({"S", "PROCESS_IMAGE", "true", "/i.tif", "", "/i.tif"}), 1007);
    // By the time RunBridge returns the state is 3 even after a cancel; the next test calls
    // ProcessOneImage directly and finds 4.
    EXPECT_EQ(SessionState(), 3);
}

TEST_F(KvaneProxyRuns, ACancelledEditorRunLeavesTheCancelStateWhereItIsRead)
{
    platform.outcome = {true, 130, 0};
    const std::vector<const char*> argv = {"K", "S", "PROCESS_IMAGE", "false", "/i.tif", "/p.kvpe", ""};
    // Parsing comes before the proxy is used, since the proxy is handed no arguments and works
    // from the shared list.
    ASSERT_EQ(ParseKvaneCommandLine(static_cast<int>(argv.size()), argv.data()), 0);
    KvaneLaunchProxy proxy(platform);
    EXPECT_EQ(proxy.ProcessOneImage("/i.tif"), 1007);
    EXPECT_EQ(SessionState(), 4);
    KvaneArgList::Destroy();
    KvanePaletteModel::Destroy();
}

TEST_F(KvaneProxyRuns, AStateOfFourFoundAfterAWindowedRunMeansCancelled)
{
    // Something else (the plug-in side) recorded the cancel during the run.
    class CancellingPlatform : public RecordingBridgePlatform {
        KvaneProgramOutcome RunProgram(const std::vector<std::string>&) override
        {
            KvaneSessionPrefs prefs;
            static_cast<void>(prefs.putInt(KvaneSessionPrefs::kSessionState, 4));
            // The editor reports success, so the 1007 expected below can come only from the stored
            // 4.
            return {true, 0, 0};
        }
    } cancelling;
    ASSERT_EQ(
        ParseKvaneCommandLine(7, std::vector<const char*>{"K", "S", "PROCESS_IMAGE", "true", "/i", "", ""}.data()), 0);
    KvaneLaunchProxy withWindows(cancelling);
    EXPECT_EQ(withWindows.Run(), 1007);
    // The second command line gets a list of its own, in which the windows are off.
    KvaneArgList::Destroy();
    ASSERT_EQ(
        ParseKvaneCommandLine(7, std::vector<const char*>{"K", "S", "PROCESS_IMAGE", "false", "/i", "", ""}.data()), 0);
    KvaneLaunchProxy silent(cancelling);
    // The same 4 is stored during this run too, but without the windows it is not consulted and
    // the exit status 0 decides.
    EXPECT_EQ(silent.Run(), 0);
    KvaneArgList::Destroy();
    KvanePaletteModel::Destroy();
}

struct OutcomeCase {
    const char* label;
    KvaneProgramOutcome outcome;
    int result;
};

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneEditorOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(KvaneEditorOutcomes, EveryFailureOfTheEditorIsAFailureOfTheBridge)
{
    // EditorResult is static and needs only the outcome, so no platform, prefs or editor are set
    // up here.
    EXPECT_EQ(KvaneLaunchProxy::EditorResult(GetParam().outcome), GetParam().result);
}

// Failure to start and exit statuses 1 and 3 share 1016, while 2 becomes 1005 and 130 becomes
// 1007. An editor ended by a signal has no exit status, so its case carries -1 with signal 9 and
// gives 1001.
INSTANTIATE_TEST_SUITE_P(
    KvaneLaunchProxy, KvaneEditorOutcomes,
    ::testing::Values(OutcomeCase{"Done", {true, 0, 0}, 0}, OutcomeCase{"NotStarted", {false, -1, 0}, 1016},
                      OutcomeCase{"ImageFailed", {true, 1, 0}, 1016}, OutcomeCase{"Usage", {true, 2, 0}, 1005},
                      OutcomeCase{"NoPlugIn", {true, 3, 0}, 1016}, OutcomeCase{"Cancelled", {true, 130, 0}, 1007},
                      OutcomeCase{"Killed", {true, -1, 9}, 1001}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.label); });

TEST_F(KvaneProxyRuns, AFailedEditorRunIsTheExitCodeNotSuccess)
{
    platform.outcome = {true, 1, 0};
    EXPECT_EQ(RunBridge({"S", "PROCESS_IMAGE", "false", "/missing.tif", "/p.kvpe", ""}), 1016);
    // The state says that the run is over, not that it went well: it is 3 here just as after a
    // success.
    EXPECT_EQ(SessionState(), 3);
}

TEST_F(KvaneProxyRuns, WithoutAnEditorProcessImageFailsWithoutRunningAnything)
{
    // The program made by SetUp is still on disk, but the preference now names another path and no
    // second choice is taken.
    WriteFileText(KvaneEditorPathFile(), home.path() + "/nothing\n");
    EXPECT_EQ(RunBridge({"S", "PROCESS_IMAGE", "false", "/i.tif", "/p.kvpe", ""}), 1016);
    EXPECT_TRUE(platform.runs.empty());
}

TEST_F(KvaneProxyRuns, GetSettingsAnswersAndWritesTheSessionKeys)
{
    const std::string answer = home.path() + "/settings.xml";
    ASSERT_EQ(RunBridge({"S-42", "GET_SETTINGS", answer.c_str()}), 0);
    EXPECT_EQ(platform.palettes, 1);
    EXPECT_NE(ReadFileText(answer).find("<SessionID>S-42</SessionID>"), std::string::npos);
    KvaneSessionPrefs prefs;
    // Both start as the opposite of what is expected, so the values must really come from the
    // prefs.
    bool usePreset = false, showUI = true;
    ASSERT_EQ(prefs.getBool(KvaneSessionPrefs::kUsePreset, usePreset), 0);
    ASSERT_EQ(prefs.getBool(KvaneSessionPrefs::kShowPluginUI, showUI), 0);
    EXPECT_TRUE(usePreset);
    EXPECT_FALSE(showUI);
    EXPECT_EQ(SessionState(), 0);
}

TEST_F(KvaneProxyRuns, ACancelledPaletteAnswersNothingAndWritesNoKey)
{
    platform.paletteResult = 1007;
    const std::string answer = home.path() + "/settings.xml";
    EXPECT_EQ(RunBridge({"S", "GET_SETTINGS", answer.c_str()}), 1007);
    EXPECT_EQ(FileExists(answer), 0);
    // -1 means the key is absent; a finished GET_SETTINGS would have left 0.
    EXPECT_EQ(SessionState(), -1);
}

// The alert's title and text are the bridge's strings table's; a table
// without them shows their keys.
TEST_F(KvaneProxyRuns, GetSettingsWithoutAnEditorAlertsWithTheStringsTablesTextsAndShowsNoPalette)
{
    WriteFileText(KvaneEditorPathFile(), home.path() + "/nothing\n");
    const std::string answer = home.path() + "/settings.xml";
    const std::vector<const char*> argv = {"K", "S", "GET_SETTINGS", answer.c_str()};
    ASSERT_EQ(ParseKvaneCommandLine(static_cast<int>(argv.size()), argv.data()), 0);
    KvaneLaunchProxy built(platform, ZarvelBundleTable(ZarvelBundle::FromPath(KV_BRIDGE_BUNDLE), ""));
    // A missing editor ends GET_SETTINGS like a cancel, with 1007, whereas PROCESS_IMAGE answers
    // 1016 for it.
    EXPECT_EQ(built.Run(), 1007);
    KvaneLaunchProxy none(platform, ZarvelTextLookup());
    EXPECT_EQ(none.Run(), 1007);
    // Both proxies work from the one parsed command line, so the list may go only after the second
    // run.
    KvaneArgList::Destroy();
    KvanePaletteModel::Destroy();

    EXPECT_EQ(platform.palettes, 0);
    // The platform is shared by both runs, so the first entry is from the bundle's table and the
    // second from the empty lookup.
    EXPECT_EQ(platform.alertTitles, (std::vector<std::string>{"Kalvane Conduit", "(STR_KAL_VANE_CONDUIT)"}));
    EXPECT_EQ(platform.alerts,
              (std::vector<std::string>{"The kalvane program was not found. Name it in \"" + KvaneEditorPathFile() +
                                            "\", or put it beside KvanePalette or on PATH.",
                                        "(STR_PHOTOSHOP_NOT_FOUND)"}));
    EXPECT_EQ(FileExists(answer), 0);
}

TEST_F(KvaneProxyRuns, TouchImageSetsTheTimesAndFailsForAMissingFile)
{
    const std::string image = home.path() + "/old.tif";
    WriteFileText(image, "x");
    // Access and modification time are set to 1000 seconds after the epoch, so a touch shows
    // whatever the resolution of the file system's clock.
    struct timeval old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimes(image.c_str(), old), 0);
    ASSERT_EQ(RunBridge({"S", "TOUCH_IMAGE", image.c_str()}), 0);
    EXPECT_GT(GetFileModTime(image), 1000);
    EXPECT_EQ(RunBridge({"S", "TOUCH_IMAGE", (home.path() + "/none.tif").c_str()}), 1016);
}

TEST_F(KvaneProxyRuns, AnotherCopyTurnsThisOneAwayWithoutTouchingTheLog)
{
    // A known text goes in first; finding exactly it afterwards proves that the second copy
    // neither cleared the log nor added to it.
    ZarvelErrors::ResetErrorLog("first copy\n");
    platform.singleInstance = KvaneBridgePlatform::kAnotherCopyRuns;
    EXPECT_EQ(RunBridge({"S", "TOUCH_IMAGE", "/x"}), 1007);
    // The dump is a char array that the caller owns, hence the array form of unique_ptr.
    const std::unique_ptr<char[]> log(ZarvelErrors::DumpErrorLog());
    EXPECT_STREQ(log.get(), "first copy\n");
}

struct ExitStatusCase {
    int code;
    int status;
};

void PrintTo(const ExitStatusCase& c, std::ostream* os)
{
    *os << "code " << c.code;
}

class KvaneExitStatuses : public ::testing::TestWithParam<ExitStatusCase> {};

TEST_P(KvaneExitStatuses, EventCodesLeaveAsTheirLastDigits)
{
    EXPECT_EQ(KvaneExitStatus(GetParam().code), GetParam().status);
}

// A process can pass on only eight bits: 1016 unchanged would arrive as 248, and 1024 as 0, a
// success. Codes are therefore reduced by 1000, so 1016 leaves as 16. 2000 would still be 1000
// after that, and -1 is no event code, so both leave as 255.
INSTANTIATE_TEST_SUITE_P(KvaneBridgeMain, KvaneExitStatuses,
                         ::testing::Values(ExitStatusCase{0, 0}, ExitStatusCase{1005, 5}, ExitStatusCase{1007, 7},
                                           ExitStatusCase{1016, 16}, ExitStatusCase{1001, 1}, ExitStatusCase{2000, 255},
                                           ExitStatusCase{-1, 255}));

// What a watched file goes through while the proxy waits for it, and the
// wait's answer and log line.
struct FileWaitCase {
    const char* label;
    std::function<void(const std::string& file)> happening; // from another thread
    int result;
    const char* logged;
    // Whether something exists at the path when the wait returns, not after the other thread has
    // finished.
    bool fileRemains;
};

void PrintTo(const FileWaitCase& c, std::ostream* os)
{
    *os << c.label;
}

// Takes WithParamInterface rather than TestWithParam, because KvaneProxyRuns already brings the
// ::testing::Test base and a second one would be ambiguous.
class KvaneFileWaits : public KvaneProxyRuns, public ::testing::WithParamInterface<FileWaitCase> {};

TEST_P(KvaneFileWaits, OnlyTheFilesDeletionEndsTheWaitAndSilenceTimesOut)
{
    const std::string file = home.path() + "/handed.tif";
    WriteFileText(file, "before");
    // Emptied first, so that the line looked for below must stem from this wait.
    ZarvelErrors::ClearErrorLog();
    KvaneLaunchProxy proxy(platform);
    // The thread starts before the watch is opened, so the cases that change the file pause first;
    // a change made too early would go unseen.
    std::thread happening([&] { GetParam().happening(file); });
    // The limit is far longer than one pause. WrittenThenDeleted needs about 600 ms in all, while
    // the cases without a deletion must run into the 1500 ms of silence.
    const int result = proxy.WaitForFileModification(file.c_str(), std::chrono::milliseconds(1500));
    // Looked up before the join: a wait that ended at the first write would still find the file
    // here, but after the join it would be gone either way.
    const bool remains = std::filesystem::exists(file);
    // Comes before the checks, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable terminates the program.
    happening.join();
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(remains, GetParam().fileRemains) << "the wait ended before the file was deleted";
    const std::unique_ptr<char[]> log(ZarvelErrors::DumpErrorLog());
    ASSERT_NE(log, nullptr);
    EXPECT_NE(std::string(log.get()).find(std::string("KvaneLaunchProxy::WaitForFileModification> ") +
                                          GetParam().logged + "\n"),
              std::string::npos)
        << log.get();
}

// Events come while the proxy waits: each one restarts its wait.
void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

INSTANTIATE_TEST_SUITE_P(
    KvaneProxyRuns, KvaneFileWaits,
    ::testing::Values(FileWaitCase{"WrittenThenDeleted",
                                   [](const std::string& file) {
                                       Pause();
                                       WriteFileText(file, "written by the editor");
                                       Pause();
                                       // A mode change raises an attribute event, as the loss of a
                                       // link does, so that event alone must not count as the
                                       // deletion.
                                       chmod(file.c_str(), 0600);
                                       Pause();
                                       std::remove(file.c_str());
                                   },
                                   0, "FILE MODIFIED", false},
                      FileWaitCase{"ReplacedByRenamingANewFileOverIt",
                                   [](const std::string& file) {
                                       Pause();
                                       WriteFileText(file + ".new", "saved");
                                       // The watch follows the old file, not its name. The rename
                                       // drops the old file's last link, which ends the wait
                                       // although a file still stands at the path.
                                       std::filesystem::rename(file + ".new", file);
                                   },
                                   0, "FILE MODIFIED", true},
                      FileWaitCase{"OnlyWrittenTimesOut",
                                   [](const std::string& file) {
                                       Pause();
                                       // The write goes into the same file, so nothing is deleted
                                       // and the wait runs out after it.
                                       WriteFileText(file, "written, never deleted");
                                   },
                                   1007, "TIMED OUT!", true},
                      FileWaitCase{"UntouchedTimesOut", [](const std::string&) {}, 1007, "TIMED OUT!", true}),
    [](const ::testing::TestParamInfo<FileWaitCase>& info) { return std::string(info.param.label); });

TEST_F(KvaneProxyRuns, AFileThatCannotBeWatchedFailsAtOnceAndIsLogged)
{
    ZarvelErrors::ClearErrorLog();
    KvaneLaunchProxy proxy(platform);
    const std::string missing = home.path() + "/no such image.tif";
    // 1002 rather than 1007 shows that the watch could not be opened and the time limit was not
    // what ended the call.
    EXPECT_EQ(proxy.WaitForFileModification(missing.c_str(), std::chrono::milliseconds(100)), 1002);
    const std::unique_ptr<char[]> log(ZarvelErrors::DumpErrorLog());
    ASSERT_NE(log, nullptr);
    const std::vector<LoggedEvent> events = LoggedEvents(log.get());
    // One event only: the failure must not be logged a second time on its way out.
    ASSERT_EQ(events.size(), 1u) << log.get();
    EXPECT_EQ(events[0].code, 1002);
}

} // namespace
