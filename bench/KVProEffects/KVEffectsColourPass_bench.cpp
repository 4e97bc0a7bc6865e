// The colour pass's middle stages alone, on one thread: the skin stage, and
// the skin stage with gray purity and vibrance as the interactive step runs
// them, over a 1920 x 1080 view of the sample photo.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchImage.h"
#include "KVColourModel.h"
#include "KVEffectsColourPass.h"
#include "KVLookupData.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

template <class Sample>
std::vector<Sample> View()
{
    constexpr uint32_t bits = sizeof(Sample) * 8;
    const dravik_bench::RgbImage image = dravik_bench::SampleImage(kWidth, kHeight, bits);
    std::vector<Sample> samples(static_cast<size_t>(kWidth) * kHeight * 3);
    std::memcpy(samples.data(), image.bytes.data(), samples.size() * sizeof(Sample));
    if constexpr (bits == 16)
        for (Sample& v : samples)  // the host's range
            v = static_cast<Sample>((v + 1) >> 1);
    return samples;
}

// The interactive step's colour settings: a sampled skin colour moved
// towards red and away from green; range(1) adds gray purity and vibrance.
KVEffectsColourSettings Settings(bool everyStage)
{
    KVEffectsColourSettings s;
    s.skin = true;
    const uint8_t skin[3] = {200, 150, 120};
    KVColourModel::RGBtoHSB(skin, s.skinReference);
    s.skinDifference[0] = 12;
    s.skinDifference[1] = -6;
    if (everyStage) {
        s.grayAmount = 50;
        s.grayThreshold = 15;
        s.vibrance = 30;
    }
    return s;
}

template <class Sample>
void BM_ColourPassMiddleStages(benchmark::State& state)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    const std::vector<Sample> in = View<Sample>();
    std::vector<Sample> out(in.size());
    const KVEffectsColourPass<Sample> pass(Settings(state.range(0) != 0));
    const size_t row = static_cast<size_t>(kWidth) * 3;
    for (auto _ : state) {
        for (size_t y = 0; y < kHeight; ++y)
            pass.Row(in.data() + row * y, out.data() + row * y, kWidth, 3);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

}  // namespace

// range(0): 0 the skin stage alone, 1 with gray purity and vibrance.
BENCHMARK(BM_ColourPassMiddleStages<uint8_t>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourPassMiddleStages<uint16_t>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
