#pragma once
// Splits a range of rows (or columns) into contiguous bands and runs them
// on up to `workers` threads. The calling thread takes the first band; a
// thread that cannot be started runs its band inline. Kernels only see a
// band and a worker index (for their own scratch), never threads; results
// must not depend on how the range was split.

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

// Threads the machine offers, at most kMaxWorkers.
[[nodiscard]] uint32_t DefaultWorkerCount();

} // namespace dravik
