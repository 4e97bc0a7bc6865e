#pragma once

#include <atomic>
#include <functional>

#include "ZarvelExport.h"

// The one parallel helper of image work: splits rows 0..rows-1 into strips
// of at least minRowsPerStrip rows and runs them on a fixed pool of worker
// threads plus the calling thread. Kernels stay single-threaded maths; only
// the caller decides the schedule.
//
// - Strips are contiguous and each row is in exactly one strip, so a kernel
//   that writes only its own rows gives the same bits at any thread count.
// - Never nests: a call from inside a strip, or while another call holds
//   the pool, runs all strips inline on the calling thread.
// - A cancel flag, when given, is polled before each strip; the result is
//   false when strips were skipped.
// - An exception thrown by a strip is rethrown on the calling thread after
//   every started strip has ended.
class ZARVEL_EXPORT ZarvelParallel {
public:
    using StripFunction = std::function<void(int firstRow, int endRow)>;

    [[nodiscard]] static bool ForRows(int rows, int minRowsPerStrip, const StripFunction& strip,
                                      const std::atomic<bool>* cancel = nullptr);

    // Threads that work on one call (the pool plus the caller).
    static int ThreadCount();
    // Caps the threads used by later calls; 0 restores every pool thread.
    // For tests and benchmarks that compare thread counts.
    static void SetMaxThreads(int threads);
};
