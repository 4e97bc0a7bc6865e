// Frame times of the preview view: one full OnDraw (clear, the layer in
// the viewport, border, labels, marquee, flush) of a 24-megapixel RGB
// image (6000 x 4000, 8 and 16 bits) in a 1920 x 1080 pane of the
// window-less host (16-bit images into a 16-bit target), view mode 0, at
// fit, 100 % and 800 % on the image centre. Tiles are resident after the
// first frame, as they are while a user looks at one zoom.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPreviewImage.h"
#include "LayerViews.h"
#include "ZarvelModel.h"
#include "ZarvelOffscreenGLView.h"

namespace {

using benchpreview::kImageHeight;
using benchpreview::kImageWidth;

struct Pane {
    ZarvelModel model;
    std::unique_ptr<ZarvelOffscreenGLView> view;
    std::unique_ptr<LayerPreviewView> preview;
    bool ready = false;

    explicit Pane(int planeBytes)
    {
        view = ZarvelOffscreenGLView::Create(benchpreview::kPaneWidth, benchpreview::kPaneHeight,
                                             benchpreview::TargetDepth(planeBytes));
        if (!view)
            return;
        model.Init(kImageWidth, kImageHeight, 0);
        model.m_viewMode = 0;
        preview = std::make_unique<LayerPreviewView>();
        preview->SetModel(&model);
        ZarvelImageTile tile;
        if (benchpreview::FillImage(tile, planeBytes) != 0)
            return;
        ZarvelScene scene = model.m_imageScene;
        ready = preview->renderer.AddLayer(layerviews::kLayerID, tile, ZarvelRenderer::kInsertLayerAtEnd) == 0 &&
                preview->Init(view.get(), scene) == 0;
    }
    ~Pane()
    {
        if (view && view->GLHost().MakeCurrent())
            preview.reset();
    }

    // Zoom percent 0 fits.
    bool Show(int zoom)
    {
        model.m_zoomStop = zoom == 0 ? 0 : 8;
        if (preview->RefreshFromModel() != 0)
            return false;
        if (zoom == 800) {
            preview->SetMagnification(8.0f);
            VPoint centre{kImageHeight / 2, kImageWidth / 2};
            preview->RecenterImage(&centre);
        }
        return true;
    }
};

Pane& PaneOf(int planeBytes)
{
    static Pane eight(1);
    static Pane sixteen(2);
    Pane& pane = planeBytes == 2 ? sixteen : eight;
    if (pane.view)
        (void)pane.view->GLHost().MakeCurrent();
    return pane;
}

// Arguments: plane bytes, zoom percent (0 = fit).
void BM_PreviewViewFrame(benchmark::State& state)
{
    Pane& pane = PaneOf(static_cast<int>(state.range(0)));
    if (!pane.ready || !pane.Show(static_cast<int>(state.range(1)))) {
        state.SkipWithError("no GL host or preview");
        return;
    }
    pane.preview->OnDraw(); // the level is made and resident once
    glFinish();
    for (auto _ : state) {
        pane.preview->OnDraw();
        glFinish();
    }
    if (pane.preview->lastStatus != 0)
        state.SkipWithError("the layer did not draw");
    state.counters["mag"] = pane.preview->Magnification();
}

BENCHMARK(BM_PreviewViewFrame)
    ->ArgNames({"bytes", "zoom"})
    ->ArgsProduct({{1, 2}, {0, 100, 800}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
