// The atomic replacement with real files: names at the length limit, and
// what the replacement keeps of the file it replaces.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelAtomicFile.h"
#include "ZarvelFileUtils.h"

namespace {

// "写" is three bytes in UTF-8: names that end a byte or two short of the
// limit make the shortened name fall inside a character.
std::string LongName(size_t characters, const std::string& extension)
{
    // The length in bytes is three times the characters plus the extension: 80 with ".jpg" gives
    // 244, 83 with ".tif" gives 253 and 84 with ".j" gives 254, just under the NAME_MAX of 255.
    std::string name;
    for (size_t i = 0; i < characters; ++i)
        name += "写";
    return name + extension;
}

// Steps from lead byte to lead byte. A name cut inside a character fails because too few bytes are
// left, or because the byte that follows is not a continuation byte.
bool IsWholeUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 110 means two bytes, 1110 three, 11110
        // four. The first byte of "写" is 0xE5, and 0xE5 >> 4 is 14, so three. A stray continuation
        // byte gives 0 and is refused.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

TEST(ZarvelAtomicFile, NamesUpToTheLimitAreReplacedAndTheirTemporariesKnownAgain)
{
    const ScopedTestHome home;
    for (const std::string& name : {LongName(80, ".jpg"), LongName(83, ".tif"), LongName(84, ".j"),
                                    std::string(NAME_MAX, 'a'), std::string("short.png")}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), size_t{NAME_MAX});
        const std::string path = home.path() + "/" + name;
        WriteFileText(path, "old");
        ZarvelAtomicFile::Writer writer;
        ASSERT_EQ(writer.Open(path), 0);
        std::string temporary;
        // NAME_MAX limits one path component, so the directory is taken off before measuring.
        GetFileNameFromFullPath(writer.TemporaryPath(), temporary);
        EXPECT_LE(temporary.size(), size_t{NAME_MAX});
        EXPECT_TRUE(IsWholeUtf8(temporary)) << temporary;
        EXPECT_TRUE(ZarvelAtomicFile::IsTemporaryName(temporary)) << temporary;
        ASSERT_EQ(write(writer.fd(), "new", 3), 3);
        ASSERT_EQ(writer.Commit(), 0);
        EXPECT_EQ(ReadFileText(path), "new");
        EXPECT_FALSE(FileExists(writer.TemporaryPath()));
    }
    // What a killed writer left under such a name is swept by the next.
    const std::string path = home.path() + "/" + LongName(84, ".j");
    std::string left;
    {
        ZarvelAtomicFile::Writer killed;
        ASSERT_EQ(killed.Open(path), 0);
        left = killed.TemporaryPath();
        // A second link keeps the file alive whatever the writer's destructor removes. Renaming it
        // back afterwards gives the state a killed process leaves, without killing one.
        ASSERT_EQ(link(left.c_str(), (home.path() + "/kept").c_str()), 0);
    }
    ASSERT_EQ(rename((home.path() + "/kept").c_str(), left.c_str()), 0);
    // The files replaced above still lie in this directory, so a count of 1 also shows that none
    // of them is taken for a temporary.
    EXPECT_EQ(ZarvelAtomicFile::RemoveStaleTemporaries(home.path()), 1);
    EXPECT_FALSE(FileExists(left));
}

// An access list that also lets user 65534 read and write: the system's
// form of the attribute (a version, then tag, permissions and id).
std::string AccessList()
{
    std::string bytes;
    // Raw integer bytes are appended without padding: 4 for the version and 2 + 2 + 4 = 8 for each
    // entry, 44 in all.
    const auto add32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
        bytes.append(reinterpret_cast<const char*>(&tag), 2);
        bytes.append(reinterpret_cast<const char*>(&permissions), 2);
        add32(id);
    };
    add32(2);
    // Entries must follow this order of tags for the kernel to accept the list, and the entry for
    // a named user makes the mask compulsory. Entries that name nobody carry UINT32_MAX as id.
    // Permissions are the usual bits: read 4 + write 2 = 6.
    entry(0x01, 6, UINT32_MAX); // owner
    entry(0x02, 6, 65534);      // user 65534
    entry(0x04, 4, UINT32_MAX); // group
    entry(0x10, 6, UINT32_MAX); // mask
    entry(0x20, 0, UINT32_MAX); // others
    return bytes;
}

// An error is returned as text, so that a failed comparison shows the reason. A value longer than
// 256 bytes also ends there.
std::string Attribute(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "<none: " + std::string(std::strerror(errno)) + ">" : std::string(value, size);
}

TEST(ZarvelAtomicFile, AReplacementKeepsOwnerGroupModeAndAttributes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const ScopedTestHome home;
    const std::string path = home.path() + "/theirs.jpg";
    WriteFileText(path, "old");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the file system takes no user attributes: " << std::strerror(errno);
    const std::string list = AccessList();
    ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0)
        << std::strerror(errno);
    // Taken after the access list is set, because the list changes the mode: the group bits then
    // show the mask, and 0640 reads as 0660. The later comparison therefore uses this mode and not
    // the one given to chmod.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    ASSERT_EQ(ZarvelAtomicFile::Replace(path, "new", 3), 0);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file";
    EXPECT_EQ(ReadFileText(path), "new");
    // The inode is new, so owner, group, mode and attributes had to be carried over; a file that
    // root creates would otherwise normally belong to root.
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(Attribute(path, "user.note"), "kept");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), list);
}

} // namespace
