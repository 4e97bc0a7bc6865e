#include <benchmark/benchmark.h>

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

}  // namespace
