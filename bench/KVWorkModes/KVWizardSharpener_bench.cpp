// The guided mode's exact sharpening (colour maps, 3 x 3 Gaussian, unsharp
// mask) on a 6000 x 4000 image of 8 and 16 bits, on one thread and on all
// cores, and its full-resolution render of a 24-megapixel image (maps
// only, and with the sharpening). compare.sh times OpenCV's unsharp mask on
// the same data for the ratios.

#include <benchmark/benchmark.h>

#include <random>

#include "KVLookupData.h"
#include "KVWizardColorMaps.h"
#include "KVWizardDialogModel.h"
#include "KVWizardFinalRender.h"
#include "KVWizardSharpener.h"
#include "ZarvelCacheRef.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"
#include "ZarvelParallel.h"
#include "ZarvelPSImageCache.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The same seeded sample stream as the peer's: row after row, sample
// after sample, uniform over the depth's range.
ZarvelCacheRef SeededImage(int bytesPerChannel)
{
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    const int mode = bytesPerChannel == 1 ? ZarvelPSImageCache::kModeRGB : ZarvelPSImageCache::kModeRGB48;
    if (cache->Create(mode, kWidth, kHeight, bytesPerChannel, 3, 0, 0, 0) != 0)
        return {};
    std::mt19937 random(1);
    std::uniform_int_distribution<uint32_t> value(0, bytesPerChannel == 1 ? 255 : 32768);
    for (int row = 0; row < kHeight; ++row)
        for (int i = 0; i < kWidth * 3; ++i) {
            if (bytesPerChannel == 1)
                cache->GetData(row)[i] = static_cast<uint8_t>(value(random));
            else
                reinterpret_cast<uint16_t*>(cache->GetData(row))[i] = static_cast<uint16_t>(value(random));
        }
    return cache;
}

const ZarvelCacheRef& Image(int bytesPerChannel)
{
    static ZarvelCacheRef eight = SeededImage(1);
    static ZarvelCacheRef sixteen = SeededImage(2);
    return bytesPerChannel == 1 ? eight : sixteen;
}

KVWizardSharpener::Input SharpenInput(int bytesPerChannel)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    tagWizardData data;
    data.brightness = 20;
    KVWizardSharpener::Input input;
    input.image = ZarvelCacheRef::Retain(Image(bytesPerChannel).get());
    input.maps = KVWizardColorMaps::Generate(data);
    input.sharpness = 100;
    KVWizardDialogModel model;
    input.kernel = *model.GetSharpenKernel();
    return input;
}

// The worker's computation; arg 0: bytes per channel, arg 1: threads (0 all).
void BM_WizardSharpen(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(1)));
    const KVWizardSharpener::Input input = SharpenInput(depth);
    std::unique_ptr<ZarvelImageTile> source, result;
    (void)KVWizardSharpener::Sharpen(input, source, result, nullptr);  // tiles made once, as in the worker
    for (auto _ : state)
        benchmark::DoNotOptimize(KVWizardSharpener::Sharpen(input, source, result, nullptr));
    ZarvelParallel::SetMaxThreads(0);
}

// The final render of the right variation at 24 MP; arg 0: bytes per
// channel, arg 1: sharpness.
void BM_WizardFinalRender(benchmark::State& state)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    const int depth = static_cast<int>(state.range(0));
    KVWizardDialogModel model;
    model.SetCompressor([](const ZarvelPSImageCache& source, int, ZarvelCacheRef& out) {
        out = ZarvelCacheRef::Retain(const_cast<ZarvelPSImageCache*>(&source));
        return 0;
    });
    model.SetOriginalImage(Image(depth).get());
    (void)model.Init(kWidth, kHeight, 1 << (depth == 1 ? 3 : 11));
    model.rightData.brightness = 20;
    model.rightData.colorAmount = 10;
    model.rightData.colorType = 'R';
    model.rightData.sharpnessAmount = static_cast<int>(state.range(1));
    KVWizardSharpener sharpener;
    KVWizardFinalRender::Options silent;
    silent.silent = true;
    for (auto _ : state) {
        ZarvelPSImageCache* out = nullptr;
        benchmark::DoNotOptimize(KVWizardFinalRender::Render(model, sharpener, silent, out));
        ZarvelPSImageCache::Release(out);
    }
}

} // namespace

BENCHMARK(BM_WizardSharpen)->ArgNames({"bytes", "threads"})
    ->Args({1, 1})->Args({1, 0})->Args({2, 1})->Args({2, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WizardFinalRender)->ArgNames({"bytes", "sharpness"})
    ->Args({1, 0})->Args({2, 0})->Args({1, 100})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
