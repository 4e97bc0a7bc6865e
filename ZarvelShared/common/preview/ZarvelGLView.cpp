/*
 * Holds the state that the preview's views share: the platform view, the model, the image scene,
 * and the origin and magnification that place the image in the pane. Init derives the placement
 * from the pane size, and the conversion methods use it to go between view pixels and image
 * pixels. The event and draw handlers here just make the GL context current; derived views call
 * them first and then do their own work. Without a platform view the queries answer zeros and the
 * actions do nothing.
 */
#include "ZarvelGLView.h"

#include <algorithm>
#include <array>

#include "ZarvelErrors.h"
#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelGLDrawUtils.h"
#include "ZarvelGLHost.h"
#include "ZarvelGLViewPlatform.h"

ZarvelGLView::~ZarvelGLView()
{
    if (m_view != nullptr)
        m_view->RemoveTrackingRect();
    m_view = nullptr;
    m_model = nullptr;
}

// Adds a half and truncates, so from zero up 2.4 gives 2 and 2.5 gives 3.
int32_t ZarvelGLView::RoundToPixels(double value) { return static_cast<int32_t>(value + 0.5); }

// The difference of two rounded edges, not a rounded width, so scenes that share an edge meet
// without a gap or an overlap.
int32_t ZarvelGLView::PixelWidth(const ZarvelScene& scene, float magnification)
{
    return ZarvelScene::pixelEdge(scene.m_left + scene.m_width, magnification) -
           ZarvelScene::pixelEdge(scene.m_left, magnification);
}

int32_t ZarvelGLView::PixelHeight(const ZarvelScene& scene, float magnification)
{
    return ZarvelScene::pixelEdge(scene.m_top + scene.m_height, magnification) -
           ZarvelScene::pixelEdge(scene.m_top, magnification);
}

int ZarvelGLView::Init(ZarvelGLViewPlatform* view, ZarvelScene& scene)
{
    m_view = view;
    // The model has to be set before Init. The view is stored even when this fails.
    if (m_model == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    m_imageScene = scene;
    const int32_t width = PixelWidth(scene, scene.m_hMag);
    const int32_t height = PixelHeight(scene, scene.m_vMag);
    if (width <= 0 || height <= 0) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const int paneWidth = GetPaneWidth();
    const int paneHeight = GetPaneHeight();
    // The whole image fits and is never enlarged: 4000 x 3000 in a pane of 1000 x 600 gives
    // min(0.25, 0.2, 1) = 0.2.
    float mag = std::min({static_cast<float>(paneWidth) / static_cast<float>(width),
                          static_cast<float>(paneHeight) / static_cast<float>(height), 1.0f});
    // A very long, thin image can shrink to no pixels on one side. The magnification is then
    // raised until that side is one pixel, and the other side may extend past the pane.
    if (PixelWidth(m_imageScene, mag) == 0)
        mag = 1.0f / m_imageScene.m_width;
    else if (PixelHeight(m_imageScene, mag) == 0)
        mag = 1.0f / m_imageScene.m_height;
    m_magnification = mag;
    m_hScaleFactor = 1.0f;
    m_vScaleFactor = 1.0f;
    m_drawOrigin.h = CenteredOrigin(paneWidth, PixelWidth(m_imageScene, mag));
    m_drawOrigin.v = CenteredOrigin(paneHeight, PixelHeight(m_imageScene, mag));
    return 0;
}

int ZarvelGLView::RefreshFromModel()
{
    MakeCurrent();
    return 0;
}

void ZarvelGLView::OnSize()
{
    MakeCurrent();
    if (m_view != nullptr)
        m_view->UpdateTrackingRect();
}

void ZarvelGLView::OnDraw() { MakeCurrent(); }
void ZarvelGLView::OnMouseDown(VPoint&) { MakeCurrent(); }
void ZarvelGLView::OnMouseDragged(VPoint&) { MakeCurrent(); }
void ZarvelGLView::OnMouseUp(VPoint&) { MakeCurrent(); }
void ZarvelGLView::OnMouseMoved(VPoint&) { MakeCurrent(); }
void ZarvelGLView::DrawScene(ZarvelScene&) { MakeCurrent(); }

void ZarvelGLView::DrawSceneKeepingState(ZarvelScene& scene)
{
    // The scope object must keep its name: an unnamed temporary would end before DrawScene runs.
    ZarvelGLAttribScope drawing(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    DrawScene(scene);
}

bool ZarvelGLView::MakeCurrent() { return m_view != nullptr && m_view->GLHost().MakeCurrent(); }

void ZarvelGLView::PostRedrawMessage()
{
    if (m_view != nullptr)
        m_view->SetNeedsDisplay();
}

void ZarvelGLView::EnableMouseMovedEvents(bool enable)
{
    if (m_view != nullptr)
        m_view->EnableMouseMovedEvents(enable);
}

int ZarvelGLView::GetPaneWidth() const { return m_view != nullptr ? m_view->PaneWidth() : 0; }
int ZarvelGLView::GetPaneHeight() const { return m_view != nullptr ? m_view->PaneHeight() : 0; }

void ZarvelGLView::GetLocalRect(VRect* rect) const { *rect = VRect{0, 0, GetPaneHeight(), GetPaneWidth()}; }

VRect ZarvelGLView::GetFrame() const { return m_view != nullptr ? m_view->FrameInWindow() : VRect{0, 0, 0, 0}; }

std::array<int, 4> ZarvelGLView::CurrentViewport()
{
    // Stays all zero when no context can be made current, so width and height then read as 0. GL
    // fills in x, y, width and height in that order.
    GLint viewport[4] = {0, 0, 0, 0};
    if (MakeCurrent())
        glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

int ZarvelGLView::GetViewportWidth() { return CurrentViewport()[2]; }

int ZarvelGLView::GetViewportHeight() { return CurrentViewport()[3]; }

void ZarvelGLView::GetCurrentViewportRect(VRect* rect)
{
    *rect = VRect{0, 0, GetViewportHeight(), GetViewportWidth()};
}

void ZarvelGLView::ScreenToLocalPoint(VPoint* point) const
{
    point->h -= m_drawOrigin.h;
    point->v -= m_drawOrigin.v;
}

void ZarvelGLView::LocalToImagePoint(VPoint* point) const
{
    // With the origin at 20 and a magnification of 0.5, view position 120 becomes (120 - 20) / 0.5
    // = 200.
    point->h = RoundToPixels((point->h - m_drawOrigin.h) / static_cast<double>(m_hScaleFactor * m_magnification));
    point->v = RoundToPixels((point->v - m_drawOrigin.v) / static_cast<double>(m_vScaleFactor * m_magnification));
}

void ZarvelGLView::LocalToImageRect(VRect* rect) const
{
    // VPoint takes v before h, and VRect takes top, left, bottom, right; swapped values would
    // still compile.
    VPoint topLeft{rect->top, rect->left};
    VPoint bottomRight{rect->bottom, rect->right};
    LocalToImagePoint(&topLeft);
    LocalToImagePoint(&bottomRight);
    *rect = VRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

void ZarvelGLView::ImageToLocalPoint(VPoint* point) const
{
    // The reverse of LocalToImagePoint except for rounding: with origin 20 and magnification 0.5,
    // image position 201 gives 121, which converts back to 202.
    point->h = RoundToPixels(point->h * static_cast<double>(m_hScaleFactor * m_magnification) + m_drawOrigin.h);
    point->v = RoundToPixels(point->v * static_cast<double>(m_vScaleFactor * m_magnification) + m_drawOrigin.v);
}

void ZarvelGLView::ScreenToImagePoint(VPoint* point) const
{
    ScreenToLocalPoint(point);
    LocalToImagePoint(point);
}

float ZarvelGLView::GetMinMag() const
{
    // At the smallest magnification the longer side covers 64 pixels: 6400 gives 0.01. An empty
    // scene gives 1, which avoids the division by zero.
    const int larger = static_cast<int>(std::max(m_imageScene.m_width, m_imageScene.m_height));
    return larger > 0 ? 64.0f / static_cast<float>(larger) : 1.0f;
}

void ZarvelGLView::DrawText(const char* text)
{
    if (text == nullptr || !MakeCurrent())
        return;
    ZarvelGLDrawUtils::drawText(text, ZarvelBitmapFontId::kHelvetica18);
}

void ZarvelGLView::Reset()
{
    // With the model gone, Init fails until a model is set again.
    m_model = nullptr;
    m_view = nullptr;
    m_drawOrigin = VPoint{0, 0};
    m_imageScene = ZarvelScene();
    m_magnification = 1.0f;
    m_hScaleFactor = 1.0f;
    m_vScaleFactor = 1.0f;
}
