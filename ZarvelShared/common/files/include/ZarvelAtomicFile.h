#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZarvelExport.h"
#include "ZarvelPosixHandles.h"

// Whole-file replacement for files that hold the user's data: the bytes go
// to a temporary file in the same folder, which is flushed to the disk and
// renamed over the old file. An interrupted or failed write leaves the old
// file whole; a failed write also removes its temporary file.
//
// A temporary file is locked (flock) for as long as its writer has it
// open. A process killed while writing leaves its temporary behind,
// unlocked: the next writer into that folder removes it.
namespace ZarvelAtomicFile {

// Which file a path named at one time: a file replaced, deleted or
// rewritten since reads differently.
struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The file path names now (through symbolic links); not existing when none.
ZARVEL_EXPORT FileIdentity IdentityOf(const std::string& path);
// The file an open descriptor reads.
ZARVEL_EXPORT FileIdentity IdentityOfDescriptor(int fd);

// Returns 0, or the errno of the step that failed. An existing file keeps
// its permission bits, and its owner, group and extended attributes (ACLs
// included) as far as the system lets the writer set them; a new one is
// created with newFileMode less the umask.
[[nodiscard]] ZARVEL_EXPORT int Replace(const std::string& path, const void* bytes, size_t length,
                                        unsigned newFileMode = 0666);

// A replacement written by the caller through a descriptor (read and
// write) of the temporary file. Dropped without a successful Commit, the
// temporary file is removed and the old file stays as it was.
class ZARVEL_EXPORT Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Removes the folder's stale temporaries, then creates and locks a new
    // one beside path. 0, or the errno of the failure (EISDIR when path is
    // something other than a file). Permission bits as Replace.
    [[nodiscard]] int Open(const std::string& path, unsigned newFileMode = 0666);
    int fd() const { return m_file.get(); }
    const std::string& TemporaryPath() const { return m_temporary; }
    // Starts the disk write of the bytes written so far without waiting
    // for it, so that Commit's sync has less left to wait for.
    void StartWriteback() const;
    // fsync, rename over the path, fsync the folder. 0 or errno.
    [[nodiscard]] int Commit();
    // Makes Commit replace the path only while it is still the expected
    // file (one that does not exist: only while nothing is there); else
    // Commit answers ESTALE and keeps the finished temporary for CommitAs.
    void ReplaceOnlyIf(const FileIdentity& expected);
    // Puts the finished temporary at path, which must be free: EEXIST when
    // something is there, 0 or another errno.
    [[nodiscard]] int CommitAs(const std::string& path);

    // Called in Commit after the bytes are flushed and before the rename
    // (tests stop the process there); null for none.
    static void SetBeforeRenameHook(void (*hook)());

private:
    std::string m_path;
    std::string m_temporary;
    ZarvelFileDescriptor m_file;
    bool m_committed = false;
    bool m_flushed = false;
    bool m_guarded = false;
    FileIdentity m_expected;

    int Flush();
    int Finish(const std::string& path, bool mustBeFree);
};

// Whether name (without folder) is one of this namespace's temporary
// files.
ZARVEL_EXPORT bool IsTemporaryName(const std::string& name);

// Removes the temporary files in folder that no live writer holds; the
// number removed.
ZARVEL_EXPORT int RemoveStaleTemporaries(const std::string& folder);

} // namespace ZarvelAtomicFile
