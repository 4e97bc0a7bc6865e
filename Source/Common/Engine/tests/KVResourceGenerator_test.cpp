#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScopedTestHome.h"

namespace fs = std::filesystem;

namespace {

// The shipped adjustment data must not change between builds.
TEST(KVResourceGenerator, IsDeterministic)
{
    ScopedTestHome home;
    const std::string again = home.path() + "/again";
    const std::string command = std::string("'") + KV_MAKE_RESOURCES + "' '" + again + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(KV_FILTER_RESOURCES)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), KV_FILTER_RESOURCES);
        EXPECT_EQ(ReadFileText(entry.path().string()), ReadFileText((fs::path(again) / relative).string()))
            << relative;
        ++files;
    }
    EXPECT_EQ(files, 14u);
}

TEST(KVResourceGenerator, RefusesAMissingArgument)
{
    const std::string command = std::string("'") + KV_MAKE_RESOURCES + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
