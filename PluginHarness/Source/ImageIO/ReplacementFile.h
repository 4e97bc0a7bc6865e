#pragma once

#include <functional>
#include <string>

// A file written beside the one it replaces: a hidden temporary file in
// the same folder, flushed to the disk and renamed over the target only
// when the whole write succeeded. Dropped without Commit (a failure, a
// cancel), the temporary file is removed and the target stays as it was;
// a process killed on the way leaves the target whole as well.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // 0 or the errno of the failure. An existing target's permission bits
    // carry over.
    [[nodiscard]] int Open(const std::string& target);
    int fd() const { return m_fd; }
    const std::string& TemporaryPath() const { return m_temporary; }
    // fsync, close, rename over the target, fsync the folder. 0 or errno.
    [[nodiscard]] int Commit();

    // Called in Commit after the bytes are flushed and before the rename
    // (tests stop the process there).
    static void SetBeforeRenameHook(std::function<void()> hook);

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};
