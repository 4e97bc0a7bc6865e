#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZarvelExport.h"

// Which ICC profile describes the display: the file the user chose for one
// run (kalvane edit --display-profile, handed over with SetProfilePath),
// else the file of the product's "Display Profile" preference, else the
// profile an X11 colour manager publishes in the root window's
// "_ICC_PROFILE" property, else sRGB. A chosen file that cannot be read
// gives sRGB: the user asked for that file, not for the desktop's. Main
// thread only.
class ZARVEL_EXPORT ZarvelDisplayProfile {
public:
    enum class Source { kFile, kX11, kSRGB };

    // The user's profile file for this run; an empty path forgets it.
    static void SetProfilePath(const std::string& path);
    static const std::string& ProfilePath();
    // The file the user chose: this run's, else the preference's; empty
    // when none is chosen.
    static std::string ChosenPath();

    // The display profile's bytes, empty for sRGB; source says where they
    // came from. A chosen file that cannot be read is logged (1016) and
    // sRGB is used.
    static std::vector<uint8_t> Bytes(Source* source = nullptr);
    // Whether the chosen file, if any, can be read; when not, message
    // names it and says that the preview uses sRGB.
    static bool CheckChosenFile(std::string& message);
    // The root window's "_ICC_PROFILE" of the X display, empty without a
    // display or a property.
    static std::vector<uint8_t> FromX11();
};
