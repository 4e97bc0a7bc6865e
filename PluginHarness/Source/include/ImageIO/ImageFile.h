#pragma once

#include <span>
#include <string>

#include "ImageProperties.h"
#include "ImageRows.h"
#include "ZarvelAtomicFile.h"

// Reading and writing the image files the host edits. The kind of a file
// is told by its first bytes, never by its name. Messages name the file.
namespace ImageFile {

ImageFormat Detect(std::span<const uint8_t> bytes);
// The kind a new file of this name gets (the endings of kWritableNames,
// any case); unknown for anything else.
ImageFormat FormatOfName(const std::string& path);
inline constexpr const char* kWritableNames = ".tif, .tiff, .jpg, .jpeg, .png, .psd or .psb";
// Empty when a new file of this name has a kind to be written in; else
// the refusal, naming the file and the endings to give: every command that
// names its output file checks it before anything is read.
std::string UnknownKindOfName(const std::string& path);

// Whether files of this kind have all their properties read, and
// finished, before their first row reaches the target (so that a writer
// may start on the rows while the rest is read).
bool PropertiesPrecedeRows(ImageFormat format);

// Reads the bytes of a file into the target; name is what the event log
// calls it.
ImageStatus Read(std::span<const uint8_t> bytes, const std::string& name, ImageRowTarget& target,
                 ImageProperties& properties);
// A file that changes while it is read (shortened, rewritten) is refused.
// identity, when given, receives the file as it was opened.
ImageStatus Load(const std::string& path, ImageRowTarget& target, ImageProperties& properties,
                 ZarvelAtomicFile::FileIdentity* identity = nullptr);

// What path names when it is neither a regular file nor nothing ("a
// folder", "a named pipe (FIFO)", "a device", "a socket"); empty otherwise.
std::string NotAFile(const std::string& path);

// The name of the corrected copy of path beside it: "photo-kalvane.jpg"
// for n = 1, "photo-kalvane-2.jpg" for 2, and so on.
std::string CorrectedName(const std::string& path, int n);
// The first of those names that nothing has taken yet.
std::string FreeCorrectedName(const std::string& path);

// A save that must not overwrite what it does not know: the path is
// replaced only while it is still the expected file (expected.exists
// false: only while nothing is there); otherwise the result goes to the
// first free corrected name of namedAfter, and written says where.
struct SaveGuard {
    ZarvelAtomicFile::FileIdentity expected;
    std::string namedAfter;
    std::string written;  // set by a successful save
};

// Writes the source as a file of properties.format, with its properties,
// to a temporary file beside path that replaces path only when complete:
// a failure or a cancel leaves an existing file as it was.
ImageStatus Save(const std::string& path, ImageRowSource& source, const ImageProperties& properties,
                 SaveGuard* guard = nullptr);

}  // namespace ImageFile
