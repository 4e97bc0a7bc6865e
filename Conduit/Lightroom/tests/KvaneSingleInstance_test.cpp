#include "KvaneSingleInstance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>

#include "KvaneBridgePlatform.h"
#include "KvaneOtherUser.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

TEST(KvaneSingleInstance, AFrontRequestIsTakenOnceAndTheProcessRunsOn)
{
    ScopedTestHome home;
    ASSERT_EQ(KvaneSingleInstance::Enforce(home.path() + "/first.lock"), 0);
    EXPECT_FALSE(KvaneSingleInstance::TakeFrontRequest());
    ASSERT_EQ(raise(SIGUSR1), 0); // as a later copy asks
    EXPECT_TRUE(KvaneSingleInstance::TakeFrontRequest());
    EXPECT_FALSE(KvaneSingleInstance::TakeFrontRequest());
}

TEST(KvaneSingleInstance, ALockFileThatCannotBeOpenedIsAFailureNotAPass)
{
    ScopedTestHome home;
    EXPECT_EQ(KvaneSingleInstance::Enforce(home.path() + "/no/folder/x.lock"), 1016);
    EXPECT_EQ(KvaneSingleInstance::Enforce(""), 1016);
}

// A home whose folders the other user may reach, with a shared temporary
// folder in it as /tmp is.
struct SharedTemporaryFolder {
    SharedTemporaryFolder()
    {
        chmod(home.path().c_str(), 0755);
        mkdir(shared.c_str(), 0777);
        chmod(shared.c_str(), 01777);
    }
    ScopedTestHome home;
    std::string shared = home.path() + "/tmp";
};

struct LockPlaceCase {
    const char* label;
    const char* runtime; // XDG_RUNTIME_DIR below the home; null: unset
    // How the runtime folder is made: 'p' private, 'o' open to all, 'n'
    // nobody's, 'l' a link to a private folder, '-' not at all.
    char runtimeKind;
    bool tmpFolderTaken;  // nobody made "kvane-0" in the shared folder first
    const char* expected; // the lock's folder below the home
};

void PrintTo(const LockPlaceCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneLockPlace : public ::testing::TestWithParam<LockPlaceCase> {};

TEST_P(KvaneLockPlace, TheLockLivesInAFolderOnlyTheUserOwns)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "playing another user needs root";
    const LockPlaceCase& c = GetParam();
    SharedTemporaryFolder folders;
    const std::string home = folders.home.path();
    ScopedEnvironment environment;
    environment.Set("TMPDIR", folders.shared);
    const std::string runtime = c.runtime != nullptr && c.runtime[0] == '/' ? home + c.runtime : "";
    switch (c.runtimeKind) {
    case 'p':
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        break;
    case 'o':
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(chmod(runtime.c_str(), 0777), 0);
        break;
    case 'n':
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(chown(runtime.c_str(), kNobody, kNobody), 0);
        break;
    case 'l':
        ASSERT_EQ(mkdir((home + "/private").c_str(), 0700), 0);
        ASSERT_EQ(symlink((home + "/private").c_str(), runtime.c_str()), 0);
        break;
    default:
        break;
    }
    environment.Set("XDG_RUNTIME_DIR", c.runtime == nullptr ? "" : c.runtime[0] == '/' ? runtime : c.runtime);
    if (c.runtime == nullptr)
        unsetenv("XDG_RUNTIME_DIR"); // the environment puts it back all the same
    const std::string taken = folders.shared + "/kvane-" + std::to_string(getuid());
    if (c.tmpFolderTaken) {
        ASSERT_EQ(mkdir(taken.c_str(), 0777), 0);
        ASSERT_EQ(chmod(taken.c_str(), 0777), 0);
        ASSERT_EQ(chown(taken.c_str(), kNobody, kNobody), 0);
    }

    const std::string path = KvaneSingleInstance::LockPath();
    EXPECT_EQ(path, home + c.expected + "/KvanePalette.lock");
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_mode & 077, 0u);
    if (c.tmpFolderTaken) {
        ASSERT_EQ(lstat(taken.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody) << "another user's folder was taken over";
    }
}

INSTANTIATE_TEST_SUITE_P(
    KvaneSingleInstance, KvaneLockPlace,
    ::testing::Values(LockPlaceCase{"PrivateRuntimeFolder", "/run", 'p', false, "/run"},
                      LockPlaceCase{"NoRuntimeFolder", nullptr, '-', false, "/tmp/kvane-0"},
                      LockPlaceCase{"RelativeRuntimeFolder", "relative", '-', false, "/tmp/kvane-0"},
                      LockPlaceCase{"RuntimeFolderOpenToAll", "/run", 'o', false, "/tmp/kvane-0"},
                      LockPlaceCase{"RuntimeFolderOfAnotherUser", "/run", 'n', false, "/tmp/kvane-0"},
                      LockPlaceCase{"RuntimeFolderThroughALink", "/run", 'l', false, "/tmp/kvane-0"},
                      LockPlaceCase{"TemporaryFolderTakenByAnotherUser", nullptr, '-', true, "/state/zarvelSoftware"}),
    [](const ::testing::TestParamInfo<LockPlaceCase>& info) { return std::string(info.param.label); });

struct ForeignLockCase {
    const char* label;
    uid_t lockOwner;   // who made and holds the lock file
    uid_t victimOwner; // whose process the file names
    int status;
    bool signalled;
};

void PrintTo(const ForeignLockCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneForeignLock : public ::testing::TestWithParam<ForeignLockCase> {};

// The trial: a lock held by someone, naming a process of someone. Only a
// lock file of the user's own naming a process of the user's own is a copy
// to ask to the front.
TEST_P(KvaneForeignLock, OnlyTheUsersOwnCopyIsAskedToTheFront)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "playing another user needs root";
    const ForeignLockCase& c = GetParam();
    SharedTemporaryFolder folders;
    if (!OthersCanPassTo(folders.home.path()))
        GTEST_SKIP() << "the temporary folder is closed to other users";
    const std::string lock = folders.shared + "/KvanePalette-0.lock";
    KvaneTestProcess victim(c.victimOwner);
    ASSERT_TRUE(victim.Ready());
    // Made before the fork: the holder only makes system calls.
    const std::string victimPid = std::to_string(victim.Pid()) + "\n";
    KvaneTestProcess holder(c.lockOwner, [&] {
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        return fd >= 0 && flock(fd, LOCK_EX) == 0 &&
               write(fd, victimPid.data(), victimPid.size()) == static_cast<ssize_t>(victimPid.size());
    });
    ASSERT_TRUE(holder.Ready());

    EXPECT_EQ(KvaneSingleInstance::Enforce(lock), c.status);
    EXPECT_EQ(victim.EndingSignal(), c.signalled ? SIGUSR1 : SIGTERM);
    EXPECT_EQ(holder.EndingSignal(), SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    KvaneSingleInstance, KvaneForeignLock,
    ::testing::Values(ForeignLockCase{"OwnLockOwnProcess", 0, 0, KvaneBridgePlatform::kAnotherCopyRuns, true},
                      ForeignLockCase{"AnotherUsersLockNamingOwnProcess", kNobody, 0, 1016, false},
                      ForeignLockCase{"OwnLockNamingAnotherUsersProcess", 0, kNobody,
                                      KvaneBridgePlatform::kAnotherCopyRuns, false}),
    [](const ::testing::TestParamInfo<ForeignLockCase>& info) { return std::string(info.param.label); });

} // namespace
