/*
 * Checks the bridge's file helpers against real files. Tests that touch the disk build what they
 * need under a ScopedTestHome of their own, so none depends on what another left behind. Failure
 * answers are checked beside the successes, along with what a failed call leaves in place.
 */
#include "KvaneBridgeFileUtils.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <cstdio>

#include <string>

#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

void SetModTime(const std::string& path, time_t seconds)
{
    // The first value is the access time, the second the modification time. A failed assertion
    // here leaves only this helper, not the test that called it.
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

TEST(KvaneBridgeFileUtils, TheMakersFolderIsMadeOnceAndAnsweredEveryTime)
{
    ScopedTestHome home;
    std::string first, second;
    EXPECT_EQ(GetBaseApplicationSupportFolderPath(first), 0);
    EXPECT_EQ(first, home.data() + "/Zarvel Software");
    EXPECT_NE(FileExists(first) & kZarvelFileIsFolder, 0);
    // The folder exists by now, and that must count as success too.
    EXPECT_EQ(GetBaseApplicationSupportFolderPath(second), 0);
    EXPECT_EQ(second, first);
    // A file where the folder should be: no folder, a failure.
    ASSERT_EQ(rmdir(first.c_str()), 0);
    // rmdir above works only on an empty folder, so the name is free for a plain file to take.
    std::FILE* blocker = std::fopen(first.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    std::string third;
    EXPECT_EQ(GetBaseApplicationSupportFolderPath(third), -1);
    // The path is filled in even when the call fails.
    EXPECT_EQ(third, first);
}

TEST(KvaneBridgeFileUtils, TheFileNameIsWhatFollowsTheLastSeparator)
{
    std::string name;
    GetFileNameFromFullPath("/a/b/c.kvpe", name, '/');
    EXPECT_EQ(name, "c.kvpe");
    GetFileNameFromFullPath("plain", name, '/');
    EXPECT_EQ(name, "plain");
    // The separator is the caller's choice, so a colon path is cut by the same rule.
    GetFileNameFromFullPath("Disk:Folder:File", name, ':');
    EXPECT_EQ(name, "File");
}

TEST(KvaneBridgeFileUtils, TheNewestTimeTwoLevelsDownIsTheFoldersTime)
{
    ScopedTestHome home;
    const std::string top = home.path() + "/top";
    ASSERT_TRUE(MakeFolders(top + "/one/two", 0755));
    WriteFileText(top + "/a.kvpe", "a");
    WriteFileText(top + "/one/two/deep.kvpe", "d");
    WriteFileText(top + "/.hidden", "h");
    SetModTime(top + "/a.kvpe", 2000);
    SetModTime(top + "/one/two/deep.kvpe", 9000);
    SetModTime(top + "/.hidden", 99000); // not listed, so not counted
    // Set last, because creating an entry stamps its folder with the current time, which would
    // beat the 9000 expected below.
    for (const char* folder : {"/one/two", "/one", ""})
        SetModTime(top + folder, 1000);
    // The largest of 1000, 2000 and 9000 wins, and it comes from the deepest file.
    EXPECT_EQ(GetContentsModTime(top), 9000);
    EXPECT_EQ(GetContentsModTime(top + "/missing"), 0);
}

TEST(KvaneBridgeFileUtils, ACopyReplacesAFileOfTheSameNameWhole)
{
    ScopedTestHome home;
    const std::string source = home.path() + "/source.kvpe";
    const std::string destination = home.path() + "/out/copy.kvpe";
    ASSERT_TRUE(MakeFolders(home.path() + "/out", 0755));
    WriteFileText(source, "new contents");
    // Longer than the new text, so a copy that wrote over it without cutting it short would leave
    // a tail behind.
    WriteFileText(destination, "old contents that were longer");
    EXPECT_EQ(CopyFile(source, destination), 0);
    EXPECT_EQ(ReadFileText(destination), "new contents");
    // No temporary file may stay beside the finished copy.
    EXPECT_EQ(FileExists(home.path() + "/out/.copy.kvpe.copying"), 0);
    EXPECT_EQ(CopyFile(home.path() + "/none", destination), -1);
    EXPECT_EQ(CopyFile(source, home.path() + "/no/folder/x"), -1);
    // Neither failed copy has harmed the earlier result.
    EXPECT_EQ(ReadFileText(destination), "new contents");
}

TEST(KvaneBridgeFileUtils, RenameRemoveAndDeleteAnswerAsTheSystemDoes)
{
    ScopedTestHome home;
    const std::string file = home.path() + "/f";
    WriteFileText(file, "x");
    EXPECT_EQ(RenameFile(file, file + "2"), 0);
    // The first rename took the file away, so its old name can no longer be renamed.
    EXPECT_EQ(RenameFile(file, file + "3"), -1);
    EXPECT_EQ(RemoveFile(file + "2"), 0);
    EXPECT_EQ(RemoveFile(file + "2"), -1);
    ASSERT_TRUE(MakeFolders(home.path() + "/gone/inner", 0755));
    // A file inside a nested folder shows that the deletion goes all the way down.
    WriteFileText(home.path() + "/gone/inner/f", "x");
    EXPECT_TRUE(DeleteFolder(home.path() + "/gone"));
    EXPECT_EQ(FileExists(home.path() + "/gone"), 0);
}

} // namespace
