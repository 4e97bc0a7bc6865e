#pragma once

#include <vector>

#include "ZarvelExport.h"
#include "ZarvelGLView.h"
#include "ZarvelPreviewMarquee.h"
#include "ZarvelUtils.h"
#include "ZarvelViewportManager.h"

// The zoomable, pannable preview of the work modes. The pane is split into
// one or two viewports by the model's view mode (0 one image, 1 before and
// after side by side, 2 one image with both labels at the top, 3 before
// above after, 4 one image with both labels at the right), with a 4-pixel
// gap between halves. The view zooms by the model's zoom stops, by steps
// (ZarvelUtils::calcNextIntegralMag) and to a rectangle dragged with the
// zoom tool, pans with the pan tool, and draws the image border, the
// "Before" and "After" labels and the zoom marquee; the image itself comes
// from the subclass's DrawScene, called once per viewport with the visible
// part of the image at the view magnification and the projection
// translated by the draw origin.
//
// Statuses: 0; 1005 (no model, empty scene, unknown viewport) and 'PARM'
// (view mode out of range), logged. Zoom limits beep and change nothing.
class ZARVEL_EXPORT ZarvelPreviewView : public ZarvelGLView {
public:
    enum ViewportID : int {
        kViewportSingle = 101,
        kViewportLeft = 102,
        kViewportRight = 103,
        kViewportTop = 104,
        kViewportBottom = 105,
    };
    static constexpr int kViewModeCount = 5;
    static constexpr int kZoomStopFit = 0;
    static constexpr int kZoomStopActual = 8;
    static constexpr int kZoomStopKeep = 10;
    static constexpr int kViewportGap = 4;

    ZarvelPreviewView() = default;
    ~ZarvelPreviewView() override;

    [[nodiscard]] int Init(ZarvelGLViewPlatform* view, ZarvelScene& scene) override;
    [[nodiscard]] int RefreshFromModel() override;
    void OnSize() override;
    void OnDraw() override;
    void OnMouseDown(VPoint& point) override;
    void OnMouseDragged(VPoint& point) override;
    void OnMouseUp(VPoint& point) override;
    virtual void DrawBeforeAfterDecals();

    [[nodiscard]] int SetCurrentViewport(int id);
    [[nodiscard]] int SetCurrentViewport(int id, float unused) { return SetCurrentViewport(id); }
    void GetCurrentViewportCenter(VPoint* center);
    // The image point at the centre point of the current viewport.
    void GetImageCenter(VPoint* center);
    void PinImageCenter(bool pin);
    // Not limited to 1.0; 1.0 for an image without pixels.
    float CalcFitToViewMag();
    void CenterImage();
    // Fit, centred, and that centre pinned (the pin flag is not changed).
    void Home();
    ZarvelScene CalcVisiblePreviewScene();
    void GetROI(ZarvelScene* scene);
    // Centres an image smaller than the current viewport, and keeps a
    // larger one covering it with no gap at either edge.
    void MakePreviewInside();
    // Moves the image point to the centre point of the current viewport.
    void RecenterImage(VPoint* imagePoint);
    void DoZoomIn(VPoint point);
    void DoZoomOut(VPoint point);
    void DoZoom(ZarvelScene marquee);
    void DoPan(int dx, int dy);
    void DrawImageBorder();
    void DrawZoomMarquee();
    // Clears the pin, the built view mode and the origin.
    void Reset();

    // The viewports of a view mode in a pane (GL window coordinates);
    // empty for a mode out of range. The first is made current.
    static std::vector<ZarvelViewportManager::Viewport> ViewportLayout(int viewMode, int paneWidth, int paneHeight);
    // The magnification of a zoom stop; a negative value keeps the current
    // one, 0 asks for the fit.
    static float ZoomStopMagnification(int zoomStop);

    const ZarvelViewportManager& Viewports() const { return m_viewports; }
    const ZarvelPreviewMarquee& Marquee() const { return m_marquee; }
    VPoint LastMousePoint() const { return m_lastMousePoint; }
    bool IsCenterPinned() const { return m_centerPinned; }
    int CurrentViewMode() const { return m_currentViewMode; }

protected:
    // The model scene's pixel extents at a magnification.
    int32_t ImagePixelWidth(float magnification) const;
    int32_t ImagePixelHeight(float magnification) const;
    // origin <- min(V/2, max(V/2 - P, origin)) on both axes.
    void ClampOrigin(float magnification);
    // A point in the pane (y down) to the coordinates of a viewport.
    void PaneToViewport(VPoint& point, int viewportID) const;
    // One zoom stop in or out on a viewport point, which becomes the
    // centre; a beep at the limit.
    void DoZoomStep(VPoint point, ZoomDirection direction);
    // The view's context and the current viewport's GL viewport.
    void MakeCurrentViewport();
    bool ZoomTool() const;
    bool PanTool() const;

    VPoint m_lastMousePoint{0, 0};
    ZarvelPreviewMarquee m_marquee;
    bool m_centerPinned = false;
    VPoint m_pinnedCenter{0, 0};
    ZarvelViewportManager m_viewports;
    int m_currentViewMode = -1;
};
