#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ImageProperties.h"
#include "ImageStatus.h"

// The camera data of an image (EXIF) carried between the kinds of file by
// its structure, through exiv2. The form every reader hands over and every
// writer takes is the block that JPEG's APP1, PNG's eXIf and Photoshop's
// resource 1058 hold: a TIFF structure whose first directory holds make,
// model and orientation and points to the EXIF and GPS directories. A TIFF
// file holds the same tags in its own first directory, so its reader and
// writer move them between the file and that block. Tags of the
// photograph that a block keeps in its thumbnail's directory move to the
// first or the EXIF directory whenever the block is written anew or into a
// TIFF file.
namespace ExifMetadata {

// The block as it can travel: byte for byte when every directory reads;
// else what reads, written anew, with what was dropped noted in the event
// log; empty when nothing reads. where names the file for the log.
std::vector<uint8_t> Checked(std::span<const uint8_t> block, const std::string& where);

// The camera data of a TIFF file (its first directory's descriptive tags,
// the EXIF and GPS directories) as a block in the file's byte order;
// empty when there is none.
std::vector<uint8_t> FromTiff(std::span<const uint8_t> file, const std::string& where);

// The block's descriptive first-directory tags, values in this machine's
// byte order, for a TIFF writer to set in the file's own first directory:
// with every tag already in place, IntoTiff then changes the file where it
// is instead of writing it anew (the whole image again). Empty when the
// block does not read.
std::vector<ImageProperties::TiffTag> FirstDirectoryTags(std::span<const uint8_t> block);

// Writes the block's tags into the finished TIFF file at path: the first
// directory's descriptive tags into the file's own first directory, the
// EXIF and GPS directories as its sub-directories. Tags that describe the
// pixels, the resolution and the profile stay as the file has them.
ImageStatus IntoTiff(const std::string& path, std::span<const uint8_t> block);

}  // namespace ExifMetadata
