#include "BatchProgress.h"

#include <climits>

int32_t BatchProgress::SubProgressProc(unsigned long done, unsigned long total, void* progress)
{
    if (progress == nullptr)
        return 0;
    // More than all is all; done x 100 is formed only where it fits.
    unsigned long percent = 0;
    if (total != 0 && done >= total)
        percent = 100;
    else if (total != 0)
        percent = total <= ULONG_MAX / 100 ? done * 100 / total : done / (total / 100);
    return static_cast<BatchProgress*>(progress)->SetSubProgress(static_cast<int>(percent)) ? 0 : -128;
}
