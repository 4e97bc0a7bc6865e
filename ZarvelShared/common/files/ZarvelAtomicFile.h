#pragma once

#include <cstddef>
#include <string>

#include "ZarvelExport.h"

// Whole-file replacement for files that hold the user's data: the bytes go
// to a temporary file in the same folder, which is flushed to the disk and
// renamed over the old file. An interrupted or failed write leaves the old
// file whole; a failed write also removes its temporary file.
namespace ZarvelAtomicFile {

// Returns 0, or the errno of the step that failed. An existing file keeps
// its permission bits; a new one is created with newFileMode less the umask.
[[nodiscard]] ZARVEL_EXPORT int Replace(const std::string& path, const void* bytes, size_t length,
                                        unsigned newFileMode = 0666);

} // namespace ZarvelAtomicFile
