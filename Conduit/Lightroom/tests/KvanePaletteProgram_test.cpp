// The bridge program as the cataloguer runs it: real processes, real
// kalvane, real files.

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "KVPreferences.h"
#include "KvaneEditorLocator.h"
#include "KvaneOtherUser.h"
#include "KvaneProcessRunner.h"
#include "KvaneSessionPrefs.h"
#include "ScopedTestHome.h"
#include "WindowScript.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

// The spawn calls below hand this environment on, so a bridge started by them sees the variables
// that the fixture and the tests change with setenv.
extern char** environ;

namespace {

// Tests let the programs correct copies of the photo and compare against this original to tell
// whether an image was changed.
const std::string kSamplePhoto = std::string(KV_SAMPLES_DIR) + "/chelsea.png";
const std::string kSamplePreset = std::string(KV_SAMPLES_DIR) + "/warm-clarity.kvpe";

// The bridge runs as a separate process, so a test sees its work through what it leaves behind:
// the exit status, the bytes of the image, the answer file, the session preferences and the error
// log. The home is made before SetUp, and a test names the kalvane to use before it starts a
// bridge.
class KvanePaletteProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has its own lock, so that other test programs'
        // bridges never turn these away.
        ASSERT_TRUE(MakeFolders(home.path() + "/run", 0700));
        // The value is copied into a string before setenv replaces it, since the pointer from
        // getenv need not stay valid after that.
        m_savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
    }
    // Runs after the test body even when an ASSERT ended it early, so a test may point
    // XDG_RUNTIME_DIR elsewhere, or unset it, without putting it back.
    void TearDown() override { setenv("XDG_RUNTIME_DIR", m_savedRuntime.c_str(), 1); }

    // Puts the program on the first line of the preference file that the bridge reads. The name is
    // not checked here, so a test may also name a program that does not exist.
    void UseEditor(const std::string& program) { WriteFileText(KvaneEditorPathFile(), program + "\n"); }

    // Runs the bridge to its end. The exit status is the bridge's error code less 1000, because a
    // process status holds just eight bits: 1005 arrives as 5, 1007 as 7 and 1016 as 16, while 0
    // means success.
    static KvaneProgramOutcome RunBridge(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), KV_BRIDGE_PROGRAM);
        return KvaneRunProgram(arguments);
    }

    // Copies a sample into the home and returns its path. copy_file throws when the target exists,
    // so a test that copies in a loop needs a new name in each round.
    std::string Copy(const std::string& from, const std::string& name)
    {
        const std::string to = home.path() + "/" + name;
        std::filesystem::copy_file(from, to);
        return to;
    }

    // Tells a key that was never stored ("<missing>") from one stored with empty text. The tests
    // need that difference: a preset name that was handed over is expected to be there and empty.
    static std::string SessionString(const char* key)
    {
        KvaneSessionPrefs prefs;
        std::string value;
        return prefs.getString(key, value) == 0 ? value : "<missing>";
    }

    // Returns the stored state, or -1 when there is none. In these tests 3 follows a PROCESS_IMAGE
    // run, 0 follows an answered GET_SETTINGS, and -1 shows that a cancelled or failed
    // GET_SETTINGS stored no session.
    static int SessionState()
    {
        KvaneSessionPrefs prefs;
        int state = 0;
        return prefs.getInt(KvaneSessionPrefs::kSessionState, state) == 0 ? state : -1;
    }

    // Constructed with the fixture, so its path can be used in SetUp, and still there during
    // TearDown.
    ScopedTestHome home;

private:
    std::string m_savedRuntime;
};

// Corrects one copy through the bridge and another with kalvane directly, then compares the two
// files byte for byte. In between it checks what the run left in the session preferences.
TEST_F(KvanePaletteProgram, ProcessImageCorrectsTheImageAsKalvaneApplyDoes)
{
    UseEditor(KV_KALVANE_PROGRAM);
    // The space and the apostrophe would split or spoil the path if it passed through a shell
    // unquoted on its way to kalvane.
    const std::string handed = Copy(kSamplePhoto, "handed photo's.png");
    const std::string direct = Copy(kSamplePhoto, "direct.png");

    // After the session and the verb come the flag for showing kalvane's window, the image, the
    // preset and the smart object's image. The same file serves as both images here.
    const KvaneProgramOutcome bridge =
        RunBridge({"session-1", "PROCESS_IMAGE", "false", handed, kSamplePreset, handed});
    ASSERT_TRUE(bridge.started);
    EXPECT_EQ(bridge.signal, 0);
    EXPECT_EQ(bridge.exitStatus, 0);
    EXPECT_EQ(SessionState(), 3);
    // The automation plug-in saw the bridge run and took its preset, once.
    EXPECT_EQ(SessionString(KvaneSessionPrefs::kPresetName), "");
    KvaneSessionPrefs prefs;
    // Starts as true, so that the false expected below can come from nothing but the stored value.
    bool showUI = true;
    EXPECT_EQ(prefs.getBool(KvaneSessionPrefs::kShowPluginUI, showUI), 0);
    EXPECT_FALSE(showUI);
    EXPECT_EQ(SessionString(KvaneSessionPrefs::kSmartObjectFilePath), handed);

    const KvaneProgramOutcome kalvane =
        KvaneRunProgram({KV_KALVANE_PROGRAM, "apply", "--in-place", "--preset", kSamplePreset, direct});
    ASSERT_EQ(kalvane.exitStatus, 0);
    // Both comparisons are needed: the equality that follows would also hold if neither program
    // had changed its copy.
    EXPECT_NE(ReadFileText(handed), ReadFileText(kSamplePhoto)) << "the photo was not corrected";
    EXPECT_EQ(ReadFileText(handed), ReadFileText(direct)) << "the bridge's result differs from kalvane apply's";
}

// The presets folder of the test's home, as kalvane and the palette find it.
std::string PresetsFolder(const ScopedTestHome& home)
{
    // Builds the path without making the folder; a test calls MakeFolders before it puts presets
    // there.
    return home.data() + "/Zarvel Software/Kalvane 3/Presets";
}

// The bridge with its standard error (and kalvane's, which it passes on)
// kept in a file; the outcome and the text.
std::pair<KvaneProgramOutcome, std::string> RunBridgeTold(std::vector<std::string> arguments,
                                                          const std::string& errorFile)
{
    // The vector is the function's own copy. The insertion has to come before the pointers are
    // collected, because it moves the strings they point into.
    arguments.insert(arguments.begin(), KV_BRIDGE_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the file as its standard error before the bridge starts, and a program the
    // bridge starts can inherit it. O_TRUNC lets the runs of a loop share one file without seeing
    // an earlier run's text.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    KvaneProgramOutcome outcome;
    // posix_spawn does not search PATH, so argv[0] has to be the path of the program. If the spawn
    // fails, the outcome keeps its default values.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        outcome.started = waitpid(child, &status, 0) == child;
        // A bridge ended by a signal gets the status -1, which no real exit status can equal, and
        // the signal's number goes in its own field.
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read after waitpid has returned, so that the bridge has written all it had to say.
    return {outcome, ReadFileText(errorFile)};
}

// PROCESS_IMAGE names its preset as the README says kalvane takes it: a
// name of the presets folder, Category/Name, or the path of a file; the
// session is active all the while, so the automation plug-in sees the
// bridge and its session's preset.
TEST_F(KvanePaletteProgram, ProcessImageTakesAPresetByNameByCategoryAndByPath)
{
    // The three spellings lead to files with the same bytes, so one photo corrected by kalvane
    // directly serves as the reference for all three runs.
    UseEditor(KV_KALVANE_PROGRAM);
    const std::string presets = PresetsFolder(home);
    // Makes the presets folder on the way to its Portraits subfolder, so both copies below have a
    // place to go.
    ASSERT_TRUE(MakeFolders(presets + "/Portraits", 0755));
    std::filesystem::copy_file(kSamplePreset, presets + "/warm-clarity.kvpe");
    std::filesystem::copy_file(kSamplePreset, presets + "/Portraits/Soft light.kvpe");
    const std::string direct = Copy(kSamplePhoto, "direct.png");
    ASSERT_EQ(KvaneRunProgram({KV_KALVANE_PROGRAM, "apply", "--in-place", "--preset", kSamplePreset, direct}).exitStatus, 0);

    const std::string named[] = {"warm-clarity", "Portraits/Soft light", kSamplePreset};
    for (size_t i = 0; i < std::size(named); ++i) {
        const std::string& preset = named[i];
        SCOPED_TRACE(preset);
        // The index keeps the names apart, as Copy cannot write over the photo of the round
        // before.
        const std::string image = Copy(kSamplePhoto, "photo " + std::to_string(i) + ".png");
        const auto [bridge, told] =
            RunBridgeTold({"S", "PROCESS_IMAGE", "false", image, preset, image}, home.path() + "/stderr.txt");
        // A bridge that did not start ends the whole test, while the checks after this one let the
        // remaining spellings run too.
        ASSERT_TRUE(bridge.started);
        EXPECT_EQ(bridge.signal, 0);
        EXPECT_EQ(bridge.exitStatus, 0) << told;
        EXPECT_EQ(SessionState(), 3);
        EXPECT_EQ(SessionString(KvaneSessionPrefs::kPresetName), "") << "the session's preset is handed over once";
        EXPECT_EQ(ReadFileText(image), ReadFileText(direct)) << "the bridge's result differs from kalvane apply's";
    }
}

// A preset kalvane refuses fails the verb before the image is touched, and
// both say why: kalvane names the file and its problem, the bridge the
// arguments it handed over, its whole code and what it means.
TEST_F(KvanePaletteProgram, ABrokenPresetFailsTheRunAndEachProgramSaysWhy)
{
    // The preset is given by its bare name, so the path in kalvane's message also shows which file
    // that name was resolved to.
    UseEditor(KV_KALVANE_PROGRAM);
    const std::string presets = PresetsFolder(home);
    ASSERT_TRUE(MakeFolders(presets, 0755));
    const std::string broken = presets + "/broken.kvpe";
    const std::string whole = ReadFileText(kSamplePreset);
    // Half of a good preset starts as a valid file and then breaks off, which is the "truncated"
    // that kalvane is expected to report.
    WriteFileText(broken, whole.substr(0, whole.size() / 2));
    const std::string image = Copy(kSamplePhoto, "photo.png");
    const auto [bridge, told] =
        RunBridgeTold({"S", "PROCESS_IMAGE", "false", image, "broken", image}, home.path() + "/stderr.txt");
    EXPECT_EQ(bridge.exitStatus, 5) << told; // 1005: kalvane refused its command line
    EXPECT_NE(told.find("kalvane: the preset file " + broken + " cannot be used: truncated"), std::string::npos)
        << told;
    EXPECT_NE(told.find("KvanePalette: PROCESS_IMAGE: kalvane refused the image \"" + image +
                        "\" (the fourth argument) or the preset \"broken\" (the fifth, or the default preset): its "
                        "message above says which and why\n"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("KvanePalette: failed: bad argument or unsupported layout (code 1005); see the event log " +
                        ZarvelErrors::LogPath()),
              std::string::npos)
        << told;
    // The image keeps its bytes, yet the session still ends in state 3, as it does after a
    // successful run.
    EXPECT_EQ(ReadFileText(image), ReadFileText(kSamplePhoto));
    EXPECT_EQ(SessionState(), 3);
}

// The preset files an answer names, as a cataloguer reads the answer with
// an XML reader: base path, separator, category, separator, name, suffix.
std::vector<std::string> PresetPathsOfAnswer(const std::string& answer)
{
    // Walks down the answer once and keeps the attributes of the outer elements, from which it
    // builds the path of each preset it meets. The walk ends at the first end tag outside a
    // skipped preset, so it covers the one category that the test makes.
    QXmlStreamReader reader(QByteArray::fromStdString(ReadFileText(answer)));
    std::vector<std::string> paths;
    std::string base, separator, suffix, category;
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes attributes = reader.attributes();
        // Refers to the attributes of the current element, so it is made afresh in each round. A
        // missing attribute reads as empty text.
        const auto text = [&](const char* name) { return attributes.value(name).toString().toStdString(); };
        if (reader.name() == QLatin1String("KalvanePresets")) {
            base = text("basePath");
            separator = text("presetSeparator");
            suffix = text("presetSuffix");
            // Goes on without skipping, so that the next start element is a child of this one;
            // Category below does the same.
            continue;
        }
        if (reader.name() == QLatin1String("Category")) {
            category = text("name");
            continue;
        }
        // The suffix attribute comes without its dot, which is added here.
        paths.push_back(base + separator + category + separator + text("name") + "." + suffix);
        // Reads past the preset's own end tag. Without this the next call would stop at that tag
        // and return false, and the walk would end after one preset.
        reader.skipCurrentElement();
    }
    // readNextStartElement returns false on malformed XML as well as at an end tag, so the loop
    // alone cannot tell a finished walk from a broken answer.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return paths;
}

// Names a file system holds but XML cannot carry as they are: each listed
// name, read back by an XML reader, names its preset to PROCESS_IMAGE.
TEST_F(KvanePaletteProgram, EveryListedPresetNameCanBeHandedBackToProcessImage)
{
    // The names go from the folder into the XML answer, through an XML reader and back to the
    // bridge as paths. A name changed on the way would no longer lead to its preset.
    UseEditor(KV_KALVANE_PROGRAM);
    const std::string presets = PresetsFolder(home);
    const std::string category = presets + "/Tab\tand bell\x07";
    ASSERT_TRUE(MakeFolders(category, 0755));
    // XML 1.0 has no way to write the bell character, not even as a reference. A reader turns a
    // bare tab or return in an attribute into a space. The lone byte E9 is not valid UTF-8, and
    // the last name begins with the private-use character U+F741.
    const std::string names[] = {"tab\there", "bell\x07 and return\r", "caf\xE9 in Latin-1", "\xEF\x9D\x81 private"};
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        expected.push_back(category + "/" + name + ".kvpe");
        std::filesystem::copy_file(kSamplePreset, expected.back());
    }
    const std::string direct = Copy(kSamplePhoto, "direct.png");
    ASSERT_EQ(
        KvaneRunProgram({KV_KALVANE_PROGRAM, "apply", "--in-place", "--preset", kSamplePreset, direct}).exitStatus, 0);

    const std::string answer = home.path() + "/presets.xml";
    ASSERT_EQ(RunBridge({"S", "GET_PRESET_LIST", answer}).exitStatus, 0);
    const std::vector<std::string> paths = PresetPathsOfAnswer(answer);
    // Has to hold before the loop, which would otherwise pass without a word on an empty or
    // shortened list.
    ASSERT_EQ(paths.size(), std::size(names)) << ReadFileText(answer);
    // The answer may list the presets in another order than the array. That does not matter, since
    // they are all copies of one sample and have to give the same picture.
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const std::string image = Copy(kSamplePhoto, "photo " + std::to_string(i) + ".png");
        const auto [bridge, told] =
            RunBridgeTold({"S", "PROCESS_IMAGE", "false", image, paths[i], image}, home.path() + "/stderr.txt");
        EXPECT_EQ(bridge.exitStatus, 0) << told;
        EXPECT_EQ(ReadFileText(image), ReadFileText(direct)) << "the preset was not applied";
    }
}

// One way for the user to leave kalvane's window, with the exit status the bridge then has to give
// and whether the photo's bytes have changed.
struct WindowedRunCase {
    const char* label;
    const char* script; // what the user does in kalvane's window
    int exitStatus;
    bool corrected;
};

// GoogleTest finds this by the argument's type and prints the label in its messages, where it
// would otherwise print the raw bytes of the struct.
void PrintTo(const WindowedRunCase& c, std::ostream* os)
{
    *os << c.label;
}

// TEST_P needs a fixture with a parameter; this one adds it and keeps the home, the lock folder
// and the helpers of the base.
class KvaneWindowedRuns : public KvanePaletteProgram, public ::testing::WithParamInterface<WindowedRunCase> {};

TEST_P(KvaneWindowedRuns, WithTheWindowsShownTheUsersChoiceIsTheBridgesAnswer)
{
    UseEditor(KV_KALVANE_PROGRAM);
    home.KeepUpdateChecksOnLoopback();
    // The setting is written out with synchronize before the bridge starts, because kalvane reads
    // it in another process.
    KVPreferences preferences; // straight to the full-control window
    ASSERT_EQ(preferences.putInt(KVPreferences::kStartInWizardMode, 0), 0);
    ASSERT_EQ(preferences.synchronize(), 0);
    const std::string image = Copy(kSamplePhoto, "shown.png");
    // The lambda ties the script's lifetime to the run: it is in place before the bridge starts
    // and gone before the checks begin.
    const KvaneProgramOutcome bridge = [&] {
        ScopedWindowScript user(GetParam().script);
        return RunBridge({"S", "PROCESS_IMAGE", "true", image, kSamplePreset, image});
    }();
    EXPECT_EQ(bridge.exitStatus, GetParam().exitStatus);
    // Compares "the photo differs from the sample" with the expected flag, so one line serves both
    // cases: applied has to differ, cancelled has to be equal.
    EXPECT_EQ(ReadFileText(image) != ReadFileText(kSamplePhoto), GetParam().corrected);
    EXPECT_EQ(SessionState(), 3);
}

// The labels become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(KvanePaletteProgram, KvaneWindowedRuns,
                         ::testing::Values(WindowedRunCase{"Applied", "ApplyButton", 0, true},
                                           WindowedRunCase{"Cancelled", "CancelButton", 7, false}),
                         [](const ::testing::TestParamInfo<WindowedRunCase>& info) {
                             return std::string(info.param.label);
                         });

// The preset is good and the image is not, which sets this apart from the refused preset above:
// the status is 16 here and 5 there. The file has to keep its text even though kalvane was asked
// to correct it.
TEST_F(KvanePaletteProgram, AnImageKalvaneCannotReadFailsTheRunAndStaysAsItWas)
{
    UseEditor(KV_KALVANE_PROGRAM);
    const std::string image = home.path() + "/broken.png";
    WriteFileText(image, "this is no PNG");
    const KvaneProgramOutcome bridge = RunBridge({"S", "PROCESS_IMAGE", "false", image, kSamplePreset, image});
    EXPECT_EQ(bridge.exitStatus, 16); // 1016
    EXPECT_EQ(ReadFileText(image), "this is no PNG");
    EXPECT_EQ(SessionState(), 3);
}

// Verbs are matched with their case, so the lower-case spelling is refused, and no answer file may
// appear.
TEST_F(KvanePaletteProgram, ABadCommandLineExitsWithItsCodeAndTheLogSaysWhy)
{
    const KvaneProgramOutcome lower = RunBridge({"S", "get_settings", home.path() + "/a.xml"});
    EXPECT_EQ(lower.exitStatus, 5); // 1005
    // The caller owns the buffer, which the array form of unique_ptr frees. It can be null, so it
    // is checked before text is made from it.
    const std::unique_ptr<char[]> log(ZarvelErrors::DumpErrorLog());
    ASSERT_NE(log, nullptr);
    const std::string text = log.get();
    // rfind from position 0 is a test for a prefix: the launch line has to be the very first text
    // of this home's log.
    EXPECT_EQ(text.rfind("============ QXPalette (Release) Launched ", 0), 0u) << text;
    EXPECT_NE(text.find("KvanePalette::main> The verb \"get_settings\" is not valid!\n"), std::string::npos) << text;
    EXPECT_EQ(FileExists(home.path() + "/a.xml"), 0);
}

// A refused command line is told with the verb, the argument that is wrong
// and what is expected.
TEST_F(KvanePaletteProgram, ABadCommandLineIsToldWithTheVerbTheArgumentAndWhatIsExpected)
{
    const std::string verbs = "GET_SETTINGS ANSWER.xml, PROCESS_IMAGE true|false IMAGE PRESET SMART_OBJECT_IMAGE, "
                              "GET_PRESET_LIST ANSWER.xml, TOUCH_IMAGE IMAGE";
    // The counts leave out the session and the verb: "false" and "x.tif" make "got 2", and
    // TOUCH_IMAGE alone makes "got 0". With no verb at all the session itself is counted, hence
    // "got 1 argument".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"S", "get_settings", "a.xml"},
         "KvanePalette: the verb \"get_settings\" (the second argument) is not one of the verbs, spelt exactly: " +
             verbs + "\n"},
        {{"S", "PROCESS_IMAGE", "false", "x.tif"},
         "KvanePalette: PROCESS_IMAGE takes 4 arguments after the verb (true|false IMAGE PRESET "
         "SMART_OBJECT_IMAGE); got 2\n"},
        {{"S", "TOUCH_IMAGE"}, "KvanePalette: TOUCH_IMAGE takes 1 argument after the verb (IMAGE); got 0\n"},
        {{"S"}, "KvanePalette: expected a session and a verb with its arguments (" + verbs + "); got 1 argument\n"},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(expected);
        const auto [bridge, told] = RunBridgeTold(arguments, home.path() + "/stderr.txt");
        EXPECT_EQ(bridge.exitStatus, 5);
        EXPECT_NE(told.find(expected), std::string::npos) << told;
    }
}

// A usable kalvane is named first, so that the missing display is what the run fails on.
TEST_F(KvanePaletteProgram, GetSettingsWithoutADisplayFailsAndAnswersNothing)
{
    UseEditor(KV_KALVANE_PROGRAM);
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, after which the pointer may no longer be good. The variable is put
    // back before the first check, and not at all if it was unset to begin with.
    const std::string savedDisplay = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    const std::string answer = home.path() + "/settings.xml";
    const KvaneProgramOutcome run = RunBridge({"S", "GET_SETTINGS", answer});
    if (display != nullptr)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    EXPECT_EQ(run.exitStatus, 3); // 1003: no palette can be shown
    EXPECT_EQ(FileExists(answer), 0);
    EXPECT_EQ(SessionState(), -1);
}

// The alert's title and text come from the bridge's own strings table.
TEST_F(KvanePaletteProgram, WithoutKalvaneGetSettingsSaysSoInTheStringsTablesWords)
{
    // Both kalvane and the display are missing here, and the run ends with 7 rather than the 3 of
    // the test before, so the missing program is what counts. With no display the alert's words
    // arrive on standard error.
    UseEditor(home.path() + "/no such kalvane");
    ScopedEnvironment environment;
    environment.Set("DISPLAY", "");
    // An empty DISPLAY still counts as set, so the variable is also taken away altogether.
    unsetenv("DISPLAY");
    const std::string answer = home.path() + "/settings.xml";
    const auto [run, told] = RunBridgeTold({"S", "GET_SETTINGS", answer}, home.path() + "/stderr.txt");
    EXPECT_EQ(run.exitStatus, 7) << told;
    EXPECT_NE(told.find("KvanePalette: Kalvane Conduit: The kalvane program was not found. Name it in \"" +
                        KvaneEditorPathFile() + "\", or put it beside KvanePalette or on PATH.\n"),
              std::string::npos)
        << told;
    EXPECT_EQ(FileExists(answer), 0);
}

// Neither a preference nor a presets folder is made first, and the answer still has to begin with
// its root element.
TEST_F(KvanePaletteProgram, GetPresetListAnswersThroughTheProgram)
{
    const std::string answer = home.path() + "/presets.xml";
    EXPECT_EQ(RunBridge({"S", "GET_PRESET_LIST", answer}).exitStatus, 0);
    EXPECT_EQ(ReadFileText(answer).rfind("<KalvanePresets basePath=", 0), 0u);
}

// One way for the user to leave the palette, with the exit status and the ShowUI value that follow
// from it.
struct PaletteScriptCase {
    const char* label;
    const char* script;
    int exitStatus;
    const char* showUI; // the answer's ShowUI; null when no answer is written
};

void PrintTo(const PaletteScriptCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvanePaletteScripts : public KvanePaletteProgram, public ::testing::WithParamInterface<PaletteScriptCase> {};

// A scripted user works the bridge's real palette, and the test then reads the answer file and the
// session state. Cancelling must leave neither of them behind.
TEST_P(KvanePaletteScripts, GetSettingsShowsThePaletteAndAnswersWhatTheUserChose)
{
    UseEditor(KV_KALVANE_PROGRAM);
    const std::string category = home.data() + "/Zarvel Software/Kalvane 3/Presets/Warm";
    ASSERT_TRUE(MakeFolders(category, 0755));
    std::filesystem::copy_file(kSamplePreset, category + "/Clarity.kvpe");
    const std::string answer = home.path() + "/settings.xml";
    const KvaneProgramOutcome run = [&] {
        ScopedWindowScript user(GetParam().script);
        // The ampersand has to be escaped in the XML answer, which the check of SessionID below
        // looks for.
        return RunBridge({"session & co", "GET_SETTINGS", answer});
    }();
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    if (GetParam().showUI == nullptr) {
        EXPECT_EQ(FileExists(answer), 0);
        EXPECT_EQ(SessionState(), -1);
        // The checks that follow read the answer, and a cancelled palette has written none.
        return;
    }
    const std::string text = ReadFileText(answer);
    EXPECT_NE(text.find("<SessionID>session &amp; co</SessionID>"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("<ShowUI>") + GetParam().showUI + "</ShowUI>"), std::string::npos) << text;
    EXPECT_NE(text.find("<EditMode>EditOriginal</EditMode>"), std::string::npos) << text;
    if (std::string(GetParam().showUI) == "false") { // the preset found by the search
        EXPECT_NE(text.find("/Warm/Clarity.kvpe</PresetFPN>"), std::string::npos) << text;
    }
    EXPECT_EQ(SessionState(), 0);
}

// The steps of a script are parted by semicolons and name the palette's widgets; one with an
// equals sign also gives a value. "SearchField=clar" fills the field, and "PresetList=Search
// Results/Clarity" then picks the preset among the rows found.
INSTANTIATE_TEST_SUITE_P(
    KvanePaletteProgram, KvanePaletteScripts,
    ::testing::Values(
        PaletteScriptCase{"Open", "EditOriginalRadioButton;OpenButton", 0, "true"},
        PaletteScriptCase{
            "ApplyPreset",
            "EditOriginalRadioButton;SearchField=clar;PresetList=Search Results/Clarity;ApplyPresetButton", 0, "false"},
        PaletteScriptCase{"Cancel", "EditOriginalRadioButton;CancelButton", 7, nullptr}),
    [](const ::testing::TestParamInfo<PaletteScriptCase>& info) { return std::string(info.param.label); });

// Starts the bridge without waiting for it.
pid_t StartBridge(std::vector<std::string> arguments)
{
    // Builds the argument list as RunBridgeTold does but returns at once with the process id, or
    // -1 if the spawn failed. The caller has to collect the child with waitpid.
    arguments.insert(arguments.begin(), KV_BRIDGE_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return child;
}

bool WaitForFile(const std::string& path)
{
    // Looks 600 times, 50 ms apart, so it gives up after about 30 seconds.
    for (int step = 0; step < 600; ++step) {
        if (FileExists(path) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(KvanePaletteProgram, ASecondCopyIsTurnedAwayWhileTheFirstRuns)
{
    // An editor that runs until the test lets it end.
    const std::string editor = home.path() + "/slow-editor";
    // "$0" is the script's own path, so its signal files lie beside it: it makes
    // slow-editor.started and waits for slow-editor.go. It leaves the image alone and ends with
    // status 0, which the bridge takes as success.
    WriteFileText(editor, "#!/bin/sh\ntouch \"$0.started\"\nwhile [ ! -e \"$0.go\" ]; do sleep 0.05; done\n");
    ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
    UseEditor(editor);
    const std::string image = Copy(kSamplePhoto, "a.png");

    const pid_t first = StartBridge({"S", "PROCESS_IMAGE", "false", image, kSamplePreset, image});
    ASSERT_GT(first, 0);
    // Once the editor is running, the first bridge is past its start and holds the lock. Starting
    // the second copy sooner would leave it open which of the two comes first.
    ASSERT_TRUE(WaitForFile(editor + ".started"));
    const std::unique_ptr<char[]> logBefore(ZarvelErrors::DumpErrorLog());

    // Another verb than the first copy's, which shows that the lock covers the program and not a
    // single verb.
    const KvaneProgramOutcome second = RunBridge({"S", "TOUCH_IMAGE", image});
    EXPECT_EQ(second.exitStatus, 7); // 1007
    const std::unique_ptr<char[]> logAfter(ZarvelErrors::DumpErrorLog());
    EXPECT_STREQ(logAfter.get(), logBefore.get()) << "the turned-away copy wrote to the log";

    // The first copy took the request to come to the front and runs on.
    WriteFileText(editor + ".go", "");
    // The second copy signals the first, and a process that did not handle that signal would be
    // ended by it. So the way it ended is checked before its exit status is read.
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status)) << "the first copy was ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // With the first gone, a copy runs again.
    EXPECT_EQ(RunBridge({"S", "TOUCH_IMAGE", image}).exitStatus, 0);
}

// The trial of another local user: they make the bridge's lock folders
// first, hold locks there and name a process of the user's in them. The
// bridge runs all the same and signals no one.
TEST_F(KvanePaletteProgram, AnotherUsersLockNeitherTurnsTheBridgeAwayNorSteersItsSignal)
{
    // Root is needed to start a process as another user, and that user has to be able to reach the
    // home through the folders above it.
    if (geteuid() != 0 || !OthersCanPassTo(home.path()))
        GTEST_SKIP() << "playing another user needs root and a temporary folder open to others";
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    const std::string shared = home.path() + "/tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, so chmod sets it in full. The sticky bit makes this a
    // folder like /tmp, where others may add entries but not remove each other's.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    // A process of the current user whose number goes into the foreign lock files. It would
    // receive any signal the bridge sent on the word of those files.
    KvaneTestProcess victim(getuid());
    ASSERT_TRUE(victim.Ready());
    // Made before the fork: the other user's process only makes system calls.
    const std::string pid = std::to_string(victim.Pid()) + "\n";
    // The two places a lock may lie in here: a folder under TMPDIR named after the user's id, for
    // when XDG_RUNTIME_DIR is unset, and a folder that variable points to.
    const std::string folders[] = {shared + "/kvane-" + std::to_string(getuid()), shared + "/run"};
    const std::string locks[] = {folders[0] + "/KvanePalette.lock", folders[1] + "/KvanePalette.lock"};
    KvaneTestProcess other(kNobody, [&] {
        for (int i = 0; i < 2; ++i) {
            if (mkdir(folders[i].c_str(), 0777) != 0 || chmod(folders[i].c_str(), 0777) != 0)
                return false;
            // Never closed on purpose: the flock belongs to the open file and lasts as long as
            // this process holds it open.
            const int fd = open(locks[i].c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0 || flock(fd, LOCK_EX) != 0 ||
                write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
                return false;
        }
        return true;
    });
    ASSERT_TRUE(other.Ready());

    const std::string image = Copy(kSamplePhoto, "touched.png");
    ScopedEnvironment environment;
    environment.Set("TMPDIR", shared);
    // Both rounds use the same foreign locks. The first points XDG_RUNTIME_DIR at the other user's
    // folder, and the second unsets it so that TMPDIR decides.
    for (const char* runtime : {"other", "unset"}) {
        SCOPED_TRACE(runtime);
        if (std::string(runtime) == "other")
            setenv("XDG_RUNTIME_DIR", folders[1].c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        const auto [bridge, told] = RunBridgeTold({"S", "TOUCH_IMAGE", image}, home.path() + "/stderr.txt");
        EXPECT_EQ(bridge.exitStatus, 0) << told;
    }
    // SIGTERM is the ending expected of a process that was left alone until now; one ended earlier
    // by the bridge's signal would report that signal instead.
    EXPECT_EQ(victim.EndingSignal(), SIGTERM) << "the bridge signalled the process another user named";
    // Shows that the other user's process was alive, and so held its locks, through both runs. Had
    // it ended early, they would have met no lock.
    EXPECT_EQ(other.EndingSignal(), SIGTERM);
}

// Files that are not what they seem: pipes among the presets and in
// place of the preference, an image named as an option, no kalvane.

// Quoted for the shell.
std::string Quoted(const std::string& text)
{
    // Within single quotes the shell takes every character as it is except the quote itself, which
    // is written by closing, escaping and opening again: it's becomes 'it'\''s'. Empty text
    // becomes '', which still counts as an argument.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Told {
    int status = -1;   // the exit status; 124 when the time limit ended it
    std::string error; // its standard error (and kalvane's)
};

// The bridge with the arguments (a shell line), in the home folder, with
// the variables given (NAME=VALUE), for at most a minute: one that waits
// fails instead of hanging the suite.
Told BridgeInShell(const ScopedTestHome& home, const std::string& arguments, const std::string& variables = "")
{
    const std::string errors = home.path() + "/stderr.txt";
    // The arguments and variables go into the line as they are, so the caller quotes them. The cd
    // lets a test name a file relative to the home, and timeout gives 124 when the minute is over.
    const std::string line = "cd " + Quoted(home.path()) + " && timeout 60 env " + variables + " " +
                             Quoted(KV_BRIDGE_PROGRAM) + " " + arguments + " 2>" + Quoted(errors) + " >/dev/null";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(errors)};
}

TEST_F(KvanePaletteProgram, APipeAmongThePresetsIsLeftOutAndStopsNothing)
{
    UseEditor(KV_KALVANE_PROGRAM);
    const std::string presets = PresetsFolder(home) + "/Portraits";
    ASSERT_TRUE(MakeFolders(presets, 0755));
    std::filesystem::copy_file(kSamplePreset, presets + "/Warm.kvpe");
    // Opening a pipe to read waits for a writer, and there is none. A bridge or kalvane that tried
    // it would hang until the time limit and fail with 124.
    ASSERT_EQ(mkfifo((presets + "/Pipe.kvpe").c_str(), 0600), 0);
    const std::string answer = home.path() + "/answer.xml";
    const Told listed = BridgeInShell(home, "S GET_PRESET_LIST " + Quoted(answer));
    ASSERT_EQ(listed.status, 0) << listed.error;
    const std::string xml = ReadFileText(answer);
    EXPECT_NE(xml.find("<Preset name=\"Warm\">"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Pipe"), std::string::npos) << xml;

    const std::string photo = Copy(kSamplePhoto, "photo.png");
    // The '' keeps the place of the smart object's image, as PROCESS_IMAGE takes exactly four
    // arguments after the verb.
    const Told applied = BridgeInShell(home, "S PROCESS_IMAGE false " + Quoted(photo) + " Portraits/Warm ''");
    EXPECT_EQ(applied.status, 0) << applied.error;
    EXPECT_NE(ReadFileText(photo), ReadFileText(kSamplePhoto));
}

// An image named "-h" is corrected, not taken for a request for help: the
// cataloguer must never read an untouched file as a success.
TEST_F(KvanePaletteProgram, AnImageNamedAsAnOptionIsCorrected)
{
    UseEditor(KV_KALVANE_PROGRAM);
    for (const std::string name : {"-h", "--help"}) {
        SCOPED_TRACE(name);
        const std::string photo = Copy(kSamplePhoto, name);
        // The bare name is passed, not the full path that Copy returned, because only the bare
        // name begins with a dash. It is found because the bridge runs in the home.
        const Told told = BridgeInShell(home, "S PROCESS_IMAGE false " + name + " " + Quoted(kSamplePreset) + " ''");
        EXPECT_EQ(told.status, 0) << told.error;
        EXPECT_NE(ReadFileText(photo), ReadFileText(kSamplePhoto)) << "the photo named " << name;
        EXPECT_EQ(told.error.find("Usage:"), std::string::npos) << told.error;
    }
}

// Without kalvane the bridge says it could not be found, where it looked
// and what to set; a pipe in place of the preference is read as no name.
TEST_F(KvanePaletteProgram, AMissingKalvaneIsNamedWithWhereItWasLookedForAndWhatToSet)
{
    // Three runs with one command line: no preference at all, a preference that names a missing
    // program, and a pipe in its place. The status is 16 in all three, so the message is what
    // tells them apart.
    const std::string photo = Copy(kSamplePhoto, "photo.png");
    const std::string preference = KvaneEditorPathFile();
    const std::string processImage = "S PROCESS_IMAGE false " + Quoted(photo) + " " + Quoted(kSamplePreset) + " ''";

    // The two folders do not exist and have to turn up in the message in this order. env sets PATH
    // for the bridge alone, so the shell still finds timeout and env through the old one.
    Told told = BridgeInShell(home, processImage, "PATH=/nowhere:/either");
    EXPECT_EQ(told.status, 16) << told.error;
    EXPECT_NE(told.error.find("KvanePalette: the kalvane program could not be found: it is in none of "),
              std::string::npos)
        << told.error;
    EXPECT_NE(told.error.find(", /nowhere, /either; write its full path on the first line of the preference file \"" +
                              preference + "\", or put it beside the bridge or on PATH"),
              std::string::npos)
        << told.error;

    WriteFileText(preference, "/no/such/kalvane\n");
    told = BridgeInShell(home, processImage);
    EXPECT_EQ(told.status, 16) << told.error;
    EXPECT_NE(told.error.find("the kalvane program could not be found: the preference file \"" + preference +
                              "\" names \"/no/such/kalvane\", which is not a program that can be run; write the "
                              "full path of kalvane on its first line"),
              std::string::npos)
        << told.error;

    // mkfifo fails on a path that exists, so the ordinary file has to go first.
    std::filesystem::remove(preference);
    ASSERT_EQ(mkfifo(preference.c_str(), 0600), 0);
    told = BridgeInShell(home, processImage);
    EXPECT_EQ(told.status, 16) << told.error;
    EXPECT_NE(told.error.find("the preference file \"" + preference + "\" names no program"), std::string::npos)
        << told.error;
    // One check at the end covers the three runs, since all of them were given the same photo.
    EXPECT_EQ(ReadFileText(photo), ReadFileText(kSamplePhoto));
}

} // namespace
