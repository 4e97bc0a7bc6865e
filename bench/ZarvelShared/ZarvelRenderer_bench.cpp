// Frame times of the preview: one 24-megapixel RGB layer (6000 x 4000, 8
// and 16 bits) drawn by the renderer into a 1920 x 1080 framebuffer of the
// window-less host (16-bit images into a 16-bit target), at fit
// (magnification 0.27, mip level 1), 100 % and 800 % on the image centre.
// "upload:0" frames find every tile on the GPU; "upload:1" frames first drop
// the resident textures, so they time the uploads of a new view as well.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "BenchPreviewImage.h"
#include "ZarvelEGLHost.h"
#include "ZarvelImageTile.h"
#include "ZarvelRenderer.h"
#include "ZarvelTexLayer.h"

namespace {

using benchpreview::kImageHeight;
using benchpreview::kImageWidth;
constexpr int kViewWidth = benchpreview::kPaneWidth;
constexpr int kViewHeight = benchpreview::kPaneHeight;
constexpr int kLayerID = 1;

// A host, a renderer and the layer of one depth, made once.
struct Preview {
    std::unique_ptr<ZarvelEGLHost> host;
    std::unique_ptr<ZarvelRenderer> renderer;
    bool ready = false;

    explicit Preview(int planeBytes)
    {
        host = ZarvelEGLHost::Create(kViewWidth, kViewHeight, benchpreview::TargetDepth(planeBytes));
        if (!host)
            return;
        renderer = std::make_unique<ZarvelRenderer>();
        ZarvelImageTile tile;
        if (benchpreview::FillImage(tile, planeBytes) != 0)
            return;
        ready = renderer->AddLayer(kLayerID, tile, ZarvelRenderer::kInsertLayerAtEnd) == 0;
    }
    ~Preview()
    {
        if (host && host->MakeCurrent())
            renderer.reset();
    }
};

Preview& PreviewOf(int planeBytes)
{
    static Preview eight(1);
    static Preview sixteen(2);
    Preview& preview = planeBytes == 2 ? sixteen : eight;
    if (preview.host)
        (void)preview.host->MakeCurrent();
    return preview;
}

// The visible scene of a zoom on the image centre, and the projection that
// puts it in the framebuffer.
ZarvelScene ShowZoom(int zoom)
{
    const float mag = zoom == 0 ? std::min(static_cast<float>(kViewWidth) / kImageWidth,
                                           static_cast<float>(kViewHeight) / kImageHeight)
                                : static_cast<float>(zoom) / 100.0f;
    const float width = std::min(kViewWidth / mag, static_cast<float>(kImageWidth));
    const float height = std::min(kViewHeight / mag, static_cast<float>(kImageHeight));
    const ZarvelScene scene(mag, mag, (kImageWidth - width) / 2, (kImageHeight - height) / 2, width, height);
    glViewport(0, 0, kViewWidth, kViewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kViewWidth, kViewHeight, 0, -1, 1);
    glTranslatef(-scene.m_left * mag, -scene.m_top * mag, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return scene;
}

bool DrawFrame(ZarvelRenderer& renderer, const ZarvelScene& scene)
{
    glClear(GL_COLOR_BUFFER_BIT);
    const bool drawn = renderer.DrawLayer(scene, kLayerID, GL_LINEAR) == 0;
    glFinish();
    return drawn;
}

// Arguments: plane bytes, zoom percent (0 = fit), upload (0 resident, 1 upload).
void BM_PreviewFrame(benchmark::State& state)
{
    Preview& preview = PreviewOf(static_cast<int>(state.range(0)));
    if (!preview.ready) {
        state.SkipWithError("no GL host or layer");
        return;
    }
    const ZarvelScene scene = ShowZoom(static_cast<int>(state.range(1)));
    const bool upload = state.range(2) != 0;
    ZarvelTexLayer* layer = preview.renderer->FindLayer(kLayerID);
    if (!DrawFrame(*preview.renderer, scene)) { // the level is made and resident once
        state.SkipWithError("the layer did not draw");
        return;
    }
    for (auto _ : state) {
        if (upload) {
            state.PauseTiming();
            (void)layer->RemoveAllResidentImageTile();
            state.ResumeTiming();
        }
        if (!DrawFrame(*preview.renderer, scene)) {
            state.SkipWithError("the layer did not draw");
            break;
        }
    }
    // Tiles the frame draws (other levels stay resident beside them).
    state.counters["tiles"] = static_cast<double>(layer->SceneToTexTileRect(scene).count());
}

void PreviewArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bytes", "zoom", "upload"});
    for (int bytes : {1, 2})
        for (int zoom : {0, 100, 800})
            for (int upload : {0, 1})
                b->Args({bytes, zoom, upload});
}

BENCHMARK(BM_PreviewFrame)->Apply(PreviewArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
