// The full-control mode's full-resolution render (KVProPreviewView::ReadImage,
// on the CPU) of a 24-megapixel photograph (6000 x 4000, 8 and 16 bits) with
// every effect on, compression included, on every core and on one thread.
// Each iteration moves the brightness by one step first, so the whole frame
// is processed again, as an apply after an edit does; the compression of the
// photograph is made before timing (its settings stay the same).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchImage.h"
#include "BenchProPhoto.h"
#include "KVLookupData.h"
#include "KVProDialogModel.h"
#include "KVProPreviewView.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

using benchpro::EveryEffect;
using benchpro::kHeight;
using benchpro::kWidth;

ZarvelCacheRef Photo(int bits)
{
    const dravik_bench::RgbImage image = dravik_bench::SampleImage(kWidth, kHeight, static_cast<uint32_t>(bits));
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(1, false));
    const int mode = bits == 16 ? ZarvelPSImageCache::kModeRGB48 : ZarvelPSImageCache::kModeRGB;
    if (cache->Create(mode, kWidth, kHeight, bits / 8, 3, 0, 0, 0) != 0)
        std::abort();
    for (int y = 0; y < kHeight; ++y)
        benchpro::CopyPhotoRow(image, y, cache->GetData(y));
    return cache;
}

// range(0): bits per sample; range(1): threads (0: every core).
void BM_ReadImageFullFrame(benchmark::State& state)
{
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(1)));
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    ZarvelCacheRef photo = Photo(static_cast<int>(state.range(0)));
    KVProDialogModel model;
    model.Init(kWidth, kHeight, 0);
    model.SetOriginalImage(photo.get());
    (void)model.SetSurroundingLayers(nullptr, nullptr);
    model.mCurrentPreviewData = EveryEffect();
    model.mBeforePreviewData = ProStateData{};
    KVProPreviewView view(KV_REAL_DRAVIK);
    view.SetModel(&model);
    ZarvelScene scene = model.m_imageScene;
    ZarvelPSImageCache* out = nullptr;
    if (view.Init(nullptr, scene) != 0 || view.ReadImage(out) != 0)
        std::abort();
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    int step = 0;
    for (auto _ : state) {
        model.mCurrentPreviewData.mToneData.mBrightness += (step++ & 1) != 0 ? 1 : -1;
        if (view.ReadImage(out) != 0)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
    view.Dispose();
    ZarvelParallel::SetMaxThreads(0);
}

}  // namespace

BENCHMARK(BM_ReadImageFullFrame)->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
