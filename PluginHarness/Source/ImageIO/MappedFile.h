#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "ZarvelAtomicFile.h"

// A whole file mapped read-only for the readers; unmapped with the object.
//
// A file shortened while it is read would end the process with SIGBUS at
// the first page past its new end: while a file is mapped, such a page
// reads as zeros instead, and Changed() tells the reader to refuse what
// it read.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // 0, or the errno of the step that failed (ENOENT for a missing file,
    // ENODEV for anything that is not a regular file, whose kind Kind()
    // then gives). A pipe or device is never opened, so it cannot block.
    [[nodiscard]] int Open(const std::string& path);
    std::span<const uint8_t> Bytes() const { return {static_cast<const uint8_t*>(m_data), m_size}; }
    // The st_mode of what the path named, once Open has looked.
    mode_t Kind() const { return m_kind; }
    // The file as it was opened.
    const ZarvelAtomicFile::FileIdentity& Identity() const { return m_identity; }
    // Whether the file was shortened under the mapping or is no longer the
    // size and modification time it was opened with.
    bool Changed() const;
    // Lets go of the pages read so far (they stay in the page cache, and
    // come back on the next read), so a long sequential read does not keep
    // the whole file resident.
    void ReleasePages() const;

private:
    void* m_data = nullptr;
    size_t m_size = 0;
    int m_fd = -1;
    int m_slot = -1; // this mapping's place among the guarded ones
    mode_t m_kind = 0;
    ZarvelAtomicFile::FileIdentity m_identity;
};
