#pragma once

#include <span>
#include <string>

#include "ImageProperties.h"
#include "ImageRows.h"

// Reading and writing the image files the host edits. The kind of a file
// is told by its first bytes, never by its name. Messages name the file.
namespace ImageFile {

ImageFormat Detect(std::span<const uint8_t> bytes);
// The kind a new file of this name gets (the endings of kWritableNames,
// any case); unknown for anything else.
ImageFormat FormatOfName(const std::string& path);
inline constexpr const char* kWritableNames = ".tif, .tiff, .jpg, .jpeg, .png, .psd or .psb";

// Whether files of this kind have all their properties read, and
// finished, before their first row reaches the target (so that a writer
// may start on the rows while the rest is read).
bool PropertiesPrecedeRows(ImageFormat format);

// Reads the bytes of a file into the target; name is what the event log
// calls it.
ImageStatus Read(std::span<const uint8_t> bytes, const std::string& name, ImageRowTarget& target,
                 ImageProperties& properties);
ImageStatus Load(const std::string& path, ImageRowTarget& target, ImageProperties& properties);

// Writes the source as a file of properties.format, with its properties,
// to a temporary file beside path that replaces path only when complete:
// a failure or a cancel leaves an existing file as it was.
ImageStatus Save(const std::string& path, ImageRowSource& source, const ImageProperties& properties);

}  // namespace ImageFile
