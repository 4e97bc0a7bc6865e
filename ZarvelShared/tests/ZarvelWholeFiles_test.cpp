/*
 * Tests saving and loading of whole files, and folder listings, against a real file system. The
 * central promise is that a save either replaces the file completely or leaves the old one
 * untouched with no partial file beside it, which is why tests compare the folder's entries as
 * well as the content. Reading is bounded by the caller and refuses what is not a regular file
 * before it could block. Steps that could hang, or that change limits for a whole process, run in
 * a child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
protected:
    ScopedTestHome home;
    std::string folder = home.path() + "/files";
    // Depends on folder, which depends on home, so the three declarations must keep this order.
    std::string path = folder + "/data.kvpe";

    void SetUp() override { fs::create_directories(folder); }

    // Directory order is unspecified, so compare the result directly just where at most one name
    // is expected. A leftover temporary file would show up as an extra name.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Saves in a child whose file-size limit stops the write after
    // limitBytes, as a full disk would; answers SaveToFile's result.
    bool SaveWithSizeLimit(const std::string& bytes, rlim_t limitBytes)
    {
        // A child is needed because an ordinary process cannot raise a hard limit again once it is
        // lowered; here the limit ends with the child.
        const int code = RunInChild([&] {
            // By default this signal kills the process at the limit. Ignored, it lets the write
            // fail with an error that SaveToFile has to handle.
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {limitBytes, limitBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            return SaveToFile(path, bytes.data(), bytes.size()) ? 0 : 1;
        });
        // Codes other than 0 and 1 mean the child died or could not do its work, which must not
        // pass for a refused save.
        EXPECT_TRUE(code == 0 || code == 1) << "the saving child did not exit normally: " << code;
        return code == 0;
    }
};

TEST_F(WholeFile, SaveThenLoad)
{
    // The explicit length keeps the zero byte and what follows it, proving that content is treated
    // as bytes and not as text.
    const std::string bytes("a\0b\xFF", 4);
    ASSERT_TRUE(SaveToFile(path, bytes.data(), bytes.size()));
    char* buffer = nullptr;
    size_t size = 99;
    ASSERT_TRUE(LoadFromFile(path, buffer, size));
    // The loaded buffer comes from new[] and belongs to the caller.
    const std::unique_ptr<char[]> owned(buffer);
    EXPECT_EQ(std::string(buffer, size), bytes);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"data.kvpe"}));
}

TEST_F(WholeFile, SaveReplacesAndKeepsPermissions)
{
    WriteFileText(path, "a much longer old content");
    // Narrower than what a usual umask gives a new file, so a save that created a fresh file
    // without copying the mode would be noticed.
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(SaveToFile(path, "new", 3));
    EXPECT_EQ(ReadFileText(path), "new");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(WholeFile, NewFileFollowsTheUmask)
{
    const mode_t old = umask(027);
    const bool saved = SaveToFile(path, "x", 1);
    // The umask belongs to the whole process, so it is restored before an assertion can leave the
    // test. A new file gets 0666 without the bits of 027, which is 0640.
    umask(old);
    ASSERT_TRUE(saved);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(WholeFile, InterruptedSaveKeepsTheOldFile)
{
    WriteFileText(path, "old settings");
    // 64 KiB cannot fit under a limit of 4096 bytes, so the write breaks off midway. The old text
    // survives only if the new bytes were not written over it in place.
    EXPECT_FALSE(SaveWithSizeLimit(std::string(64 * 1024, 'n'), 4096));
    EXPECT_EQ(ReadFileText(path), "old settings");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"data.kvpe"}));
}

TEST_F(WholeFile, ShortWriteLeavesNoFileBehind)
{
    // The same failure with no earlier file: even the target name must not appear.
    EXPECT_FALSE(SaveWithSizeLimit(std::string(64 * 1024, 'n'), 4096));
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(WholeFile, SaveIntoAFolderItCannotWriteFails)
{
    // Permission bits do not stop root, so the save would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    WriteFileText(path, "old");
    // The file itself stays writable; what is taken away is creating entries in its folder. The
    // save must fail there instead of falling back to overwriting the file directly.
    chmod(folder.c_str(), 0555);
    EXPECT_FALSE(SaveToFile(path, "new", 3));
    // Restored before the checks, so the folder's contents can be deleted afterwards whatever they
    // find.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadFileText(path), "old");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"data.kvpe"}));
}

TEST_F(WholeFile, SaveRefusesBadArguments)
{
    EXPECT_FALSE(SaveToFile(folder + "/none/x", "x", 1));
    EXPECT_FALSE(SaveToFile("", "x", 1));
    EXPECT_FALSE(SaveToFile(path, nullptr, 1));
    // Null is accepted when there are no bytes to write, and the result is an empty file.
    EXPECT_TRUE(SaveToFile(path, nullptr, 0));
    EXPECT_EQ(ReadFileText(path), "");
}

TEST_F(WholeFile, LoadEmptyFile)
{
    WriteFileText(path, "");
    char* buffer = nullptr;
    size_t size = 5;
    ASSERT_TRUE(LoadFromFile(path, buffer, size));
    // Correct whether an empty file yields a null pointer or a zero-length array, as delete[]
    // accepts both.
    delete[] buffer;
    EXPECT_EQ(size, 0u);
}

TEST_F(WholeFile, LoadFailuresResetTheOutValues)
{
    for (const std::string& bad : {folder + "/none", folder}) {
        char sentinel = 0;
        // Points at a local variable, so a failing load must overwrite the pointer without freeing
        // what it held.
        char* buffer = &sentinel;
        size_t size = 5;
        EXPECT_FALSE(LoadFromFile(bad, buffer, size)) << bad;
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(WholeFile, ReadKeepsToTheCallersLimits)
{
    using Status = ZarvelWholeFileStatus;
    WriteFileText(path, "12345");
    fs::create_directories(folder + "/sub");
    struct Case {
        std::string path;
        size_t minBytes, maxBytes;
        Status status;
    };
    // Both limits are inclusive: five bytes pass with 5..5, are too large for a maximum of 4 and
    // too small for a minimum of 6.
    const Case cases[] = {
        {path, 0, 5, Status::kOk},
        {path, 5, 5, Status::kOk},
        {path, 0, 4, Status::kTooLarge},
        {path, 6, 100, Status::kTooSmall},
        {folder + "/none", 0, 100, Status::kNoFile},
        {folder + "/sub", 0, 100, Status::kNotRegular},
    };
    for (const Case& c : cases) {
        // The maximum comes before the minimum here, the reverse of the fields in Case. On failure
        // the bytes stay empty, so no truncated content gets out.
        const ZarvelWholeFile file = ReadWholeFile(c.path, c.maxBytes, c.minBytes);
        EXPECT_EQ(file.status, c.status) << c.path << " " << c.minBytes << ".." << c.maxBytes;
        EXPECT_EQ(file.bytes, c.status == Status::kOk ? "12345" : "") << c.path;
    }
}

// A named pipe without a writer would block its open: it is refused by
// its kind, in a child that an alarm ends should the read ever wait.
TEST_F(WholeFile, PipesAndDevicesAreRefusedByKindWithoutWaiting)
{
    const std::string pipe = folder + "/pipe.kvpe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The link is followed, so it is reported as the pipe it leads to.
    fs::create_symlink(pipe, folder + "/link.kvpe");
    struct Case {
        std::string path;
        const char* kind;
    };
    const Case cases[] = {{pipe, "a named pipe (FIFO)"},
                          {folder + "/link.kvpe", "a named pipe (FIFO)"},
                          {"/dev/null", "a device"},
                          {folder, "a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int code = RunInChild([&] {
            // The default action of the alarm signal ends the child, which shows up below as 128 +
            // SIGALRM and tells waiting apart from a wrong answer.
            alarm(20);
            const ZarvelWholeFile file = ReadWholeFile(c.path, 100);
            return file.status == ZarvelWholeFileStatus::kNotRegular && file.kind == c.kind ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << (code == 128 + SIGALRM ? "the read waited" : "not refused by its kind");
    }
}

// Listings of files of a kind leave out what cannot be such a file;
// a listing of everything keeps it for its caller to name.
TEST_F(WholeFile, ListingsOfAKindListOnlyRegularFiles)
{
    WriteFileText(folder + "/real.kvpe", "x");
    ASSERT_EQ(mkfifo((folder + "/pipe.kvpe").c_str(), 0600), 0);
    fs::create_symlink(folder + "/pipe.kvpe", folder + "/to pipe.kvpe");
    fs::create_symlink(folder + "/real.kvpe", folder + "/to real.kvpe");
    std::vector<std::string> names;
    ASSERT_TRUE(GetFolderContents(folder, names, "kvpe", nullptr));
    std::sort(names.begin(), names.end());
    // This listing drops the extension and promises no order, hence the sort. The link to the
    // regular file counts as one; the link to the pipe does not.
    EXPECT_EQ(names, (std::vector<std::string>{"real", "to real"}));
    std::vector<std::string> paths;
    ASSERT_TRUE(GetFolderContentsFullPathsInNameOrder(folder, paths, false, "kvpe"));
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/real.kvpe", folder + "/to real.kvpe"}));
    paths.clear();
    ASSERT_TRUE(GetFolderContentsFullPathsInNameOrder(folder, paths, false, nullptr));
    // Without a kind the pipe and its link are listed too: two real entries and two links.
    EXPECT_EQ(paths.size(), 4u);
}

TEST_F(WholeFile, ReadGivesTheOpenErrorOfAnUnreadableFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WriteFileText(path, "secret");
    // With no permissions the file can still be found and seen to be regular, so the failure comes
    // from opening it and must not be reported as a missing file.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const ZarvelWholeFile file = ReadWholeFile(path, 100);
    EXPECT_EQ(file.status, ZarvelWholeFileStatus::kOpenFailed);
    EXPECT_EQ(file.error, EACCES);
}

} // namespace
