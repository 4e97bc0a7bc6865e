/*
 * Shows the photo in one viewport or in two side by side or stacked, and handles zooming, panning
 * and resizing. RefreshFromModel takes view mode and zoom stop from the model, rebuilds the
 * viewports when the mode changes and places the photo; OnDraw then draws each viewport in turn.
 * The viewports share one origin and magnification, so they show the same part of the photo. Sizes
 * are read from GL's current viewport, so the right one must be current before anything is
 * measured. Mouse events are converted to viewport coordinates and end in a zoom or pan, which
 * posts a redraw.
 */
#include "ZarvelPreviewView.h"

#include <algorithm>

#include "ZarvelBeforeAfterLabels.h"
#include "ZarvelErrors.h"
#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelModel.h"
#include "ZarvelUtils.h"

namespace {

using Viewport = ZarvelViewportManager::Viewport;

constexpr float kBorderGrey = 0.3f;

} // namespace

ZarvelPreviewView::~ZarvelPreviewView() = default;

// Viewport y counts from the bottom as in GL, so the top one has the larger y. With a gap of 10, a
// pane 800 wide in mode 1 gives 0 to 395 and 405 to 800. An unknown mode gives an empty list,
// which Init and RefreshFromModel turn into an error.
std::vector<Viewport> ZarvelPreviewView::ViewportLayout(int viewMode, int paneWidth, int paneHeight)
{
    const int halfGap = kViewportGap / 2;
    const int W = paneWidth, H = paneHeight;
    switch (viewMode) {
    case 0:
    case 2:
    case 4: return {{kViewportSingle, 0, 0, W, H}};
    case 1: return {{kViewportLeft, 0, 0, W / 2 - halfGap, H}, {kViewportRight, W / 2 + halfGap, 0, W / 2 - halfGap, H}};
    case 3: return {{kViewportTop, 0, H / 2 + halfGap, W, H / 2 - halfGap}, {kViewportBottom, 0, 0, W, H / 2 - halfGap}};
    default: return {};
    }
}

// Stop 5 gives 0.5. A result of 0 asks RefreshFromModel to fit the photo to the viewport, and a
// negative one keeps the present magnification.
float ZarvelPreviewView::ZoomStopMagnification(int zoomStop)
{
    static constexpr float kStops[] = {0.0f, 0.06f, 0.12f, 0.25f, 0.33f, 0.5f, 0.66f, 0.75f, 1.0f};
    if (zoomStop >= 0 && zoomStop < static_cast<int>(std::size(kStops)))
        return kStops[zoomStop];
    return -1.0f; // kZoomStopKeep, and the stops no caller uses
}

int32_t ZarvelPreviewView::ImagePixelWidth(float magnification) const
{
    // The model's scene takes precedence, because the view's own copy dates from Init.
    return PixelWidth(m_model != nullptr ? m_model->m_imageScene : m_imageScene, magnification);
}

int32_t ZarvelPreviewView::ImagePixelHeight(float magnification) const
{
    return PixelHeight(m_model != nullptr ? m_model->m_imageScene : m_imageScene, magnification);
}

int ZarvelPreviewView::Init(ZarvelGLViewPlatform* view, ZarvelScene& scene)
{
    if (const int status = ZarvelGLView::Init(view, scene); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    const std::vector<Viewport> layout = ViewportLayout(m_model->m_viewMode, GetPaneWidth(), GetPaneHeight());
    if (layout.empty()) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    const int width = PixelWidth(scene, scene.m_hMag);
    const int height = PixelHeight(scene, scene.m_vMag);
    // A photo smaller than the first viewport on both sides is shown at actual size. The base
    // class has centred it in the whole pane, so it is centred again in the viewport, which is
    // narrower or lower in the split modes.
    if (layout[0].width > width && layout[0].height > height) {
        m_model->m_zoomStop = kZoomStopActual;
        m_drawOrigin.h = CenteredOrigin(layout[0].width, width);
        m_drawOrigin.v = CenteredOrigin(layout[0].height, height);
    }
    return 0;
}

int ZarvelPreviewView::SetCurrentViewport(int id)
{
    MakeCurrent();
    // An id without a viewport fails here, which is why the parameters below are used without a
    // null test.
    if (const int status = m_viewports.MakeCurrent(id); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    const Viewport* viewport = m_viewports.GetViewportParams(id);
    GLint savedMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &savedMode);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewport->width, viewport->height, 0, 1, -1);
    // Later drawing has the photo's top left corner at (0, 0), in view pixels. The origin is fixed
    // into the matrix at this moment, so a change to it shows only after another call; OnDraw
    // makes one for each viewport.
    glTranslatef(static_cast<float>(m_drawOrigin.h), static_cast<float>(m_drawOrigin.v), 0.0f);
    glMatrixMode(static_cast<GLenum>(savedMode));
    return 0;
}

int ZarvelPreviewView::RefreshFromModel()
{
    if (m_model == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (!MakeCurrent()) {
        ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
        return kZarvelOffscreenFailed;
    }
    MakeCurrentViewport();
    if (const int status = ZarvelGLView::RefreshFromModel(); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    int remembered = m_viewports.GetCurrentViewport();
    const int viewMode = m_model->m_viewMode;
    if (viewMode != m_currentViewMode) {
        const std::vector<Viewport> layout = ViewportLayout(viewMode, GetPaneWidth(), GetPaneHeight());
        // Tested before anything changes, so an unknown mode leaves the existing viewports in
        // place.
        if (layout.empty()) {
            ZARVEL_LOG_EVENT(kZarvelErrPARM);
            return kZarvelErrPARM;
        }
        m_currentViewMode = viewMode;
        // The ids differ between modes, so the old viewports go first, and the new layout's first
        // one becomes current because the remembered id may no longer exist.
        m_viewports.RemoveAllViewports();
        for (const Viewport& viewport : layout)
            m_viewports.CreateViewport(viewport.id, viewport.x, viewport.y, viewport.width, viewport.height);
        if (const int status = SetCurrentViewport(layout[0].id); status != 0)
            return status;
        remembered = layout[0].id;
    }

    const float stopMag = ZoomStopMagnification(m_model->m_zoomStop);
    float next = stopMag < 0.0f ? m_magnification : stopMag;
    // The fitted magnification is applied at once, since CenterImage reads the member. For other
    // stops the member keeps the old value until the centre has been found.
    if (stopMag == 0.0f) {
        next = CalcFitToViewMag();
        m_magnification = next;
        CenterImage();
    }
    ClampOrigin(next);
    MakePreviewInside();

    VPoint center = m_pinnedCenter;
    // The centre must be converted at the old magnification and origin. In a viewport 800 wide at
    // 0.5 with origin -200, the middle 400 shows image position 1200; at 1.0 RecenterImage then
    // sets the origin to 400 - 1200 = -800.
    if (!m_centerPinned)
        GetImageCenter(&center);
    m_magnification = next;
    if (const int status = SetCurrentViewport(remembered); status != 0)
        return status;
    RecenterImage(&center);
    return 0;
}

void ZarvelPreviewView::ClampOrigin(float magnification)
{
    const int width = GetViewportWidth(), height = GetViewportHeight();
    const int32_t pixelsAcross = ImagePixelWidth(m_hScaleFactor * magnification);
    const int32_t pixelsDown = ImagePixelHeight(m_vScaleFactor * magnification);
    // Keeps the photo reaching the middle of the viewport: 1000 pixels in a viewport of 800 allow
    // origins from -600 to 400. MakePreviewInside narrows this further.
    m_drawOrigin.h = std::min(width / 2, std::max(width / 2 - pixelsAcross, m_drawOrigin.h));
    m_drawOrigin.v = std::min(height / 2, std::max(height / 2 - pixelsDown, m_drawOrigin.v));
}

void ZarvelPreviewView::OnSize()
{
    ZarvelGLView::OnSize();
    // Before the first refresh there are no viewports yet: the refresh
    // builds them at the pane's size.
    if (m_model != nullptr && m_currentViewMode != -1) {
        // RefreshFromModel rebuilds viewports only when the mode changes, so a new pane size has
        // to be passed to the existing ones here.
        for (const Viewport& viewport : ViewportLayout(m_model->m_viewMode, GetPaneWidth(), GetPaneHeight()))
            (void)m_viewports.SetViewportDims(viewport.id, viewport.x, viewport.y, viewport.width, viewport.height);
    }
    (void)RefreshFromModel();
    PostRedrawMessage();
}

void ZarvelPreviewView::OnDraw()
{
    ZarvelGLView::OnDraw();
    if (!MakeCurrent())
        return;
    {
        ZarvelGLAttribScope clearColour(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // glClear is not bounded by the viewport, so the gap between two viewports turns black as
        // well.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const int remembered = m_viewports.GetCurrentViewport();
    for (int index = 0; index < m_viewports.GetViewportCount(); ++index) {
        if (SetCurrentViewport(m_viewports.GetViewportByIdx(index)) != 0)
            continue;
        // Worked out after SetCurrentViewport, because it depends on the size of the viewport now
        // current.
        ZarvelScene visible = CalcVisiblePreviewScene();
        DrawSceneKeepingState(visible);
        DrawImageBorder();
        DrawBeforeAfterDecals();
    }
    // The loop leaves the last viewport current. Going back makes the marquee appear only in the
    // viewport the user works in, and keeps that one current for the next mouse event.
    if (remembered != -1 && SetCurrentViewport(remembered) == 0)
        DrawZoomMarquee();
    glFlush();
}

void ZarvelPreviewView::GetCurrentViewportCenter(VPoint* center)
{
    if (m_viewports.GetCurrentViewport() != -1)
        (void)SetCurrentViewport(m_viewports.GetCurrentViewport());
    *center = VPoint{GetViewportHeight() / 2, GetViewportWidth() / 2};
}

void ZarvelPreviewView::GetImageCenter(VPoint* center)
{
    *center = VPoint{(GetViewportHeight() + 1) / 2, (GetViewportWidth() + 1) / 2};
    // Turns the middle of the viewport into an image position. RecenterImage rounds the middle in
    // the same way; a different rounding would shift the photo on refresh.
    LocalToImagePoint(center);
}

void ZarvelPreviewView::PinImageCenter(bool pin)
{
    if (!pin) {
        m_centerPinned = false;
        return;
    }
    MakeCurrentViewport();
    m_centerPinned = true;
    // The position is in image pixels, so it stays valid across zooms. RefreshFromModel returns to
    // it until the pin is released.
    GetImageCenter(&m_pinnedCenter);
}

float ZarvelPreviewView::CalcFitToViewMag()
{
    const int width = PixelWidth(m_imageScene, m_imageScene.m_hMag);
    const int height = PixelHeight(m_imageScene, m_imageScene.m_vMag);
    // Multiplied in 64 bits because 50000 x 50000 is more than an int holds. An empty photo gives
    // 1.
    if (static_cast<int64_t>(width) * height <= 0)
        return 1.0f;
    // Not capped at 1, unlike the base class's Init: a photo of 400 x 300 in a viewport of 800 x
    // 900 gives 2.
    return std::min(static_cast<float>(GetViewportWidth()) / static_cast<float>(width),
                    static_cast<float>(GetViewportHeight()) / static_cast<float>(height));
}

void ZarvelPreviewView::CenterImage()
{
    m_drawOrigin.h = CenteredOrigin(GetViewportWidth(), ImagePixelWidth(m_hScaleFactor * m_magnification));
    m_drawOrigin.v = CenteredOrigin(GetViewportHeight(), ImagePixelHeight(m_vScaleFactor * m_magnification));
}

void ZarvelPreviewView::Home()
{
    if (m_viewports.GetCurrentViewport() != -1)
        (void)SetCurrentViewport(m_viewports.GetCurrentViewport());
    // Magnification and scale factors have to be set before CenterImage, which measures the photo
    // with them, and the centre is read only once the new origin is in place. No redraw is posted.
    m_magnification = CalcFitToViewMag();
    m_hScaleFactor = 1.0f;
    m_vScaleFactor = 1.0f;
    CenterImage();
    GetImageCenter(&m_pinnedCenter);
}

ZarvelScene ZarvelPreviewView::CalcVisiblePreviewScene()
{
    // With origin -200 and magnification 0.5, a viewport 800 wide covers image positions 400 to
    // 2000; the intersection then cuts this to the photo.
    VRect rect{0, 0, GetViewportHeight(), GetViewportWidth()};
    LocalToImageRect(&rect);
    const ZarvelScene visible(m_hScaleFactor * m_magnification, m_vScaleFactor * m_magnification,
                              static_cast<float>(rect.left), static_cast<float>(rect.top),
                              static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
    ZarvelScene result;
    (void)ZarvelScene::intersect(visible, m_imageScene, result);
    return result;
}

void ZarvelPreviewView::GetROI(ZarvelScene* scene)
{
    if (scene == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return;
    }
    MakeCurrentViewport();
    *scene = CalcVisiblePreviewScene();
}

void ZarvelPreviewView::MakePreviewInside()
{
    MakeCurrentViewport();
    const auto inside = [](int32_t& origin, int32_t viewport, int32_t extent) {
        // A photo smaller than the viewport is centred. A larger one may leave no empty border:
        // 1000 pixels in 800 allow origins from -200 to 0. The test also keeps the lower bound of
        // std::clamp from passing the upper one, which would be undefined.
        if (extent < viewport)
            origin = CenteredOrigin(viewport, extent);
        else
            origin = std::clamp(origin, viewport - extent, 0);
    };
    inside(m_drawOrigin.h, GetViewportWidth(), ImagePixelWidth(m_hScaleFactor * m_magnification));
    inside(m_drawOrigin.v, GetViewportHeight(), ImagePixelHeight(m_vScaleFactor * m_magnification));
}

void ZarvelPreviewView::RecenterImage(VPoint* imagePoint)
{
    const int centreH = (GetViewportWidth() + 1) / 2;
    const int centreV = (GetViewportHeight() + 1) / 2;
    // Takes an image position and solves for the origin that shows it in the middle.
    // MakePreviewInside may then move it, so a point near the photo's edge does not stay centred.
    m_drawOrigin.h = centreH - RoundToPixels(imagePoint->h * static_cast<double>(m_hScaleFactor * m_magnification));
    m_drawOrigin.v = centreV - RoundToPixels(imagePoint->v * static_cast<double>(m_vScaleFactor * m_magnification));
    MakePreviewInside();
}

void ZarvelPreviewView::DoZoomIn(VPoint point) { DoZoomStep(point, kZoomIn); }

void ZarvelPreviewView::DoZoomOut(VPoint point) { DoZoomStep(point, kZoomOut); }

void ZarvelPreviewView::DoZoomStep(VPoint point, ZoomDirection direction)
{
    MakeCurrentViewport();
    const bool atLimit = direction == kZoomIn ? m_magnification >= GetMaxMag() : GetMinMag() >= m_magnification;
    if (atLimit) {
        ZarvelUtils::beep();
        return;
    }
    const float next = ZarvelUtils::calcNextIntegralMag(m_magnification, GetMinMag(), GetMaxMag(), direction);
    // Converted while the old magnification still holds; after the change the same view point
    // would mean another place in the photo.
    LocalToImagePoint(&point);
    m_magnification = next;
    RecenterImage(&point);
    PostRedrawMessage();
}

void ZarvelPreviewView::DoZoom(ZarvelScene marquee)
{
    // A click without a drag arrives as a marquee without pixels and zooms one step around the
    // last mouse point, outwards with the Option key.
    if (!marquee.hasPixels()) {
        if (ZarvelUtils::isModifierKeyPressed(kZarvelOptionKey))
            DoZoomOut(m_lastMousePoint);
        else
            DoZoomIn(m_lastMousePoint);
        return;
    }
    if (m_magnification >= GetMaxMag()) {
        ZarvelUtils::beep();
    } else {
        // The rectangle fills the viewport it was drawn in (not the whole
        // pane, which holds two viewports in the split modes).
        const float across = static_cast<float>(GetViewportWidth()) / static_cast<float>(marquee.columns());
        const float down = static_cast<float>(GetViewportHeight()) / static_cast<float>(marquee.rows());
        // The smaller ratio keeps the whole rectangle visible: ratios of 4 and 3 at a
        // magnification of 0.25 give 0.75.
        const float next = std::min(std::min(across, down) * m_magnification, GetMaxMag());
        VPoint center{RoundToPixels(marquee.m_top + marquee.m_height / 2.0f),
                      RoundToPixels(marquee.m_left + marquee.m_width / 2.0f)};
        m_magnification = next;
        RecenterImage(&center);
    }
    PostRedrawMessage();
}

void ZarvelPreviewView::DoPan(int dx, int dy)
{
    MakeCurrentViewport();
    // The distances are old minus new position, so the photo follows the pointer: a drag from 100
    // to 110 gives dx = -10 and moves the origin by 10 to the right.
    m_drawOrigin.h -= dx;
    m_drawOrigin.v -= dy;
    ClampOrigin(m_magnification);
    MakePreviewInside();
    PostRedrawMessage();
}

void ZarvelPreviewView::MakeCurrentViewport()
{
    // Sets the viewport again but not the projection, which is enough for callers that only
    // measure. Before the first refresh there is no current viewport and nothing is set.
    if (MakeCurrent() && m_viewports.GetCurrentViewport() != -1)
        (void)m_viewports.MakeCurrent(m_viewports.GetCurrentViewport());
}

bool ZarvelPreviewView::ZoomTool() const { return m_model != nullptr && m_model->m_tool == ZarvelModel::kToolZoom; }
bool ZarvelPreviewView::PanTool() const { return m_model != nullptr && m_model->m_tool == ZarvelModel::kToolPan; }

void ZarvelPreviewView::PaneToViewport(VPoint& point, int viewportID) const
{
    const Viewport* viewport = m_viewports.GetViewportParams(viewportID);
    if (viewport == nullptr)
        return;
    point.h -= viewport->x;
    // Pane points count from the top and viewports from the bottom. In a pane 600 high, a lower
    // viewport with y 0 and height 295 starts 305 below the top, so that much is taken off.
    point.v -= GetPaneHeight() - viewport->height - viewport->y;
}

void ZarvelPreviewView::OnMouseDown(VPoint& point)
{
    // HitTest is given v counted from the bottom, like the viewports, so the point is flipped
    // first.
    const int hit = m_viewports.HitTest(VPoint{GetPaneHeight() - point.v, point.h});
    if (hit != -1 && SetCurrentViewport(hit) == 0)
        PaneToViewport(point, hit);
    ZarvelGLView::OnMouseDown(point);
    m_lastMousePoint = point;
    if (ZoomTool()) {
        // The magnifications must be in place before the session starts, which divides by them.
        // The points are passed relative to the photo's corner, so the marquee needs no origin of
        // its own.
        m_marquee.m_marqueeScene.m_hMag = m_hScaleFactor * m_magnification;
        m_marquee.m_marqueeScene.m_vMag = m_vScaleFactor * m_magnification;
        m_marquee.startMarqueeSession(VPoint{point.v - m_drawOrigin.v, point.h - m_drawOrigin.h});
    }
}

void ZarvelPreviewView::OnMouseDragged(VPoint& point)
{
    // Uses the viewport chosen by the press and makes no new hit test, so a drag that leaves it
    // goes on in the same coordinates.
    if (m_viewports.GetCurrentViewport() != -1)
        PaneToViewport(point, m_viewports.GetCurrentViewport());
    ZarvelGLView::OnMouseDragged(point);
    if (ZoomTool()) {
        // With the Option key held the marquee does not grow, so a slightly moved click still
        // zooms out.
        if (!ZarvelUtils::isModifierKeyPressed(kZarvelOptionKey))
            m_marquee.tickleMarqueeSession(VPoint{point.v - m_drawOrigin.v, point.h - m_drawOrigin.h});
    } else if (PanTool()) {
        const int dx = m_lastMousePoint.h - point.h;
        const int dy = m_lastMousePoint.v - point.v;
        // Moved along with each event so that the next one pans by its own step only. The zoom
        // tool leaves it alone, and DoZoom works from the point of the press.
        m_lastMousePoint = point;
        DoPan(dx, dy);
    }
    PostRedrawMessage();
}

void ZarvelPreviewView::OnMouseUp(VPoint& point)
{
    if (m_viewports.GetCurrentViewport() != -1)
        PaneToViewport(point, m_viewports.GetCurrentViewport());
    ZarvelGLView::OnMouseUp(point);
    if (ZoomTool()) {
        m_marquee.stopMarqueeSession(VPoint{point.v - m_drawOrigin.v, point.h - m_drawOrigin.h});
        // Copied before the reset, and the reset comes before the zoom, so the redraw no longer
        // shows the finished marquee.
        const ZarvelScene marquee = m_marquee.m_marqueeScene;
        m_marquee.reset();
        DoZoom(marquee);
    }
    PostRedrawMessage();
}

void ZarvelPreviewView::DrawImageBorder()
{
    if (!MakeCurrent())
        return;
    // In the view's pixels, through the centres of the pixels just outside
    // the drawn photo: a line along a pixel edge may be drawn on either
    // side of it, over the photo's last column or a pixel away from it.
    const float right = static_cast<float>(ImagePixelWidth(m_hScaleFactor * m_magnification)) + 0.5f;
    // For a photo 100 pixels wide the right line runs at 100.5, the centre of the first column
    // outside, and the left one at -0.5. This relies on the projection of SetCurrentViewport,
    // which puts the photo's corner at (0, 0).
    const float bottom = static_cast<float>(ImagePixelHeight(m_vScaleFactor * m_magnification)) + 0.5f;
    ZarvelGLAttribScope saved(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(kBorderGrey, kBorderGrey, kBorderGrey, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(right, -0.5f);
    glVertex2f(right, bottom);
    glVertex2f(-0.5f, bottom);
    glEnd();
}

void ZarvelPreviewView::DrawZoomMarquee()
{
    if (!MakeCurrent())
        return;
    ZarvelGLMatrixScope projection(GL_PROJECTION);
    // The marquee is in image units while the projection is in view pixels. The scale is added to
    // the existing matrix, so the origin still applies, and it ends with the scope.
    glScalef(m_hScaleFactor * m_magnification, m_vScaleFactor * m_magnification, 1.0f);
    m_marquee.draw();
}

void ZarvelPreviewView::Reset()
{
    m_centerPinned = false;
    // No layout has this mode, so the next RefreshFromModel sees a change and rebuilds the
    // viewports. Model and platform view are kept.
    m_currentViewMode = -1;
    m_drawOrigin = VPoint{0, 0};
}

void ZarvelPreviewView::DrawBeforeAfterDecals()
{
    if (!MakeCurrent())
        return;
    const int width = GetViewportWidth(), height = GetViewportHeight();
    // Passes the mode the present viewports were built for, which can differ from the model's
    // until the next refresh.
    ZarvelDrawBeforeAfterLabels(
        ZarvelBeforeAfterLabels(m_viewports.GetCurrentViewport(), m_currentViewMode, width, height), width, height);
}
