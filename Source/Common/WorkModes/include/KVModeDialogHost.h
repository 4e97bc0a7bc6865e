#pragma once

#include <functional>
#include <string>

class Kalvane_ModeDialog;
class ZarvelPSImageCache;

// What a work-mode controller takes from the host integration that runs
// it, handed in by the filter (which alone knows its host call): the
// write of the full-resolution result to the host's output and the few
// services of the launch code. A missing function does nothing (a missing
// writer fails the apply with 1003).
struct KVModeDialogHost {
    // Writes the rendered image to the host's output; 0 or the host's code.
    // The image is the write's last use: it may free rows once written.
    std::function<int(ZarvelPSImageCache& image)> writeImage;
    // True while the filter call plays silently: no window may open.
    std::function<bool()> isSilent;
    // The product's modal error alert for a code.
    std::function<void(int code)> alert;
    // The launch progress window with the text of a strings key, and
    // hidden again.
    std::function<void(const std::string& key)> showProgress;
    std::function<void()> hideProgress;
    // Seconds on a steady clock, for the progress window's delay; the
    // steady clock when empty.
    std::function<double()> clock;
    // The welcome page, and a help document named by a strings key.
    std::function<void()> showWelcome;
    std::function<int(const std::string& key)> launchFile;

    bool Silent() const { return isSilent && isSilent(); }
    // The alert for a code; a log line instead while the call plays
    // silently or no alert is installed.
    void Report(int code) const;
    // A preview that cannot be shown when the run starts: the progress
    // window hidden, then the launch alert's rule: nothing for a cancel
    // (-128), 16108 for a lack of memory or disk, 16109 for anything else.
    void ReportPreviewFailure(int status) const;
    // The apply of a work mode: the window hidden, the full-resolution
    // render made and written, a failure reported (16108 for a lack of
    // memory, else the code itself). 0 or the failing code.
    int Apply(Kalvane_ModeDialog& window, const std::function<int()>& renderAndWrite) const;
    // Writes a full-resolution render to the host's output and releases
    // it. The render's failure (logged by the render), 1003 for no image or
    // no writer, or the host's code (logged).
    [[nodiscard]] int WriteRendered(ZarvelPSImageCache* rendered, int renderStatus) const;
};
