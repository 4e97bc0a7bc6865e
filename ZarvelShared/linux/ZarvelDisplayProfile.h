#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZarvelExport.h"

// Which ICC profile describes the display: the file the user chose (a
// preference or a command-line option, handed over by the front end), else
// the profile an X11 colour manager publishes in the root window's
// "_ICC_PROFILE" property, else sRGB. Main thread only.
class ZARVEL_EXPORT ZarvelDisplayProfile {
public:
    enum class Source { kFile, kX11, kSRGB };

    // The user's profile file; an empty path forgets it.
    static void SetProfilePath(const std::string& path);
    static const std::string& ProfilePath();

    // The display profile's bytes, empty for sRGB; source says where they
    // came from. A chosen file that cannot be read is logged (1016) and
    // the next source is used.
    static std::vector<uint8_t> Bytes(Source* source = nullptr);
    // The root window's "_ICC_PROFILE" of the X display, empty without a
    // display or a property.
    static std::vector<uint8_t> FromX11();
};
