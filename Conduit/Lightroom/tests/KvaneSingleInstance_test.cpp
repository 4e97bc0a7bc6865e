#include "KvaneSingleInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "KvaneBridgePlatform.h"
#include "ScopedTestHome.h"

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
}

TEST(KvaneSingleInstance, TheLockLivesInTheRuntimeFolder)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(KvaneSingleInstance::LockPath(), "/run/user/4242/KvanePalette.lock");
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(KvaneSingleInstance::LockPath().rfind("/tmp/KvanePalette-", 0), 0u);
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
