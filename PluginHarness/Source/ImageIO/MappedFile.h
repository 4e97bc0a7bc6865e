#pragma once

#include <cstdint>
#include <span>
#include <string>

// A whole file mapped read-only for the readers; unmapped with the object.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // 0, or the errno of the step that failed (ENOENT for a missing file,
    // EISDIR for a folder or anything else that is not a regular file).
    [[nodiscard]] int Open(const std::string& path);
    std::span<const uint8_t> Bytes() const { return {static_cast<const uint8_t*>(m_data), m_size}; }
    // Lets go of the pages read so far (they stay in the page cache, and
    // come back on the next read), so a long sequential read does not keep
    // the whole file resident.
    void ReleasePages() const;

private:
    void* m_data = nullptr;
    size_t m_size = 0;
};
