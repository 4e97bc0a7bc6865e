#pragma once

#include <functional>
#include <string>

class ZarvelPSImageCache;

// What the full-control controller takes from the host integration that
// runs it, handed in by the filter (which alone knows its host call): the
// write of the full-resolution result to the host's output and the few
// services of the launch code. A missing function does nothing (a missing
// writer fails the apply with 1003).
struct KVProDialogHost {
    // Writes the image to the host's output; 0 or the host's code.
    std::function<int(const ZarvelPSImageCache& image)> writeImage;
    // True while the filter call plays silently: no window may open.
    std::function<bool()> isSilent;
    // The product's modal error alert for a code.
    std::function<void(int code)> alert;
    std::function<void()> hideProgress;
    // The welcome page, and a help document named by a strings key.
    std::function<void()> showWelcome;
    std::function<int(const std::string& key)> launchFile;
};
