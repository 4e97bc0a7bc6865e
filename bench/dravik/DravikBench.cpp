// Each phase of the compression library on 12 and 24 megapixel images made
// from a sample photograph, at 8 and 16 bits, the processing phase on one
// thread against all of them, and with best quality.

#include "BenchImage.h"
#include "DravikRunner.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace dravik_bench;

namespace {

struct Size {
    uint32_t width, height;
};
// 12 and 24 megapixels; the first argument of each benchmark is an index into this table.
constexpr Size kSizes[] = {{4000, 3000}, {6000, 4000}};

// Makes each image on first use and keeps it, so decoding and resizing are not repeated for each
// benchmark. A new map entry has width 0, which marks it as not yet made. References into a
// std::map stay valid while other entries are added.
const RgbImage& Source(int size, uint32_t bits)
{
    static std::map<std::pair<int, uint32_t>, RgbImage> images;
    auto& image = images[{size, bits}];
    if (image.width == 0)
        image = SampleImage(kSizes[size].width, kSizes[size].height, bits);
    return image;
}

// Call it after the timing loop, when the iteration count is complete. The rate counter divides by
// the elapsed time: ten passes over 24 megapixels in 2 s show as 120 Mpixel/s.
void Label(benchmark::State& state, const RgbImage& image)
{
    state.SetLabel(std::to_string(image.width) + "x" + std::to_string(image.height) + " " + std::to_string(image.bits) + "-bit");
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(image.width) * image.height * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_Analyse(benchmark::State& state)
{
    // A copy, because Analyse takes a non-const image and the cached one is shared.
    RgbImage image = Source(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    DravikRunner runner(image.width, image.height);
    for (auto _ : state)
        if (runner.Analyse(image) != DRV_SUCCESS)
            state.SkipWithError("analysis failed");
    Label(state, image);
}

void BM_Process(benchmark::State& state)
{
    RgbImage image = Source(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    DravikRunner runner(image.width, image.height);
    // SetWorkers raises 0 to 1, so passing on the 0 that stands for all threads would select a
    // single one.
    if (state.range(2) != 0)
        runner.SetWorkers(static_cast<uint32_t>(state.range(2)));
    // Set before the loop because Analyse hands the same parameters to the library as Process
    // does.
    runner.SetBestQuality(state.range(3) != 0);
    for (auto _ : state) {
        // Each timed Process follows a fresh analysis, which is kept out of the measured time.
        state.PauseTiming();
        if (runner.Analyse(image) != DRV_SUCCESS)
            state.SkipWithError("analysis failed");
        state.ResumeTiming();
        if (runner.Process() != DRV_SUCCESS)
            state.SkipWithError("processing failed");
    }
    Label(state, image);
}

// Analysis and processing run once, untimed. Rendering works in place, so each pass after the
// first starts from the previous pass's output.
void BM_Render(benchmark::State& state)
{
    const RgbImage& source = Source(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    RgbImage image = source;
    DravikRunner runner(image.width, image.height);
    if (runner.Analyse(image) != DRV_SUCCESS || runner.Process() != DRV_SUCCESS)
        state.SkipWithError("processing failed");
    for (auto _ : state)
        if (runner.Render(image, 70) != DRV_SUCCESS)
            state.SkipWithError("render failed");
    Label(state, image);
}

void BM_Whole(benchmark::State& state)
{
    const RgbImage& source = Source(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        // Render overwrites the image, so each pass needs an untimed fresh copy. The runner is
        // made and destroyed inside the timed part, so library set-up and closing count.
        RgbImage image = source;
        state.ResumeTiming();
        DravikRunner runner(image.width, image.height);
        if (runner.Analyse(image) != DRV_SUCCESS || runner.Process() != DRV_SUCCESS || runner.Render(image, 70) != DRV_SUCCESS)
            state.SkipWithError("failed");
    }
    Label(state, source);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int size : {0, 1})
        for (int bits : {8, 16})
            b->Args({size, bits});
}

// The processing phase takes two more arguments: its thread count (0: all)
// and bestQuality.
void SizesOnAllThreads(benchmark::internal::Benchmark* b)
{
    for (int size : {0, 1})
        for (int bits : {8, 16})
            b->Args({size, bits, 0, 0});
}

// Only the 24-megapixel image, with one thread and then all, at each depth.
void Threads(benchmark::internal::Benchmark* b)
{
    for (int bits : {8, 16})
        for (int workers : {1, 0})
            b->Args({1, bits, workers, 0});
}

// Only 8-bit images; the last argument turns bestQuality on.
void BestQuality(benchmark::internal::Benchmark* b)
{
    for (int size : {0, 1})
        b->Args({size, 8, 0, 1});
}

} // namespace

BENCHMARK(BM_Analyse)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
// BM_Process reads four arguments, so each of its three registrations needs a function that
// supplies four. Real time is used because the default CPU time covers the main thread and would
// miss work done on others.
BENCHMARK(BM_Process)->Apply(SizesOnAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Process)->Name("BM_ProcessThreads")->Apply(Threads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Process)->Name("BM_ProcessBestQuality")->Apply(BestQuality)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Whole)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
