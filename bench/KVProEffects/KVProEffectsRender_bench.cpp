// The effects engine's render of texture tiles, the product's hot path:
// a whole 6000 x 4000 frame with every effect on, the interactive case of
// one slider change over a visible 1920 x 1080 region at its mip level,
// and the tone-and-sharpen chain that compare.sh times against a peer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "BenchImage.h"
#include "BenchProPhoto.h"
#include "KVHistogramGen.h"
#include "KVLookupData.h"
#include "KVProEffects.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"
#include "ZarvelTexLayer.h"

namespace {

using benchpro::EveryEffect;
using benchpro::kHeight;
using benchpro::kWidth;

std::unique_ptr<ZarvelImageTile> Photo(int bits)
{
    const dravik_bench::RgbImage image = dravik_bench::SampleImage(kWidth, kHeight, static_cast<uint32_t>(bits));
    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, kWidth, kHeight);
    if (tile->alloc(bits / 8, 3) != 0)
        std::abort();
    for (int y = 0; y < kHeight; ++y)
        benchpro::CopyPhotoRow(image, y, tile->bits(y));
    return tile;
}

ProStateData ToneAndSharpen()
{
    ProStateData s;
    s.mToneData.mBrightness = 20;
    s.mToneData.mContrast = 15;
    s.mDetailData.mEnableDetailMode = true;
    s.mDetailData.mSharpeningAmount = 100;
    return s;
}

// One engine as the preview renderer sets it up; the first render (with
// any compression) happens before timing.
struct Bench {
    Bench(int bits, const ProStateData& settings) : image(Photo(bits)), effects(KV_REAL_DRAVIK)
    {
        KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
        if (KVHistogramGen::CalculateHistograms(image.get(), histogram) != 0 ||
            effects.Init(&layer, image.get(), &histogram) != 0)
            std::abort();
        shown = settings;
    }

    // A slider moved by one step, then the scene rendered again.
    void SliderStep(const ZarvelScene& scene, int step)
    {
        shown.mToneData.mBrightness += (step & 1) != 0 ? 1 : -1;
        effects.GenerateMapTables(shown);
        if (effects.ApplyEffects(scene, shown) != 0)
            std::abort();
    }

    std::unique_ptr<ZarvelImageTile> image;
    ZarvelTexLayer layer{nullptr};
    ProStateData shown;
    tagHistogramData histogram;
    KVProEffects effects;
};

// range(0): bits per sample; range(1): threads (0: every core).
void Run(benchmark::State& state, const ProStateData& settings, const ZarvelScene& scene)
{
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(1)));
    Bench bench(static_cast<int>(state.range(0)), settings);
    int step = 0;
    bench.SliderStep(scene, step++);
    for (auto _ : state)
        bench.SliderStep(scene, step++);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.columns()) * scene.rows());
    ZarvelParallel::SetMaxThreads(0);
}

void BM_FullFrameEveryEffect(benchmark::State& state)
{
    Run(state, EveryEffect(), ZarvelScene(1, 1, 0, 0, kWidth, kHeight));
}

// 3840 x 2160 of the image shown at half size: 1920 x 1080 pixels of level 1.
void BM_InteractiveSliderStep(benchmark::State& state)
{
    Run(state, EveryEffect(), ZarvelScene(0.5f, 0.5f, 1000, 900, 3840, 2160));
}

void BM_FullFrameToneAndSharpen(benchmark::State& state)
{
    Run(state, ToneAndSharpen(), ZarvelScene(1, 1, 0, 0, kWidth, kHeight));
}

}  // namespace

BENCHMARK(BM_FullFrameEveryEffect)->ArgsProduct({{8, 16}, {0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InteractiveSliderStep)->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
// The chain compare.sh times against the peer, on every core and on one.
BENCHMARK(BM_FullFrameToneAndSharpen)->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
