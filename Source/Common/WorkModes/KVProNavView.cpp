/*
 * Draws the navigator's reduced image through a renderer of its own. Init fits the image to the
 * pane and gives that scale to the renderer, RefreshFromModel renews the layers and centres them,
 * and DrawScene paints them. The model must be set before Init, and a pane without pixels is
 * passed over as success rather than as an error.
 */
#include "KVProNavView.h"

#include <algorithm>

#include "KVProDialogModel.h"
#include "ZarvelErrors.h"
#include "ZarvelGL.h"

namespace {

// The reduced image keeps a hair of the pane free around it.
constexpr float kFitMargin = 0.99f;

} // namespace

KVProNavView::KVProNavView() { m_renderer.SetNavRenderer(true); }

KVProNavView::KVProNavView(const std::string& dravikLibraryPath) : m_renderer(dravikLibraryPath)
{
    m_renderer.SetNavRenderer(true);
}

KVProNavView::~KVProNavView() = default;

int KVProNavView::Init(ZarvelGLViewPlatform* view, ZarvelScene& image)
{
    auto* model = dynamic_cast<KVProDialogModel*>(m_model);
    if (model == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    if (const int status = ZarvelNavView::Init(view, image); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // The 1.0 cap keeps small images from being enlarged. A 4000 by 3000 image in a 200 by 150
    // pane gives 0.05, and 0.0495 after the margin.
    const float fit = std::min({static_cast<float>(GetPaneWidth()) / image.m_width,
                                static_cast<float>(GetPaneHeight()) / image.m_height, 1.0f});
    const float n = kFitMargin * fit;
    if (!(n > 0.0f)) {
        // A pane with no pixels (a window-less replay) shows nothing: the
        // layers are never scaled by zero, and the run goes on.
        m_imageScene.m_hMag = 0.0f;
        m_imageScene.m_vMag = 0.0f;
        return 0;
    }
    m_imageScene.m_hMag = n;
    m_imageScene.m_vMag = n;
    m_renderer.SetRenderMag(n);
    return m_renderer.Init(model);
}

int KVProNavView::RefreshFromModel()
{
    if (const int status = ZarvelNavView::RefreshFromModel(); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (!HasPane())
        return 0;
    if (const int status = m_renderer.Refresh(true); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    const float n = m_imageScene.m_hMag;
    const int32_t width = PixelWidth(m_imageScene, n);
    const int32_t height = PixelHeight(m_imageScene, m_imageScene.m_vMag);
    // The added 1 rounds an odd gap up: pane 201 and width 198 give an origin of 2, not 1.
    m_drawOrigin.h = (GetPaneWidth() + 1 - width) / 2;
    m_drawOrigin.v = (GetPaneHeight() + 1 - height) / 2;
    // The layers already have the reduced size, so they are shown one to one; using the fit scale
    // here would shrink them twice.
    m_magnification = 1.0f;
    PostRedrawMessage();
    return 0;
}

void KVProNavView::Dispose()
{
    // The renderer's GL objects can only be released with their context current, so this comes
    // first and the base class is disposed of last.
    MakeCurrent();
    (void)m_renderer.Dispose();
    ZarvelGLView::Dispose();
}

void KVProNavView::UpdateSelf()
{
    if (HasPane() && m_renderer.UpdateSelf())
        PostRedrawMessage();
}

void KVProNavView::DrawScene(ZarvelScene& scene)
{
    if (!HasPane())
        return;
    // The layers are at the navigator's scale: the scene in their pixels.
    ZarvelScene reduced = scene;
    // Works on a copy, so the caller's scene keeps its own magnification.
    reduced.normalizeToMag(1.0f, 1.0f);
    ZarvelNavView::DrawScene(reduced);
    if (const int status = m_renderer.ApplyEffects(reduced, false); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return;
    }
    m_renderer.EnableCheckerboard(true);
    (void)m_renderer.SetLayerVisible(KVProRenderer::kLayerBefore, true);
    (void)m_renderer.SetLayerVisible(KVProRenderer::kLayerAfter, false);
    if (const int status = m_renderer.Draw(reduced, GL_LINEAR); status != 0)
        ZARVEL_LOG_EVENT(status);
}
