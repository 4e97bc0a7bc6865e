#include "ZarvelFileLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "ScopedTestHome.h"

namespace {

using std::chrono::milliseconds;

// flock excludes another open of the lock file even within one process,
// which is how two plug-ins in one host meet.
TEST(FileLock, SecondHolderWaitsThenGivesUp)
{
    ScopedTestHome home;
    const std::string path = home.path() + "/domain.plist.lock";
    ZarvelFileLock first;
    ASSERT_EQ(first.acquire(path, milliseconds(0)), 0);
    EXPECT_TRUE(first.held());

    ZarvelFileLock second;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second.acquire(path, milliseconds(100)), EWOULDBLOCK);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(100));
    EXPECT_FALSE(second.held());

    first.release();
    EXPECT_EQ(second.acquire(path, milliseconds(0)), 0);
    EXPECT_TRUE(second.held());
}

TEST(FileLock, MissingFolderIsAnError)
{
    ScopedTestHome home;
    ZarvelFileLock lock;
    EXPECT_EQ(lock.acquire(home.path() + "/missing/domain.plist.lock", milliseconds(0)), ENOENT);
    EXPECT_FALSE(lock.held());
}

} // namespace
