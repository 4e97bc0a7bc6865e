#pragma once
// Splits a range of rows (or columns) into contiguous bands and runs them
// on up to `workers` threads: the caller and the worker threads its
// instance started at set-up, which take bands in turn until none is left.
// Kernels only see a band and a worker index below `workers` (for their own
// scratch; one thread at a time per index), never threads; results must not
// depend on how the range was split or which worker took a band. Kernels do
// not run bands themselves.

#include "dravik.h"

#include <cstddef>
#include <cstdint>

namespace dravik {

constexpr uint32_t kMaxWorkers = 16;

// An instance's worker threads, started with it and joined when it ends.
class BandThreads;

// Starts threads - 1 workers (fewer when the system refuses some) in memory
// from `allocate`; null when that memory cannot be had.
[[nodiscard]] BandThreads* StartBandThreads(uint32_t threads, drv_allocate_t allocate);
// Joins the workers and gives the memory back; null does nothing.
void StopBandThreads(BandThreads* threads, drv_release_t release);

// Who runs an operation's bands.
struct Crew {
    BandThreads* threads;  // null: the caller takes every band in turn
    uint32_t workers;      // threads (and worker indexes) at most
    uint32_t forced_bands; // tests: while not 0, every call splits its range
                           // into this many bands (or one per item when
                           // fewer), whatever its minimum band, so that a
                           // kernel's result can be compared across splits
};

using BandFunction = void (*)(void* context, size_t begin, size_t end, uint32_t worker);

void RunBands(const Crew& crew, size_t count, size_t min_band, BandFunction function, void* context);

// fn(begin, end, worker) for each band of [0, count).
template <typename Fn>
void ParallelFor(const Crew& crew, size_t count, size_t min_band, Fn&& fn)
{
    RunBands(
        crew, count, min_band,
        [](void* context, size_t begin, size_t end, uint32_t worker) {
            (*static_cast<Fn*>(context))(begin, end, worker);
        },
        &fn);
}

// Cores this process may run on, at most kMaxWorkers.
[[nodiscard]] uint32_t DefaultWorkerCount();

} // namespace dravik
