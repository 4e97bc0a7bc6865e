#include "DrvParallel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

namespace dravik {

void RunBands(uint32_t workers, size_t count, size_t min_band, BandFunction function, void* context)
{
    if (count == 0)
        return;
    min_band = std::max<size_t>(min_band, 1);
    size_t bands = std::min<size_t>(std::clamp<uint32_t>(workers, 1, kMaxWorkers), (count + min_band - 1) / min_band);
    bands = std::max<size_t>(bands, 1);
    if (bands == 1) {
        function(context, 0, count, 0);
        return;
    }
    auto band_start = [&](size_t b) { return count * b / bands; };

    std::array<std::optional<std::thread>, kMaxWorkers> threads;
    for (size_t b = 1; b < bands; ++b) {
        try {
            threads[b].emplace(function, context, band_start(b), band_start(b + 1), static_cast<uint32_t>(b));
        } catch (...) {
            function(context, band_start(b), band_start(b + 1), static_cast<uint32_t>(b));
        }
    }
    function(context, band_start(0), band_start(1), 0);
    for (size_t b = 1; b < bands; ++b)
        if (threads[b])
            threads[b]->join();
}

uint32_t DefaultWorkerCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp<uint32_t>(n == 0 ? 1u : n, 1u, kMaxWorkers);
}

} // namespace dravik
