#pragma once

#include <cstdint>
#include <cstdio>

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

    // Installs the Ctrl-C handler (once) and clears the flag.
    static void InstallInterruptHandler();
    static void ResetCancel();

    // The bar as it stands, for tests and the panels.
    static bool IsOpen();
    static int64_t BarValue();
    static int64_t BarMaximum();
    // Where the bar is drawn (standard error unless set; none draws nothing).
    static void SetOutput(std::FILE* stream);
};
