// The emulated host's block copy, as advanceState runs it for every tile a
// plug-in asks for: 512 x 512 tiles of a 6000 x 4000 16-bit RGB document
// into the in-buffer, all planes at step 1 (rows copied whole), one plane
// (pixel by pixel) and at sampling rate 2.

#include <benchmark/benchmark.h>

#include <cstring>

#include "PSImageRec.h"
#include "ZarvelPSImageCache.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kTile = 512;

struct Document {
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(-1, false);
    PSImageRec rec;

    Document()
    {
        if (cache->Create(11, kWidth, kHeight, 2, 3, 0, 0, 0) != 0)
            return;
        for (int row = 0; row < kHeight; ++row)
            std::memset(cache->GetData(row), row & 0xFF, static_cast<size_t>(cache->m_rowBytes));
        rec.AttachCache(cache, false);
    }
    ~Document()
    {
        rec.AttachCache(nullptr, false);
        ZarvelPSImageCache::Release(cache);
    }
};

void CopyTiles(benchmark::State& state, int32_t loPlane, int32_t hiPlane, int32_t step)
{
    static Document document;
    PSImageRec tile;
    int64_t bytes = 0;
    int32_t index = 0;
    for (auto _ : state) {
        const int32_t across = kWidth / step / kTile;
        const int32_t top = (index / across) % (kHeight / step / kTile) * kTile;
        const int32_t left = (index % across) * kTile;
        ++index;
        if (tile.AssignBuffer(VRect{top, left, top + kTile, left + kTile}, loPlane, hiPlane, 2) != 0) {
            state.SkipWithError("no buffer");
            return;
        }
        tile.samplingRate = step << 16;
        if (CopyImageBlock(document.rec, tile) != 0) {
            state.SkipWithError("copy failed");
            return;
        }
        benchmark::DoNotOptimize(tile.Data());
        bytes += tile.BufferSize();
    }
    state.SetBytesProcessed(bytes);
}

void BM_TileAllPlanes(benchmark::State& state)
{
    CopyTiles(state, 0, 2, 1);
}

void BM_TileOnePlane(benchmark::State& state)
{
    CopyTiles(state, 1, 1, 1);
}

void BM_TileRate2(benchmark::State& state)
{
    CopyTiles(state, 0, 2, 2);
}

BENCHMARK(BM_TileAllPlanes);
BENCHMARK(BM_TileOnePlane);
BENCHMARK(BM_TileRate2);

}  // namespace
