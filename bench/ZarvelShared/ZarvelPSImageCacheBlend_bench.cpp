// Blend of two 6000 x 4000 RGB caches, as the preview and the final render
// do it: the library's blend (vectorised rows, split over the pool) against
// the plain per-pixel reference on one thread.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "ZarvelCacheBlend.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Three caches of one shape: `a` and `b` hold random samples and `out` takes the blend. They are
// built before the timed loop, so filling them is not measured.
struct BlendInputs {
    ZarvelPSImageCache* a = new ZarvelPSImageCache(-1, false);
    ZarvelPSImageCache* b = new ZarvelPSImageCache(-1, false);
    ZarvelPSImageCache* out = new ZarvelPSImageCache(-1, false);

    BlendInputs(int depth, int extra)
    {
        const int mode = depth == 1 ? 3 : 11;
        if (a->Create(mode, kWidth, kHeight, depth, 3, extra, 0, 0) != 0 ||
            b->Create(mode, kWidth, kHeight, depth, 3, extra, 0, 0) != 0 ||
            out->Create(mode, kWidth, kHeight, depth, 3, extra, 0, 0) != 0)
            return;
        // Touch the output once so that page faults stay out of the timings.
        for (int row = 0; row < kHeight; ++row)
            std::memset(out->GetData(row), 0, static_cast<size_t>(out->m_rowBytes));
        // A fixed seed makes each run blend the same data. One generator runs on from `a` into
        // `b`, so the two inputs differ.
        std::mt19937 random(12345);
        // The largest value is included, hence the + 1 in the remainder below: 16-bit samples take
        // 32769 values, 0 to 32768.
        const int maxSample = depth == 1 ? 255 : 32768;
        for (ZarvelPSImageCache* cache : {a, b})
            for (int row = 0; row < kHeight; ++row) {
                // Derived from the row's byte count, so extra channels are filled along with the
                // colours.
                const int64_t samples = cache->m_rowBytes / depth;
                for (int64_t i = 0; i < samples; ++i) {
                    const auto value = static_cast<uint16_t>(random() % (maxSample + 1));
                    if (depth == 1)
                        cache->GetData(row)[i] = static_cast<uint8_t>(value);
                    else
                        reinterpret_cast<uint16_t*>(cache->GetData(row))[i] = value;
                }
            }
    }
    ~BlendInputs()
    {
        ZarvelPSImageCache::Release(a);
        ZarvelPSImageCache::Release(b);
        ZarvelPSImageCache::Release(out);
    }
};

// Both benchmarks count bytes with this one formula, so their rates can be compared. At 8 bits an
// iteration counts 216,000,000 bytes without extra channels and 288,000,000 with one.
void SetCounters(benchmark::State& state, int depth, int extra)
{
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * (3 + extra) * depth * 3);
}

// Arguments: bytes per channel, extra channels, threads (0 = all).
void BM_CacheBlend(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const int extra = static_cast<int>(state.range(1));
    BlendInputs inputs(depth, extra);
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        const int result = inputs.out->Create(inputs.a, inputs.b, 37);
        benchmark::DoNotOptimize(result);
        // Makes the compiler treat the blended pixels as read, so their writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    // The limit outlives this function; left at 1, it would also hold back benchmarks that run
    // later.
    ZarvelParallel::SetMaxThreads(0);
    SetCounters(state, depth, extra);
}

void BM_CacheBlendReference(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const int extra = static_cast<int>(state.range(1));
    BlendInputs inputs(depth, extra);
    ZarvelCacheBlend::PixelRowLayout layout;
    layout.width = kWidth;
    layout.colourChannels = 3;
    // Matches the caches, which are all created with the same number of extra channels.
    layout.aExtraChannels = layout.bExtraChannels = layout.outExtraChannels = extra;
    // The same 37 as in the library's blend, converted once because it is the same for each row.
    const uint32_t weight = ZarvelCacheBlend::WeightOfA(37);
    for (auto _ : state) {
        // The rows run one after another on the calling thread, so this benchmark needs no thread
        // argument.
        for (int row = 0; row < kHeight; ++row)
            ZarvelCacheBlend::PixelRowReference(inputs.out->GetData(row), inputs.a->GetData(row),
                                                inputs.b->GetData(row), layout, depth, weight);
        benchmark::ClobberMemory();
    }
    SetCounters(state, depth, extra);
}

} // namespace

// Each pair of depth and extra channels runs on one thread and then on all. Real time is used
// because the main thread's CPU time would leave out work done on the pool.
BENCHMARK(BM_CacheBlend)
    ->ArgNames({"bytes", "extra", "threads"})
    ->Args({1, 0, 1})->Args({1, 0, 0})->Args({2, 0, 1})->Args({2, 0, 0})
    ->Args({1, 1, 1})->Args({1, 1, 0})->Args({2, 1, 1})->Args({2, 1, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// The same four pairs as above, so each library result has a reference to set against it.
BENCHMARK(BM_CacheBlendReference)
    ->ArgNames({"bytes", "extra"})
    ->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
