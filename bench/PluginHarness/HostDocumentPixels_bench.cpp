// The batch host's resampling of a 12-megapixel photograph to half its
// size (8-bit and 16-bit RGB), on one thread and on all of them: the rows
// of each pass are independent, so the threads give the same bits.

#include <benchmark/benchmark.h>

#include "HostDocumentPixels.h"
#include "ZarvelParallel.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

HostImage Photo(int32_t mode)
{
    HostImage image;
    image.mode = mode;
    image.width = kWidth;
    image.height = kHeight;
    const size_t samples = size_t(kWidth) * kHeight * 3;
    for (size_t i = 0; i < samples; ++i) {
        if (mode == 11)
            image.pixels16.push_back(uint16_t((i * 2654435761u) >> 16));
        else
            image.pixels8.push_back(uint8_t((i * 2654435761u) >> 24));
    }
    return image;
}

void BM_HalveTwelveMegapixels(benchmark::State& state)
{
    const HostImage photo = Photo(static_cast<int32_t>(state.range(0)));
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        HostImage image = photo;
        benchmark::DoNotOptimize(HostDocumentPixels::Resample(image, kWidth / 2, kHeight / 2));
    }
    ZarvelParallel::SetMaxThreads(0);
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// Mode 3 (8-bit) and 11 (16-bit); one thread, then every pool thread (0).
BENCHMARK(BM_HalveTwelveMegapixels)
    ->ArgsProduct({{3, 11}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
