/*
 * Exercises the event log and the exception type against real files. Tests built on the EventLog
 * fixture run in a temporary home of their own, write through the ZarvelErrors functions or the
 * two macros, then read the whole log back and compare its text. Most clear the log first so that
 * the comparison covers only their own entries. The later tests check that entries stay in one
 * piece when several threads or processes append to the same file.
 */
#include "ZarvelErrors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

class EventLog : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own home and no
    // entry carries over from one test to the next.
    ScopedTestHome home;
    std::string log() const { return ReadFileText(ZarvelErrors::LogPath()); }
};

TEST_F(EventLog, LivesInTheStateFolder)
{
    EXPECT_EQ(ZarvelErrors::LogPath(), home.state() + "/zarvelSoftware/ZarvelLog.txt");
}

// A fresh account has no state folder at all: the first entry makes the
// private folder and the file that failure messages point to.
TEST_F(EventLog, TheFirstEntryOnAFreshAccountMakesThePrivateLog)
{
    ASSERT_NE(access(home.state().c_str(), F_OK), 0) << "the test home starts without a state folder";
    ZarvelErrors::LogEntry("first %d\n", 1);
    EXPECT_EQ(log(), "first 1\n");
    struct stat folder;
    ASSERT_EQ(stat(ZarvelErrors::LogFolderPath().c_str(), &folder), 0);
    // The folder must have exactly mode 0700. For the file, the mask 077 checks only that group
    // and others have no rights and leaves the owner bits open.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat file;
    ASSERT_EQ(stat(ZarvelErrors::LogPath().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 077, 0u);
    ZarvelErrors::WriteErrorLogEntry(1002, "/src/Thing.cpp", 7);
    EXPECT_EQ(log(), "first 1\nEvent (1002) on line 7 of /src/Thing.cpp: not enough memory\n");
}

// A log folder that cannot be made (its parent is a file) loses the entry
// and raises nothing.
TEST_F(EventLog, AnEntryThatCannotBeWrittenIsDroppedSilently)
{
    // The parent is made for real, so the plain file put where the log folder belongs is the only
    // obstacle. The entry must neither replace that file nor add to it.
    ASSERT_TRUE(MakeFolders(home.state(), 0700));
    WriteFileText(ZarvelErrors::LogFolderPath(), "in the way");
    ZarvelErrors::LogEntry("lost %d\n", 1);
    EXPECT_EQ(ReadFileText(ZarvelErrors::LogFolderPath()), "in the way");
    EXPECT_EQ(ZarvelErrors::ErrorLogSize(), 0);
}

TEST_F(EventLog, ClearCreatesAPrivateFolderAndAnEmptyFile)
{
    ZarvelErrors::ClearErrorLog();
    struct stat folder;
    ASSERT_EQ(stat(ZarvelErrors::LogFolderPath().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat file;
    ASSERT_EQ(stat(ZarvelErrors::LogPath().c_str(), &file), 0);
    EXPECT_EQ(file.st_size, 0);
    EXPECT_EQ(file.st_mode & 077, 0u);
}

// Each event line says in words what failed, from the one table of codes;
// a code without words says so.
TEST_F(EventLog, ErrorEntryBytesSayWhatFailed)
{
    // Path and line number are the same in each case, so the expected lines differ only in the
    // code and its words. 123456 stands for a code missing from the table, which still gets a
    // complete line.
    const std::pair<int, const char*> cases[] = {
        {1002, "Event (1002) on line 377 of /src/ZarvelShared/common/Thing.cpp: not enough memory\n"},
        {1005, "Event (1005) on line 377 of /src/ZarvelShared/common/Thing.cpp: bad argument or unsupported layout\n"},
        {-1, "Event (-1) on line 377 of /src/ZarvelShared/common/Thing.cpp: failed\n"},
        {16101, "Event (16101) on line 377 of /src/ZarvelShared/common/Thing.cpp: the document is not an RGB image "
                "of 8 or 16 bits a channel\n"},
        {123456, "Event (123456) on line 377 of /src/ZarvelShared/common/Thing.cpp: a code the system has no words "
                 "for\n"},
    };
    for (const auto& [code, line] : cases) {
        // Without this clear the log would still hold the lines of the earlier cases and the
        // comparison below would fail from the second case on.
        ZarvelErrors::ClearErrorLog();
        ZarvelErrors::WriteErrorLogEntry(code, "/src/ZarvelShared/common/Thing.cpp", 377);
        EXPECT_EQ(log(), line);
    }
}

TEST_F(EventLog, ResetWritesItsTextLiterally)
{
    ZarvelErrors::LogEntry("ignored\n");
    ZarvelErrors::ClearErrorLog();
    ZarvelErrors::LogEntry("old entry\n");
    // The text holds %s and %n to show that it is not taken as a format. Used as one, it would ask
    // for arguments that were never passed. The comparison also shows that the reset replaces the
    // old entry instead of adding to it.
    ZarvelErrors::ResetErrorLog("100% done %s %n\n");
    EXPECT_EQ(log(), "100% done %s %n\n");
}

TEST_F(EventLog, LongEntryIsCutAtTheBuffer)
{
    ZarvelErrors::ClearErrorLog();
    // The text has to be longer than kEntryBufferSize for the cut to show. What remains is one
    // character less than the buffer size, and the rest of the entry is lost, not carried into a
    // second one.
    const std::string text(5000, 'x');
    ZarvelErrors::LogEntry("%s", text.c_str());
    EXPECT_EQ(log(), std::string(ZarvelErrors::kEntryBufferSize - 1, 'x'));
}

TEST_F(EventLog, DumpOfAnEmptyLogIsOnlyTheTerminator)
{
    // A log that does not exist gives a null pointer, while an existing empty log gives an array
    // holding just the terminator. The caller owns the array and must release it with delete[],
    // which unique_ptr<char[]> does here.
    std::unique_ptr<char[]> missing(ZarvelErrors::DumpErrorLog());
    EXPECT_EQ(missing, nullptr);
    ZarvelErrors::ClearErrorLog();
    std::unique_ptr<char[]> empty(ZarvelErrors::DumpErrorLog());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    ZarvelErrors::LogEntry("abc\n");
    std::unique_ptr<char[]> one(ZarvelErrors::DumpErrorLog());
    EXPECT_STREQ(one.get(), "abc\n");
}

TEST_F(EventLog, BannerFormat)
{
    ZarvelErrors::ClearErrorLog();
    ZarvelErrors::LaunchMessage("Kalvane 3 Filter [Start] 50%", true);
    // The title's brackets are escaped because they are regex syntax, and its percent sign must
    // come through as plain text. A day below 10 may be padded with a space, hence [ \d]\d. The
    // build date puts the year before the time and the launch date puts it last.
    const std::regex banner(
        "===== Kalvane 3 Filter \\[Start\\] 50% \\(Linux64 \\d+\\.\\d+\\.\\d+, Release\\) "
        "Built [A-Z][a-z]{2} [ \\d]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d, "
        "Launched [A-Z][a-z]{2} [A-Z][a-z]{2} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n");
    EXPECT_TRUE(std::regex_match(log(), banner)) << log();
}

// The log is filled to size bytes, trim is passed to LaunchMessage, and emptied tells whether the
// old content should be gone afterwards.
struct TrimCase {
    long size;
    bool trim;
    bool emptied;
};

// EventLog already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class EventLogTrim : public EventLog, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(EventLogTrim, ClearsOnlyAboveTheThreshold)
{
    const TrimCase c = GetParam();
    ZarvelErrors::ClearErrorLog();
    WriteFileText(ZarvelErrors::LogPath(), std::string(static_cast<size_t>(c.size), 'o'));
    ASSERT_EQ(ZarvelErrors::ErrorLogSize(), c.size);
    ZarvelErrors::LaunchMessage("Test", c.trim);
    const std::string after = log();
    // The filler is all 'o', so a log that starts with ===== has lost it. A kept log must also
    // have grown by the banner, which shows that the message was appended.
    EXPECT_EQ(after.rfind("=====", 0) == 0, c.emptied);
    EXPECT_EQ(after.size() > static_cast<size_t>(c.size), !c.emptied);
}

// The limit itself is still allowed: 512000 bytes stay and 512001 are cleared. Without trim even
// 2000000 bytes stay.
INSTANTIATE_TEST_SUITE_P(Sizes, EventLogTrim,
                         ::testing::Values(TrimCase{512000, true, false}, TrimCase{512001, true, true},
                                           TrimCase{2000000, false, false}, TrimCase{1, true, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.size) + (info.param.trim ? "_trim" : "_keep");
                         });

TEST_F(EventLog, NeverFollowsALinkInPlaceOfTheLog)
{
    ZarvelErrors::ClearErrorLog();
    const std::string victim = home.path() + "/victim.txt";
    WriteFileText(victim, "precious\n");
    // The real log makes way for a link. Adding an entry through it would lengthen the victim, and
    // clearing through it would empty the victim.
    ASSERT_EQ(unlink(ZarvelErrors::LogPath().c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), ZarvelErrors::LogPath().c_str()), 0);
    ZarvelErrors::LogEntry("attack\n");
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(ReadFileText(victim), "precious\n");
    // The victim holds 9 bytes, so a size taken through the link would be 9 and not 0.
    EXPECT_EQ(ZarvelErrors::ErrorLogSize(), 0);
}

TEST(ZarvelException, WhatIsTheClassNameForEveryCode)
{
    for (int code : {0, 1001, 1006, -1, kZarvelErrPARM}) {
        const ZarvelException e(code, "file.cpp", 12);
        EXPECT_STREQ(e.what(), "ZarvelException");
        EXPECT_EQ(e.m_code, code);
        EXPECT_STREQ(e.file(), "file.cpp");
        EXPECT_EQ(e.line(), 12);
    }
}

TEST_F(EventLog, ThrowMacroLogsThenThrows)
{
    ZarvelErrors::ClearErrorLog();
    int line = 0;
    try {
        // __LINE__ + 1 is the line of the throw, so these two statements must stay next to each
        // other.
        line = __LINE__ + 1;
        ZARVEL_THROW(kZarvelInvalidState);
    } catch (const ZarvelException& e) {
        EXPECT_EQ(e.m_code, 1006);
        EXPECT_EQ(e.line(), line);
    }
    EXPECT_EQ(log(), "Event (1006) on line " + std::to_string(line) + " of " + __FILE__ +
                         ": a table is not available or an object is in an invalid state\n");
}

// A helper of the caller's own that fails through the macro.
int FailsWith(int code, int& line)
{
    // This must stay directly above the return, whose line the macro records. Both calls in the
    // next test therefore log the same line number.
    line = __LINE__ + 1;
    return ZARVEL_LOGGED(code);
}

TEST_F(EventLog, LoggedMacroNamesTheCallersFileAndLineAndYieldsTheCode)
{
    ZarvelErrors::ClearErrorLog();
    int line = 0;
    EXPECT_EQ(FailsWith(kZarvelMissingObject, line), 1003);
    EXPECT_EQ(FailsWith(-36, line), -36);
    EXPECT_EQ(log(), "Event (1003) on line " + std::to_string(line) + " of " + __FILE__ +
                         ": a required object is missing, or a read came up short\n" + "Event (-36) on line " +
                         std::to_string(line) + " of " + __FILE__ + ": input/output error\n");
}

TEST_F(EventLog, LoggedMacroLeavesSuccessUnlogged)
{
    ZarvelErrors::ClearErrorLog();
    int line = 0;
    // Code 0 passes through the macro unchanged and leaves no entry, so a result can be returned
    // through it without first testing for failure.
    EXPECT_EQ(FailsWith(0, line), 0);
    EXPECT_EQ(log(), "");
}

// Every line must come out whole whatever interleaving the writers get.
void ExpectWholeLines(const std::string& text, int writers, int perWriter)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<int> counts(static_cast<size_t>(writers), 0);
    // The entry must match from end to end with exactly 200 dots, so a line that was cut, or mixed
    // with another, fails. The captured writer number selects the counter, which reveals entries
    // that were lost or doubled.
    const std::regex whole("writer (\\d+) entry \\d+ [.]{200}");
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        ++counts[static_cast<size_t>(std::stoi(match[1]))];
    }
    for (int count : counts)
        EXPECT_EQ(count, perWriter);
}

void WriteEntries(int writer, int count)
{
    const std::string padding(200, '.');
    for (int i = 0; i < count; ++i)
        ZarvelErrors::LogEntry("writer %d entry %d %s\n", writer, i, padding.c_str());
}

TEST_F(EventLog, ConcurrentThreadsWriteWholeEntries)
{
    ZarvelErrors::ClearErrorLog();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(WriteEntries, t, 300);
    // The log may be read only after all threads have finished. It then has to hold 4 * 300 = 1200
    // lines.
    for (auto& t : threads)
        t.join();
    ExpectWholeLines(log(), 4, 300);
}

TEST_F(EventLog, TwoProcessesWriteWholeEntries)
{
    ZarvelErrors::ClearErrorLog();
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WriteEntries(writer, 1000);
            // _exit ends the child without running the exit handlers or flushing the stdio buffers
            // it inherited from the test program. A plain return would let the child go on running
            // tests.
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectWholeLines(log(), 2, 1000);
}

} // namespace
