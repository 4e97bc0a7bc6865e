// The full-control preview on a 24-megapixel photograph (6000 x 4000, 8 and
// 16 bits) with every effect on, compression included, on every core and on
// one thread: the full-resolution render (KVProPreviewView::ReadImage, on
// the CPU) and the interactive step through the preview's renderer. Each
// iteration moves the brightness by one step first, so every tile is
// processed again, as after an edit; the compression of the photograph is
// made before timing (its settings stay the same).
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

// A model of the photograph (range(0): bits per sample) with every effect
// on the after side and the neutral settings on the before side, and a
// preview of it with no window; range(1): threads (0: every core).
struct Preview {
    explicit Preview(benchmark::State& state) : photo(Photo(static_cast<int>(state.range(0)))), view(KV_REAL_DRAVIK)
    {
        ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(1)));
        KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
        model.Init(kWidth, kHeight, 0);
        model.SetOriginalImage(photo.get());
        (void)model.SetSurroundingLayers(nullptr, nullptr);
        model.mCurrentPreviewData = EveryEffect();
        model.mBeforePreviewData = ProStateData{};
        view.SetModel(&model);
        ZarvelScene scene = model.m_imageScene;
        if (view.Init(nullptr, scene) != 0)
            std::abort();
    }
    ~Preview()
    {
        view.Dispose();
        ZarvelParallel::SetMaxThreads(0);
    }

    // A slider moved by one step.
    void Step() { model.mCurrentPreviewData.mToneData.mBrightness += (step++ & 1) != 0 ? 1 : -1; }

    ZarvelCacheRef photo;
    KVProDialogModel model;
    KVProPreviewView view;
    int step = 0;
};

void BM_ReadImageFullFrame(benchmark::State& state)
{
    Preview preview(state);
    ZarvelPSImageCache* out = nullptr;
    const int first = preview.view.ReadImage(out);  // with the compression
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    if (first != 0)
        std::abort();
    for (auto _ : state) {
        preview.Step();
        if (preview.view.ReadImage(out) != 0)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// The interactive step through the preview's renderer, both sides: one
// slider change re-rendering a 1920 x 1080 view of the photograph at half
// size (3840 x 2160 image pixels at mip level 1).
void BM_PreviewSliderStep(benchmark::State& state)
{
    Preview preview(state);
    KVProRenderer& renderer = preview.view.Renderer();
    const ZarvelScene scene(0.5f, 0.5f, 1000, 900, 3840, 2160);
    if (renderer.PrepareLayers(false) != 0 || renderer.ApplyEffects(scene, false) != 0)
        std::abort();
    for (auto _ : state) {
        preview.Step();
        renderer.GenerateMapTables();
        if (renderer.ApplyEffects(scene, false) != 0)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{1920} * 1080);
}

}  // namespace

BENCHMARK(BM_ReadImageFullFrame)->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewSliderStep)->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
