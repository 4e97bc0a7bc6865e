#pragma once

#include <functional>
#include <string>

// Opens an address in the user's default web browser (xdg-open, no shell;
// http, https and local files only). Tests put a recorder in its place.
class ZVTBrowser {
public:
    using Opener = std::function<bool(const std::string& address)>;
    static bool Open(const std::string& address);
    // Null restores the system's opener.
    static void SetOpener(Opener opener);
};
