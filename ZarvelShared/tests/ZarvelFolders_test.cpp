/*
 * Checks where the folder functions place data, settings, logs, presets and plug-ins, and which of
 * those folders they create. Each test works below a temporary home, so results are compared with
 * paths under it. Looking up a special folder or the host's settings folder only computes a path,
 * while the product functions also make the folder. The tests also pin what happens to the
 * caller's string on failure, which differs between the functions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"
#include "support/TestBundle.h"

namespace {

namespace fs = std::filesystem;

struct SpecialCase {
    int32_t type;
    const char* below;  // below the test home
};

class SpecialFolder : public ::testing::TestWithParam<SpecialCase> {
protected:
    ScopedTestHome home;
};

TEST_P(SpecialFolder, LivesInItsXdgFolder)
{
    std::string path = "unchanged";
    // The path replaces what the string held before. The last argument only decides whether a
    // slash is added at the end.
    ASSERT_TRUE(GetSpecialFolderPath(path, GetParam().type, false));
    EXPECT_EQ(path, home.path() + GetParam().below);
    ASSERT_TRUE(GetSpecialFolderPath(path, GetParam().type, true));
    EXPECT_EQ(path, home.path() + GetParam().below + "/");
    EXPECT_EQ(SpecialFolderPath(GetParam().type), home.path() + GetParam().below);
    EXPECT_FALSE(fs::exists(path));  // never created
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialFolder,
                         ::testing::Values(SpecialCase{kZarvelApplicationSupportFolder, "/data"},
                                           SpecialCase{kZarvelUserApplicationSupportFolder, "/data"},
                                           SpecialCase{kZarvelPreferencesFolder, "/config"},
                                           SpecialCase{kZarvelLogsFolder, "/state"}));

TEST(SpecialFolderOther, DesktopAndUnknownTypes)
{
    ScopedTestHome home;
    fs::create_directories(home.config());
    // The desktop is read from this settings file in the config folder, not built from a fixed
    // name below the home.
    WriteFileText(home.config() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/somewhere/Desk\"\n");
    std::string path;
    ASSERT_TRUE(GetSpecialFolderPath(path, kZarvelDesktopFolder, false));
    EXPECT_EQ(path, "/somewhere/Desk");
    path = "unchanged";
    EXPECT_FALSE(GetSpecialFolderPath(path, ZarvelFourCC("zzzz"), true));
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(SpecialFolderPath(kZarvelDesktopFolder), "/somewhere/Desk");
    // SpecialFolderPath has no separate success result, so an unknown type shows up as an empty
    // string. GetSpecialFolderPath returns false instead and leaves its argument alone.
    EXPECT_EQ(SpecialFolderPath(ZarvelFourCC("zzzz")), "");
}

TEST(MakeFolders, MakesEveryMissingLevelAndRefusesRelativePaths)
{
    ScopedTestHome home;
    const std::string deep = home.path() + "/made/a/b";
    ASSERT_TRUE(MakeFolders(deep, 0700));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(MakeFolders(deep, 0700));  // already there
    WriteFileText(home.path() + "/made/file", "x");
    // Something already there counts as success only if it is a folder.
    EXPECT_FALSE(MakeFolders(home.path() + "/made/file", 0700));
    EXPECT_FALSE(MakeFolders("relative/path", 0700));
}

// The four product functions share one signature, so a pointer to each lets the same tests run
// over all of them.
struct ProductCase {
    int (*function)(std::string&);
    const char* below;
};

class ProductFolder : public ::testing::TestWithParam<ProductCase> {
protected:
    ScopedTestHome home;
};

TEST_P(ProductFolder, CreatedWithEachLevel)
{
    std::string path;
    EXPECT_EQ(GetParam().function(path), 0);
    EXPECT_EQ(path, home.path() + GetParam().below);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The second call finds it there: the folder is there, so it answers 0.
    std::string again;
    EXPECT_EQ(GetParam().function(again), 0);
    EXPECT_EQ(again, path);
}

TEST_P(ProductFolder, AFileInItsPlaceIsAFailureWithTheWholePath)
{
    std::string path;
    ASSERT_EQ(GetParam().function(path), 0);
    // rmdir removes only an empty folder. That works here because the home is new and the call
    // above has put nothing inside the last level.
    ASSERT_EQ(rmdir(path.c_str()), 0);
    std::FILE* blocker = std::fopen(path.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    std::string again;
    EXPECT_EQ(GetParam().function(again), -1);
    // The path is filled in even when the call fails, so callers must test the result and not
    // whether the string is empty.
    EXPECT_EQ(again, path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductFolder,
    ::testing::Values(ProductCase{GetApplicationSupportFolderPath, "/data/Zarvel Software/Kalvane 3"},
                      ProductCase{GetPreferencesFolderPath, "/config/Zarvel Software/Kalvane 3"},
                      ProductCase{GetStackPresetFolderPath, "/data/Zarvel Software/Kalvane 3/Presets"},
                      ProductCase{GetBatchPresetFolderPath, "/data/Zarvel Software/Kalvane 3/Batch Presets"}));

TEST(ProductFolderModes, LevelsAre0755AndANewBaseIsPrivate)
{
    ScopedTestHome home;
    // The umask is cleared so that the modes seen below are the ones the code asked for. Under a
    // common mask of 022, a request for 0777 would also show up as 0755. The mask applies to the
    // whole process, so it is put back before the first check.
    const mode_t old = umask(0);
    std::string path;
    const int result = GetStackPresetFolderPath(path);
    umask(old);
    EXPECT_EQ(result, 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // The data folder did not exist either and was made on the way. As the base it gets 0700,
    // while the product level below it gets 0755.
    ASSERT_EQ(stat(home.data().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

struct HostCase {
    int packedVersion;
    const char* name;  // empty when refused
};

class HostSettingsFolder : public ::testing::TestWithParam<HostCase> {
protected:
    ScopedTestHome home;
};

TEST_P(HostSettingsFolder, Name)
{
    std::string path = "unchanged";
    const bool found = GetPhotoshopSettingsFolder(path, GetParam().packedVersion);
    if (GetParam().name[0] == '\0') {
        EXPECT_FALSE(found);
        EXPECT_EQ(path, "unchanged");
    } else {
        EXPECT_TRUE(found);
        EXPECT_EQ(path, home.config() + "/" + GetParam().name);
        EXPECT_FALSE(fs::exists(path));
    }
}

// The high byte minus 7 gives the digit after CS, and the low byte is ignored: 0x0B is 11, so CS4,
// and both 0x0C00 and 0x0C01 give CS5. Only results from 0 to 9 are accepted. 0x1100 would give 10
// and is refused.
INSTANTIATE_TEST_SUITE_P(Cases, HostSettingsFolder,
                         ::testing::Values(HostCase{0x0B00, "Adobe Photoshop CS4 Settings"},
                                           HostCase{0x0C00, "Adobe Photoshop CS5 Settings"},
                                           HostCase{0x0C01, "Adobe Photoshop CS5 Settings"},
                                           HostCase{0x0700, "Adobe Photoshop CS0 Settings"},
                                           HostCase{0x1000, "Adobe Photoshop CS9 Settings"},
                                           HostCase{0x0600, ""},  // would name "CS/"
                                           HostCase{0x1100, ""}));

TEST(PluginFolder, FolderThatHoldsTheBundle)
{
    // The anchor is an address inside the loaded bundle, and it is what tells the function which
    // module to locate.
    const void* anchor = LoadTestBundle();
    ASSERT_NE(anchor, nullptr);
    std::string path = "prefix:";
    ASSERT_TRUE(GetPluginFolderPath(path, anchor));
    // Here the folder is added to the end of the string, unlike GetSpecialFolderPath, which
    // replaces the content. Callers need to start with an empty string to get the bare path.
    EXPECT_EQ(path, "prefix:" + fs::path(TestBundlePath()).parent_path().string());
}

TEST(PluginFolder, ModuleOutsideAPluginHasNone)
{
    // The test program holds this code and lies in no .plugin folder.
    static const int local = 0;
    std::string path = "unchanged";
    EXPECT_FALSE(GetPluginFolderPath(path, &local));
    EXPECT_EQ(path, "unchanged");
}

} // namespace
