#pragma once

#include <string>

// Host action functions on colour profiles. Each returns 0, the host's code
// or -1.

// Appends the name of the host's working space for image mode 1 (grey),
// 3 (RGB) or 4 (CMYK); -1 for any other mode, before any host call.
[[nodiscard]] int GetWorkingProfile(std::string& name, int mode);
// Converts the active document to the named profile (relative
// colorimetric, black-point compensation, dither). A cancel stays -128.
[[nodiscard]] int ConvertToICCProfile(const char* profileName);
// Gives the active document the named profile without converting its
// pixels; a null name takes its colour management away.
[[nodiscard]] int AssignICCProfile(const char* profileName);
