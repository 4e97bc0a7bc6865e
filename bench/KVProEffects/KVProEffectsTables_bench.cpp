#include <benchmark/benchmark.h>

#include <algorithm>

#include "KVEffectsColourPass.h"
#include "KVLookupData.h"
#include "KVProEffects.h"

namespace {

// Every stage of the map tables in use, as after a full edit.
ProStateData EveryStage()
{
    ProStateData s;
    s.mToneData.mBrightness = 20;
    s.mToneData.mRecoveryAmount = 40;
    s.mToneData.mFillLightAmount = 30;
    s.mToneData.mContrast = 10;
    s.mColorData.mAutoCastRemoval = true;
    s.mColorData.mRedAmount = 5;
    s.mColorData.mGreenAmount = -5;
    s.mColorData.mBlueAmount = 7;
    s.mEpiblendData.mRedColorDiff = 12;
    s.mEpiblendData.mFadeAmount = 30;
    return s;
}

void BM_GenerateMapTable(benchmark::State& state)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    KVProEffects effects;
    effects.SetCastValues({10, 95, 245, 0, 100, 250, 4, 105, 255});
    ProStateData settings = EveryStage();
    tagDynamicRange range;
    uint8_t red[256], green[256], blue[256];
    for (auto _ : state) {
        effects.GenerateMapTable(settings, range, red, green, blue);
        benchmark::DoNotOptimize(red);
    }
}
BENCHMARK(BM_GenerateMapTable);

void BM_GeneratePunchTable(benchmark::State& state)
{
    KVProEffects effects;
    for (auto _ : state) {
        benchmark::DoNotOptimize(effects.GeneratePunchTable(60));
        benchmark::DoNotOptimize(effects.PunchTable());
    }
}
BENCHMARK(BM_GeneratePunchTable);

// The colour pass of one render made from its tables (range(0): bits per
// sample): every map table and the punch table in use, with vibrance
// between them, so nothing is folded. The engine keeps the pass while its
// processing stays the same; this is what each repaint used to pay.
void BM_ColourPassBuild(benchmark::State& state)
{
    uint8_t map[3][256];
    uint8_t punch[256];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c)
            map[c][i] = static_cast<uint8_t>(std::min(255, i + 10 + c));
        punch[i] = static_cast<uint8_t>(i < 128 ? i * 9 / 10 : std::min(255, i * 11 / 10));
    }
    KVEffectsColourSettings settings;
    for (int c = 0; c < 3; ++c)
        settings.map[c] = map[c];
    settings.punch = punch;
    settings.vibrance = 30;
    for (auto _ : state) {
        if (state.range(0) == 16) {
            const KVEffectsColourPass<uint16_t> pass(settings);
            benchmark::DoNotOptimize(&pass);
        } else {
            const KVEffectsColourPass<uint8_t> pass(settings);
            benchmark::DoNotOptimize(&pass);
        }
    }
}
BENCHMARK(BM_ColourPassBuild)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
