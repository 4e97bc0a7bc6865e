// The per-pixel loops of every render on a 6000 x 4000 RGB image at 8 and
// 16 bits: blitter stretches (nearest and bilinear at 1/2, 1/3 and x2),
// the box blur at radii 1, 5, 25 and 80, and the 16-bit range conversions.
// Names match the peer program of compare.sh, which times the same
// operations of another library on the same seeded data.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "ZarvelBlitter.h"
#include "ZarvelImageTile.h"
#include "ZarvelImageUtils.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kPlanes = 3;

// A tile of own bands; with a seed, filled with seeded samples (the same
// stream as the peer program's), else zeroed so page faults stay out of
// the timings.
std::unique_ptr<ZarvelImageTile> makeTile(int width, int height, int depth, uint32_t seed)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(width), static_cast<float>(height));
    if (tile->alloc(depth, kPlanes) != 0)
        return nullptr;
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> value(0, depth == 1 ? 255 : 32768);
    for (int row = 0; row < height; ++row) {
        unsigned char* p = tile->bits(row);
        const size_t samples = static_cast<size_t>(width) * kPlanes;
        for (size_t i = 0; i < samples; ++i) {
            const uint32_t v = seed != 0 ? value(random) : 0;
            if (depth == 1)
                p[i] = static_cast<uint8_t>(v);
            else
                reinterpret_cast<uint16_t*>(p)[i] = static_cast<uint16_t>(v);
        }
    }
    return tile;
}

void stretch(benchmark::State& state, BlitMode mode, int depth, int num, int den)
{
    auto src = makeTile(kWidth, kHeight, depth, 1);
    const int width = kWidth * num / den, height = kHeight * num / den;
    auto dst = makeTile(width, height, depth, 0);
    if (!src || !dst) {
        state.SkipWithError("no memory for the images");
        return;
    }
    const VRect dstRect{0, 0, height, width}, srcRect{0, 0, kHeight, kWidth};
    for (auto _ : state)
        if (ZarvelBlitter::blit(mode, dst.get(), src.get(), dstRect, srcRect) != 0) {
            state.SkipWithError("the blit failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * int64_t{width} * height * kPlanes * depth);
}

void boxBlur(benchmark::State& state, int depth, int radius)
{
    auto tile = makeTile(kWidth, kHeight, depth, 1);
    if (!tile) {
        state.SkipWithError("no memory for the image");
        return;
    }
    for (auto _ : state)
        if (ZarvelImageUtils::BoxBlur(radius, tile.get()) != 0) {
            state.SkipWithError("the blur failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * kPlanes * depth);
}

void depthConversion(benchmark::State& state, bool toFull)
{
    auto tile = makeTile(kWidth, kHeight, 2, 1);
    if (!tile) {
        state.SkipWithError("no memory for the image");
        return;
    }
    // Each conversion is timed on data of its own range.
    if (!toFull)
        ZarvelImageUtils::ToFull16Bit(tile.get());
    for (auto _ : state) {
        if (toFull)
            ZarvelImageUtils::ToFull16Bit(tile.get());
        else
            ZarvelImageUtils::ToPS16Bit(tile.get());
        state.PauseTiming();
        if (toFull)
            ZarvelImageUtils::ToPS16Bit(tile.get());
        else
            ZarvelImageUtils::ToFull16Bit(tile.get());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * kPlanes * 2);
}

template <class Function>
void add(const std::string& name, Function function)
{
    benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMillisecond)->UseRealTime();
}

const int registered = [] {
    const struct {
        const char* name;
        int num, den;
    } ratios[] = {{"half", 1, 2}, {"third", 1, 3}, {"double", 2, 1}};
    for (int depth : {1, 2}) {
        const std::string bits = depth == 1 ? "8" : "16";
        for (const auto& ratio : ratios) {
            add("blit_nearest_" + bits + "_" + ratio.name,
                [=](benchmark::State& s) { stretch(s, kBlitNearest, depth, ratio.num, ratio.den); });
            add("blit_bilinear_" + bits + "_" + ratio.name,
                [=](benchmark::State& s) { stretch(s, kBlitBilinear, depth, ratio.num, ratio.den); });
        }
        for (int radius : {1, 5, 25, 80})
            add("box_blur_" + bits + "_r" + std::to_string(radius),
                [=](benchmark::State& s) { boxBlur(s, depth, radius); });
    }
    add("to_full_16", [](benchmark::State& s) { depthConversion(s, true); });
    add("to_host_16", [](benchmark::State& s) { depthConversion(s, false); });
    return 0;
}();

} // namespace
