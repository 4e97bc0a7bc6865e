/*
 * Checks the path and file helpers: joining and splitting paths, listing folders, comparing names,
 * testing for existence, deleting trees, converting text and opening files. The pure string
 * functions run from tables of cases, while the rest work on a small tree that the Folder fixture
 * builds below a temporary home. Listings promise no order between entries unless the name-order
 * variant is used, so most results are sorted before they are compared.
 */
#include "ZarvelFileUtils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

namespace fs = std::filesystem;

struct PathCase {
    std::string path, component, result;
};

class AppendComponent : public ::testing::TestWithParam<PathCase> {};

TEST_P(AppendComponent, Result)
{
    std::string path = GetParam().path;
    AppendPathComponent(path, GetParam().component);
    EXPECT_EQ(path, GetParam().result);
}

// A slash is put in only when the path is not empty and does not already end in one. An empty path
// therefore stays relative ("b", not "/b"), and a doubled slash is kept as it is.
INSTANTIATE_TEST_SUITE_P(Cases, AppendComponent,
                         ::testing::Values(PathCase{"a/", "b", "a/b"}, PathCase{"a", "b", "a/b"},
                                           PathCase{"", "b", "b"}, PathCase{"/", "b", "/b"},
                                           PathCase{"a//", "b", "a//b"}));

struct RemoveCase {
    std::string path, result;
};

class RemoveComponent : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveComponent, Result)
{
    std::string path = GetParam().path;
    RemoveLastPathComponent(path);
    EXPECT_EQ(path, GetParam().result);
}

// A slash at the end belongs to the last component, so "/x/y/" and "/x/y" both become "/x/". The
// result keeps its own closing slash, and a path with nothing left before the component becomes
// empty.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveComponent,
                         ::testing::Values(RemoveCase{"/x/y/", "/x/"}, RemoveCase{"/x/y", "/x/"},
                                           RemoveCase{"name", ""}, RemoveCase{"/x", "/"}, RemoveCase{"/", ""},
                                           RemoveCase{"", ""}));

TEST(FileName, AfterTheLastSlash)
{
    std::string name;
    GetFileNameFromFullPath("/a/b/c.kvpe", name);
    EXPECT_EQ(name, "c.kvpe");
    // The same string is used again on purpose: the name replaces the old content, and a path that
    // ends in a slash empties it.
    GetFileNameFromFullPath("plain", name);
    EXPECT_EQ(name, "plain");
    GetFileNameFromFullPath("/a/", name);
    EXPECT_EQ(name, "");
}

class Folder : public ::testing::Test {
protected:
    ScopedTestHome home;
    // Members are initialized in the order they are declared, so home has to stand above root,
    // which is built from its path.
    std::string root = home.path() + "/root";

    void SetUp() override { fs::create_directories(root); }
    // Parent folders are made as needed, so "A/B/b1.kvpe" builds both levels and tests can name
    // nested files directly.
    void File(const std::string& relative, const std::string& text = "x")
    {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        WriteFileText(root + "/" + relative, text);
    }
    static std::vector<std::string> Sorted(std::vector<std::string> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
};

TEST_F(Folder, ContentsWithExtension)
{
    File("A.KVPE");
    File("b.kvpe");
    File(".kvpe");
    File(".hidden.kvpe");
    File("c.txt");
    File("kvpe");
    File("d.kvpe.bak");
    File("e.Kvpe");
    fs::create_directories(root + "/Category");
    fs::create_directories(root + "/Folder.kvpe");
    fs::create_directories(root + "/.HiddenFolder");

    std::vector<std::string> files{"kept"};
    std::vector<std::string> folders;
    // The extension matches in any letter case and is cut from the result, so "A.KVPE" comes back
    // as "A". Names that start with a dot are left out, and so are "kvpe", which has no dot, and
    // "d.kvpe.bak", whose last extension differs. Found names are added after "kept", and
    // "Folder.kvpe" counts as a folder under its full name.
    ASSERT_TRUE(GetFolderContents(root, files, "kvpe", &folders));
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"A", "b", "e", "kept"}));
    EXPECT_EQ(Sorted(folders), (std::vector<std::string>{"Category", "Folder.kvpe"}));
}

TEST_F(Folder, ContentsWithoutExtensionOrFolderList)
{
    File("one.kvpe");
    File("two");
    fs::create_directories(root + "/Sub");
    std::vector<std::string> files;
    // With no extension given, names come back whole. With no folder list given, "Sub" is passed
    // over and does not end up among the files.
    ASSERT_TRUE(GetFolderContents(root, files, nullptr, nullptr));
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"one.kvpe", "two"}));
}

TEST_F(Folder, BundlesAndUnlistableFoldersAreSkipped)
{
    File("Thing.plugin/Contents/Info.plist");
    fs::create_directories(root + "/Locked");
    chmod((root + "/Locked").c_str(), 0);
    std::vector<std::string> files;
    std::vector<std::string> folders;
    ASSERT_TRUE(GetFolderContents(root, files, nullptr, &folders));
    // Root can list a folder whatever its mode, so "Locked" is expected to be missing only for
    // other users.
    if (geteuid() != 0) {
        EXPECT_TRUE(folders.empty());
    }
    EXPECT_TRUE(files.empty());
}

TEST_F(Folder, LinksAreFilesAndNeverFollowed)
{
    fs::create_directories(root + "/Sub");
    File("Sub/inner.kvpe");
    // Loop leads back to root, so a walk that followed it would go round in circles. It must
    // appear as a single entry, listed like a file although it points to a folder.
    fs::create_directory_symlink(root, root + "/Sub/Loop");
    fs::create_symlink(root + "/Sub/inner.kvpe", root + "/link.kvpe");
    std::vector<std::string> list;
    ASSERT_TRUE(GetFolderContentsFullPaths(root, list, true, nullptr));
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "/Sub/Loop", root + "/Sub/inner.kvpe",
                                                      root + "/link.kvpe"}));
}

TEST_F(Folder, MissingOrFileIsNoFolder)
{
    File("plain");
    std::vector<std::string> files{"kept"};
    EXPECT_FALSE(GetFolderContents(root + "/none", files, nullptr, nullptr));
    EXPECT_FALSE(GetFolderContents(root + "/plain", files, nullptr, nullptr));
    EXPECT_FALSE(GetFolderContentsFullPaths(root + "/none", files, true, nullptr));
    // A failed call leaves the caller's list as it was, with neither a clear nor a partial result.
    EXPECT_EQ(files, (std::vector<std::string>{"kept"}));
}

TEST_F(Folder, UnreadableFolderIsLogged)
{
    File("plain");
    ZarvelErrors::ClearErrorLog();
    std::vector<std::string> files;
    EXPECT_FALSE(GetFolderContents(root + "/none", files, nullptr, nullptr));
    EXPECT_EQ(ReadFileText(ZarvelErrors::LogPath()), "");  // missing is an ordinary answer
    EXPECT_FALSE(GetFolderContents(root + "/plain", files, nullptr, nullptr));
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("cannot list " + root + "/plain: Not a directory"),
              std::string::npos);
}

TEST_F(Folder, FullPathsKeepTheRealExtensionAndOpen)
{
    File("A.KVPE", "upper");
    File("b.kvpe", "lower");
    File("c.txt");
    std::vector<std::string> list;
    ASSERT_TRUE(GetFolderContentsFullPaths(root, list, false, "kvpe"));
    // Unlike GetFolderContents, the full paths keep the extension with the letter case found on
    // disk. On a file system that tells upper from lower case, "A.kvpe" would not open the file.
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "/A.KVPE", root + "/b.kvpe"}));
    for (const std::string& path : list)
        EXPECT_NE(FileExists(path), 0) << path;
}

TEST_F(Folder, FullPathsPrefixOnlyTheirOwnEntries)
{
    File("x.kvpe");
    std::vector<std::string> list{"earlier/entry"};
    ASSERT_TRUE(GetFolderContentsFullPaths(root, list, false, nullptr));
    // The list may already hold entries from an earlier call. The folder is put in front of the
    // new names only, so "earlier/entry" stays as it was.
    EXPECT_EQ(list, (std::vector<std::string>{"earlier/entry", root + "/x.kvpe"}));
}

TEST_F(Folder, FullPathsRecursive)
{
    File("top.kvpe");
    File("A/a1.kvpe");
    File("A/B/b1.kvpe");
    File("A/B/skip.txt");
    File("C/c1.KVPE");
    std::vector<std::string> list;
    ASSERT_TRUE(GetFolderContentsFullPaths(root, list, true, "kvpe"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], root + "/top.kvpe");  // the folder's own files come first
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "/A/B/b1.kvpe", root + "/A/a1.kvpe",
                                                      root + "/C/c1.KVPE", root + "/top.kvpe"}));
    // a sub-folder's files come before those of the next sub-folder
    const auto a1 = std::find(list.begin(), list.end(), root + "/A/a1.kvpe");
    const auto b1 = std::find(list.begin(), list.end(), root + "/A/B/b1.kvpe");
    const auto c1 = std::find(list.begin(), list.end(), root + "/C/c1.KVPE");
    // Iterators into the same vector compare by position, so this says that A's own file comes
    // before the file in A/B.
    EXPECT_LT(a1, b1);
    // Whether A or C is visited first is left open. C's file may come before both files of A or
    // after both, but not between them.
    EXPECT_TRUE((c1 < a1 && c1 < b1) || (c1 > a1 && c1 > b1));

    std::vector<std::string> flat;
    ASSERT_TRUE(GetFolderContentsFullPaths(root, flat, false, "kvpe"));
    EXPECT_EQ(flat, (std::vector<std::string>{root + "/top.kvpe"}));
}

TEST_F(Folder, InNameOrderAsAFileBrowserShowsThem)
{
    // Made in an order that is neither the name order nor its reverse.
    for (const char* name : {"IMG_10.jpg", "b.jpg", "IMG_2.jpg", "Zeta/z1.jpg", "IMG_1.jpg", "alpha/a10.jpg",
                             "alpha/a9.jpg", "Apple.jpg", "Zeta/Z0.jpg", "été.jpg"})
        File(name);
    std::vector<std::string> list;
    ASSERT_TRUE(GetFolderContentsFullPathsInNameOrder(root, list, true, nullptr));
    // Each folder gives its own files first and then its sub-folders, so "alpha" comes after
    // "IMG_10.jpg". Case is ignored, digits count as numbers (2 before 10), and é sorts with e,
    // between b and I.
    const std::vector<std::string> expected{root + "/Apple.jpg",     root + "/b.jpg",         root + "/été.jpg",
                                            root + "/IMG_1.jpg",     root + "/IMG_2.jpg",     root + "/IMG_10.jpg",
                                            root + "/alpha/a9.jpg",  root + "/alpha/a10.jpg", root + "/Zeta/Z0.jpg",
                                            root + "/Zeta/z1.jpg"};
    EXPECT_EQ(list, expected);
}

TEST(NameOrder, NumbersByValueLettersIgnoringCaseAndATotalOrder)
{
    struct Case {
        const char* first;
        const char* second;
    };
    // "x007" comes before "x8" because 7 is less than 8. Names that are otherwise equal still get
    // a fixed order: "a01" before "a1" and "a" before "A". The last pair has 20-digit numbers, the
    // second too large for a 64-bit integer, so the comparison cannot depend on converting them.
    for (const Case& c : {Case{"IMG_2", "IMG_10"}, Case{"a", "B"}, Case{"img_9.jpg", "IMG_10.jpg"}, Case{"x007", "x8"},
                          Case{"a01", "a1"}, Case{"a", "A"}, Case{"a", "a0"}, Case{"\xc3\xa9", "f"},
                          Case{"e", "\xc3\xa9"},
                          Case{"12345678901234567890", "99999999999999999999a"}}) {
        SCOPED_TRACE(std::string(c.first) + " < " + c.second);
        EXPECT_TRUE(NameOrderLess(c.first, c.second));
        // Both directions are checked because sorting needs a strict order: if one name is less
        // than another, the reverse must be false, and no name is less than itself.
        EXPECT_FALSE(NameOrderLess(c.second, c.first));
    }
    EXPECT_FALSE(NameOrderLess("same", "same"));
}

struct ExistsCase {
    bool folder;
    mode_t mode;
    int bits;
};

class Exists : public Folder, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(Exists, KindAndOwnerBits)
{
    const std::string path = root + "/item";
    if (GetParam().folder)
        fs::create_directory(path);
    else
        File("item");
    // The mode is set with chmod because the umask would take bits away from a mode given at
    // creation.
    ASSERT_EQ(chmod(path.c_str(), GetParam().mode), 0);
    EXPECT_EQ(FileExists(path), GetParam().bits);
}

// The result adds up 16 for a folder or 8 for a file, then 4, 2 and 1 for the owner's read, write
// and execute bits. Folder 0755 gives 16+4+2+1 = 23 and file 0644 gives 8+4+2 = 14. Mode 0077
// gives only 8, since the rights of group and others do not count.
INSTANTIATE_TEST_SUITE_P(Cases, Exists,
                         ::testing::Values(ExistsCase{true, 0755, 23}, ExistsCase{false, 0644, 14},
                                           ExistsCase{false, 0400, 12}, ExistsCase{false, 0100, 9},
                                           ExistsCase{false, 0077, 8}, ExistsCase{true, 0300, 19}));

TEST_F(Folder, ExistsOfMissingIsZero)
{
    EXPECT_EQ(FileExists(root + "/none"), 0);
    EXPECT_EQ(FileExists(""), 0);
}

TEST_F(Folder, ModTime)
{
    File("t");
    // The first entry is the access time and the second the modification time. They differ so that
    // returning the wrong one would be noticed.
    const struct timespec times[2] = {{1000, 0}, {123456789, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "/t").c_str(), times, 0), 0);
    EXPECT_EQ(GetFileModTime(root + "/t"), 123456789);
    EXPECT_EQ(GetFileModTime(root + "/none"), 0);
}

TEST_F(Folder, CreateFolderOnceThenFailsQuietly)
{
    EXPECT_EQ(CreateFolder(root + "/New"), 0);
    EXPECT_EQ(FileExists(root + "/New") & kZarvelFileIsFolder, kZarvelFileIsFolder);
    // An existing folder is a failure here, and missing parents are not made. MakeFolders differs
    // on both points.
    EXPECT_EQ(CreateFolder(root + "/New"), -1);
    EXPECT_EQ(CreateFolder(root + "/none/New"), -1);
}

TEST_F(Folder, DeleteCategoryRemovesTheTreeButNotWhatLinksPointTo)
{
    const std::string outside = home.path() + "/outside";
    fs::create_directories(outside);
    WriteFileText(outside + "/keep.kvpe", "keep");
    File("Cat/one.kvpe");
    File("Cat/Deep/two.kvpe");
    fs::create_directory_symlink(outside, root + "/Cat/LinkedFolder");
    fs::create_symlink(outside + "/keep.kvpe", root + "/Cat/linked.kvpe");

    // The links inside the tree are removed as links. Following LinkedFolder would delete the file
    // outside as well.
    EXPECT_TRUE(DeleteCategoryFolder(root + "/Cat"));
    EXPECT_EQ(FileExists(root + "/Cat"), 0);
    EXPECT_EQ(ReadFileText(outside + "/keep.kvpe"), "keep");
}

TEST_F(Folder, DeleteCategoryRefusesALinkAndAMissingFolder)
{
    File("Real/x.kvpe");
    fs::create_directory_symlink(root + "/Real", root + "/Link");
    // A link given as the folder itself is refused outright, so the real folder behind it keeps
    // its content.
    EXPECT_FALSE(DeleteCategoryFolder(root + "/Link"));
    EXPECT_NE(FileExists(root + "/Real/x.kvpe"), 0);
    EXPECT_FALSE(DeleteCategoryFolder(root + "/none"));
    EXPECT_FALSE(DeleteCategoryFolder(""));
}

TEST(Utf16Files, ConversionsAppendAndTerminate)
{
    std::string out = "pre-";
    const char16_t text[] = {u'n', 0x00E9, 0xD83D, 0xDE00, 0xD800, 0};
    // The surrogate pair D83D DE00 becomes one four-byte character, and the lone D800 becomes the
    // replacement character EF BF BD. Conversion stops at the zero unit well before the limit of
    // 100, and a limit of 0 adds nothing.
    UTF16to8(out, text, 100);
    EXPECT_EQ(out, "pre-n\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
    UTF16to8(out, text, 0);
    EXPECT_EQ(out, "pre-n\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");

    const char cut[] = "ab\xE2\x82";
    // UTF-8 text never needs more UTF-16 units than it has bytes, so the byte count with the
    // terminator is enough room. The unfinished sequence at the end is dropped, leaving "ab".
    char16_t units[sizeof cut];
    UTF8to16(units, cut);
    EXPECT_EQ(std::u16string(units), u"ab");
}

TEST(OpenFile, StandardModes)
{
    ScopedTestHome home;
    const std::string path = home.path() + "/f.txt";
    std::FILE* file = FOpen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("text", file);
    // The text may sit in the stream's buffer until the file is closed, so this has to come before
    // reading it back.
    std::fclose(file);
    EXPECT_EQ(ReadFileText(path), "text");
    EXPECT_EQ(FOpen(home.path() + "/none/f.txt", "rb"), nullptr);
}

} // namespace
