#pragma once

#include <string>
#include <vector>

#include "ZVTBrowser.h"

// Records the addresses the toolbox would open in the browser, instead of
// opening them, while it exists.
class BrowserRecorder {
public:
    BrowserRecorder()
    {
        ZVTBrowser::SetOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }
    ~BrowserRecorder() { ZVTBrowser::SetOpener(nullptr); }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    std::vector<std::string> opened;
};
