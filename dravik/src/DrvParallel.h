#pragma once
// Splits a range of rows (or columns) into contiguous bands and runs them
// on up to `workers` threads: the caller and the library's kept worker
// threads, which take bands in turn until none is left. Kernels only see a
// band and a worker index below `workers` (for their own scratch; one
// thread at a time per index), never threads; results must not depend on
// how the range was split or which worker took a band.

#include <cstddef>
#include <cstdint>

namespace dravik {

constexpr uint32_t kMaxWorkers = 16;

using BandFunction = void (*)(void* context, size_t begin, size_t end, uint32_t worker);

void RunBands(uint32_t workers, size_t count, size_t min_band, BandFunction function, void* context);

// fn(begin, end, worker) for each band of [0, count).
template <typename Fn>
void ParallelFor(uint32_t workers, size_t count, size_t min_band, Fn&& fn)
{
    RunBands(
        workers, count, min_band,
        [](void* context, size_t begin, size_t end, uint32_t worker) {
            (*static_cast<Fn*>(context))(begin, end, worker);
        },
        &fn);
}

// For tests: while not 0, every call splits its range into this many bands
// (or one per item when fewer), whatever its minimum band, so that a
// kernel's result can be compared across splits. 0 restores the usual split.
void SetBandCountForTesting(size_t bands);

// Cores this process may run on, at most kMaxWorkers.
[[nodiscard]] uint32_t DefaultWorkerCount();

} // namespace dravik
