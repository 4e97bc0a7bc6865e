#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The progress a plug-in reports through the filter record, shown as a bar
// on standard error, and the cancel flag its abort test reads. Ctrl-C
// cancels: the interrupt handler only sets the flag, and the plug-in stops
// at its next abort test. A bar opens at the first report, counts
// done x 100 + percent against total x 100, and closes when the percent
// reaches 100; the next report opens a new one. Main thread only, except
// the flag.
class HostProgress {
public:
    static void Update(int32_t done, int32_t total);
    static bool Cancelled();

    // Installs the handler (once) and clears the flag. SIGTERM and SIGHUP
    // stop the work as Ctrl-C does, so that what the run was writing is
    // removed; SIGXFSZ is ignored, so that a write past the file-size
    // limit fails with EFBIG and is reported instead of ending the process.
    static void InstallInterruptHandler();
    static void ResetCancel();
    // The signal that cancelled (SIGINT when the flag was set otherwise),
    // what to tell the user ("cancelled", "stopped by SIGTERM") and the
    // exit status that reports it (128 + the signal).
    static int CancelSignal();
    static std::string CancelReason();
    static int CancelExitStatus();

    // While one lives, the filter's windows are open and the host writes
    // nothing: a signal ends the process at once with 128 + the signal,
    // since the windows' own loop would never see the flag.
    class WindowsOpen {
    public:
        WindowsOpen();
        ~WindowsOpen();
        WindowsOpen(const WindowsOpen&) = delete;
        WindowsOpen& operator=(const WindowsOpen&) = delete;
    };

    // The bar as it stands, for tests and the panels.
    static bool IsOpen();
    static int64_t BarValue();
    static int64_t BarMaximum();
    // Where the bar is drawn (standard error unless set; none draws nothing).
    static void SetOutput(std::FILE* stream);
};
