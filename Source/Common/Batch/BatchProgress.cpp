#include "BatchProgress.h"

#include <algorithm>

int32_t BatchProgress::SubProgressProc(unsigned long done, unsigned long total, void* progress)
{
    if (progress == nullptr)
        return 0;
    // Widened so that done x 100 cannot overflow; more than all is all.
    const unsigned long long percent =
        total == 0 ? 0 : std::min<unsigned long long>(100ULL * done / total, 100);
    return static_cast<BatchProgress*>(progress)->SetSubProgress(static_cast<int>(percent)) ? 0 : -128;
}
