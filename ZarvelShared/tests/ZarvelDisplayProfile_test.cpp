// Where the preview's display profile comes from: this run's file, the
// preference, a real X server's root window, sRGB; and that the choice
// reaches the preview's colour transform.

#include "ZarvelDisplayProfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KVPreferences.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelICCLookupTable.h"
#include "support/TestProfiles.h"

// Last: Xlib's macros would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using test_profiles::Space;

// A virtual X server of the test's own, its display in DISPLAY while it
// lives (the one before is put back).
class ScopedXServer {
public:
    // Starts Xvfb in a child process and lets it pick a free display, whose number comes back
    // through a pipe. If any step fails, m_display stays empty and Running() tells so.
    ScopedXServer()
    {
        if (const char* display = std::getenv("DISPLAY"))
            m_saved = display;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The child only writes. Its write end stays open across exec, and Xvfb is given the
            // descriptor's number as text.
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: the root window keeps its properties when the
            // client that set them leaves.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit ends the child without running the exit handlers
            // or flushing the buffers it shares by copy with the test program.
            _exit(127);
        }
        // The parent must close its own write end. Otherwise the read below would never see the
        // end of the pipe if Xvfb failed to start, and the test would hang.
        close(fds[1]);
        // Xvfb writes its display number once it takes clients.
        std::string number;
        char c = 0;
        // Stops at the newline or when the pipe closes. The digits 99 become the display ":99".
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) {
            m_display = ":" + number;
            setenv("DISPLAY", m_display.c_str(), 1);
        }
    }
    ~ScopedXServer()
    {
        // m_pid is -1 when the pipe or the fork failed, and kill with -1 would signal every
        // process the user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Waits until the server is gone, which also keeps it from staying behind as a zombie.
            waitpid(m_pid, nullptr, 0);
        }
        if (m_saved.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_saved.c_str(), 1);
    }
    // A copy would stop the same server and restore DISPLAY a second time.
    ScopedXServer(const ScopedXServer&) = delete;
    ScopedXServer& operator=(const ScopedXServer&) = delete;

    bool Running() const { return !m_display.empty(); }

    // Publishes bytes as the root window's _ICC_PROFILE, as a colour
    // manager of the desktop does.
    bool PublishProfile(const std::vector<uint8_t>& bytes) const
    {
        Display* display = XOpenDisplay(m_display.c_str());
        if (display == nullptr)
            return false;
        // False lets the server create the atom if no client has named it yet.
        const Atom atom = XInternAtom(display, "_ICC_PROFILE", False);
        // The format is 8 bits, so the length is counted in bytes. Replace mode drops a profile
        // published earlier.
        XChangeProperty(display, DefaultRootWindow(display), atom, XA_CARDINAL, 8, PropModeReplace, bytes.data(),
                        static_cast<int>(bytes.size()));
        // Waits until the server has handled the request, so the property is in place when this
        // returns.
        XSync(display, False);
        XCloseDisplay(display);
        return true;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_saved;
};

class DisplayProfileChoice : public ::testing::Test {
protected:
    // Takes DISPLAY away, so that the profile of the desktop running the tests cannot decide a
    // result. Tests that need a server start their own.
    void SetUp() override
    {
        if (const char* display = std::getenv("DISPLAY"))
            m_saved = display;
        unsetenv("DISPLAY");
    }
    // Runs after the test body, so a ScopedXServer made there has already put back its own state.
    // The profile path is static and has to be cleared for the next test.
    void TearDown() override
    {
        ZarvelDisplayProfile::SetProfilePath("");
        if (!m_saved.empty())
            setenv("DISPLAY", m_saved.c_str(), 1);
    }
    // The bytes are copied by range, so zeros inside a profile do not end the text early.
    std::string WriteProfile(const char* name, Space space) const
    {
        const std::vector<uint8_t> bytes = test_profiles::Bytes(space);
        const std::string path = home.path() + "/" + name;
        WriteFileText(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    // The preferences object ends with this function, so the value is synchronised before it goes.
    // An ASSERT needs a function returning void, hence no result.
    static void SetPreference(const std::string& path)
    {
        KVPreferences preferences;
        ASSERT_EQ(preferences.putString(KVPreferences::kDisplayProfile, path), 0);
        ASSERT_EQ(preferences.synchronize(), 0);
    }

    ScopedTestHome home;
    std::string m_saved;
};

TEST_F(DisplayProfileChoice, ThisRunsFileThePreferenceOrSRGB)
{
    const std::string wide = WriteProfile("wide.icc", Space::kProPhotoLike);
    const std::string adobe = WriteProfile("adobe.icc", Space::kAdobeLike);
    struct Case {
        const char* name;
        std::string runPath, preference;
        std::vector<uint8_t> bytes;
        ZarvelDisplayProfile::Source source;
    };
    const Case cases[] = {
        {"nothing chosen", "", "", {}, ZarvelDisplayProfile::Source::kSRGB},
        {"the preference", "", wide, test_profiles::Bytes(Space::kProPhotoLike), ZarvelDisplayProfile::Source::kFile},
        {"this run's file over the preference", adobe, wide, test_profiles::Bytes(Space::kAdobeLike),
         ZarvelDisplayProfile::Source::kFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both choices are set in each round, as the preference and the run's path would otherwise
        // carry over from the round before.
        SetPreference(c.preference);
        ZarvelDisplayProfile::SetProfilePath(c.runPath);
        // Starts at a value none of the cases expects, so a call that left it unwritten would
        // fail.
        ZarvelDisplayProfile::Source source = ZarvelDisplayProfile::Source::kX11;
        // For sRGB no bytes are returned; the empty vector stands for it.
        EXPECT_EQ(ZarvelDisplayProfile::Bytes(&source), c.bytes);
        EXPECT_EQ(source, c.source);
    }
}

TEST_F(DisplayProfileChoice, TheChosenProfileReachesThePreviewsTransform)
{
    const std::vector<uint8_t> image = test_profiles::Bytes(Space::kAdobeLike);
    std::vector<uint8_t> forSRGB;
    std::vector<uint8_t> forWide;
    // The two reference tables name the display profile outright. The calls further down leave it
    // out, so that Generate has to find the chosen one itself.
    ASSERT_EQ(ZarvelICCLookupTable::Generate(image.data(), image.size(), {}, 8, forSRGB), 0);
    ASSERT_EQ(ZarvelICCLookupTable::Generate(image.data(), image.size(), test_profiles::Bytes(Space::kProPhotoLike), 8,
                                             forWide),
              0);
    // If the two tables were equal, the comparisons below could not tell which profile was used.
    ASSERT_NE(forSRGB, forWide);
    const std::string wide = WriteProfile("wide.icc", Space::kProPhotoLike);
    std::vector<uint8_t> table;

    SetPreference(wide);
    ASSERT_EQ(ZarvelICCLookupTable::Generate(image.data(), image.size(), 8, table), 0);
    EXPECT_EQ(table, forWide) << "the preference";

    // Taking the preference away must change the very next table, so the choice may not be kept
    // from an earlier call.
    SetPreference("");
    ASSERT_EQ(ZarvelICCLookupTable::Generate(image.data(), image.size(), 8, table), 0);
    EXPECT_EQ(table, forSRGB);

    // The preference is still empty here, so the wide table can come only from this path.
    ZarvelDisplayProfile::SetProfilePath(wide);
    ASSERT_EQ(ZarvelICCLookupTable::Generate(image.data(), image.size(), 8, table), 0);
    EXPECT_EQ(table, forWide) << "this run's file";
}

TEST_F(DisplayProfileChoice, TheRootWindowsProfileOfARealXServer)
{
    // Sets DISPLAY after SetUp removed it, so the lookups below reach this server.
    ScopedXServer server;
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    // Set to a source that is not expected, so the check below proves it was written.
    ZarvelDisplayProfile::Source source = ZarvelDisplayProfile::Source::kFile;
    EXPECT_TRUE(ZarvelDisplayProfile::Bytes(&source).empty()) << "no profile published yet";
    EXPECT_EQ(source, ZarvelDisplayProfile::Source::kSRGB);

    const std::vector<uint8_t> published = test_profiles::Bytes(Space::kProPhotoLike);
    ASSERT_TRUE(server.PublishProfile(published));
    // The bytes are read from the server directly, then through the full order of choice.
    EXPECT_EQ(ZarvelDisplayProfile::FromX11(), published);
    EXPECT_EQ(ZarvelDisplayProfile::Bytes(&source), published);
    EXPECT_EQ(source, ZarvelDisplayProfile::Source::kX11);

    // A chosen file comes before the desktop's.
    ZarvelDisplayProfile::SetProfilePath(WriteProfile("adobe.icc", Space::kAdobeLike));
    EXPECT_EQ(ZarvelDisplayProfile::Bytes(&source), test_profiles::Bytes(Space::kAdobeLike));
    EXPECT_EQ(source, ZarvelDisplayProfile::Source::kFile);
}

TEST_F(DisplayProfileChoice, AnUnreadableChosenProfileIsNamedAndSRGBIsUsed)
{
    // Even with a desktop profile at hand: the user asked for the file.
    ScopedXServer server;
    ASSERT_TRUE(server.Running());
    ASSERT_TRUE(server.PublishProfile(test_profiles::Bytes(Space::kProPhotoLike)));
    const std::string junk = home.path() + "/junk.icc";
    // These 13 bytes are readable as a file but cannot be a profile, unlike the other case, where
    // there is no file at all.
    WriteFileText(junk, "not a profile");
    struct Case {
        const char* name;
        std::string runPath, preference;
    };
    const Case cases[] = {
        {"this run's file is missing", home.path() + "/missing.icc", ""},
        {"the preference's file is too short to be a profile", "", junk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPreference(c.preference);
        ZarvelDisplayProfile::SetProfilePath(c.runPath);
        // The run's file comes before the preference, so it is the one the message must name when
        // it is set.
        const std::string named = c.runPath.empty() ? c.preference : c.runPath;
        std::string message;
        EXPECT_FALSE(ZarvelDisplayProfile::CheckChosenFile(message));
        EXPECT_EQ(message, "the display profile \"" + named + "\" cannot be read; the preview uses sRGB");
        // Cleared after CheckChosenFile, so the entry looked for below must be written by Bytes in
        // this round.
        ZarvelErrors::ClearErrorLog();
        ZarvelDisplayProfile::Source source = ZarvelDisplayProfile::Source::kFile;
        // The server still offers a valid profile, yet the result is sRGB: a chosen file that
        // fails does not fall back to the desktop's.
        EXPECT_TRUE(ZarvelDisplayProfile::Bytes(&source).empty());
        EXPECT_EQ(source, ZarvelDisplayProfile::Source::kSRGB);
        EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find(named), std::string::npos);
    }
    // With neither choice set there is no file to check, and that counts as success.
    SetPreference("");
    ZarvelDisplayProfile::SetProfilePath("");
    // Filled beforehand to show that a successful check clears the message.
    std::string message = "stale";
    EXPECT_TRUE(ZarvelDisplayProfile::CheckChosenFile(message));
    EXPECT_TRUE(message.empty());
}

} // namespace
