// Pixel transfer between the filter record and a cache: a host that hands
// out windows into its own image, as a real host does, so that the time is
// the transfer's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ZarvelPSFilterIO.h"
#include "ZarvelPSImageCache.h"

namespace {

struct Host {
    FilterRecord record{};
    std::vector<uint8_t> image;
    int32_t pixelBytes = 0;
    int32_t rowBytes = 0;
};

// Advance takes no arguments, so it finds its host here. MakeHost has to set this before a
// transfer calls back.
Host* sHost = nullptr;

// Plays the host's part without copying: it points the input and output windows at the requested
// rectangles inside the one image. For a 4000-wide, 16-bit image, top 2 and left 10 give offset 2
// * 24000 + 10 * 6 = 48060.
OSErr Advance()
{
    FilterRecord& r = sHost->record;
    r.inData = sHost->image.data() + int64_t{r.inRect.top} * sHost->rowBytes + int64_t{r.inRect.left} * sHost->pixelBytes;
    r.inRowBytes = sHost->rowBytes;
    r.outData =
        sHost->image.data() + int64_t{r.outRect.top} * sHost->rowBytes + int64_t{r.outRect.left} * sHost->pixelBytes;
    r.outRowBytes = sHost->rowBytes;
    return 0;
}

// Sets up an interleaved three-channel image, with bytes counted per sample. The host must outlive
// the transfers and stay where it is, since sHost keeps its address.
void MakeHost(Host& host, int32_t mode, int32_t width, int32_t height, int32_t bytes)
{
    host.pixelBytes = 3 * bytes;
    host.rowBytes = width * host.pixelBytes;
    // Widened before multiplying; 4000 x 3000 at 2 bytes per sample makes 72,000,000 bytes.
    host.image.assign(static_cast<size_t>(host.rowBytes) * height, 0x5A);
    host.record.imageMode = mode;
    host.record.wholeSize = VPoint{height, width};
    host.record.filterRect = VRect{0, 0, height, width};
    host.record.filterCase = kFilterCaseFlatImageNoSelection;
    host.record.advanceState = &Advance;
    sHost = &host;
}

void BM_GetImage16(benchmark::State& state)
{
    Host host;
    MakeHost(host, kImageModeRGB48, 4000, 3000, 2);
    auto* cache = new ZarvelPSImageCache(0, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZarvelPSFilterIO::GetImage(cache, &host.record));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(host.image.size()));
    ZarvelPSImageCache::Release(cache);
}
BENCHMARK(BM_GetImage16)->Unit(benchmark::kMillisecond);

void BM_SetImage8To16(benchmark::State& state)
{
    Host host;
    MakeHost(host, kImageModeRGB48, 4000, 3000, 2);
    auto* cache = new ZarvelPSImageCache(0, false);
    // An 8-bit cache against the 16-bit host, so each transfer must also convert the depth.
    if (cache->Create(kImageModeRGB, 4000, 3000, 1, 3, 0, 0, 0) != 0)
        state.SkipWithError("no memory for the cache");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZarvelPSFilterIO::SetImage(cache, &host.record));
    // Counts the host's 16-bit side, twice the cache's sample bytes, which keeps the rate
    // comparable with the plain copy.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(host.image.size()));
    ZarvelPSImageCache::Release(cache);
}
BENCHMARK(BM_SetImage8To16)->Unit(benchmark::kMillisecond);

// The floor both transfers are measured against: one plain copy of the
// host image's bytes.
void BM_PlainCopyPeer(benchmark::State& state)
{
    Host host;
    MakeHost(host, kImageModeRGB48, 4000, 3000, 2);
    // Allocated and zeroed before timing, so the loop doesn't pay for first touching the pages.
    std::vector<uint8_t> copy(host.image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), host.image.data(), copy.size());
        // Keeps the compiler from dropping the copy as a write that nobody reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(host.image.size()));
}
BENCHMARK(BM_PlainCopyPeer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
