#pragma once

#include <array>

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"
#include "ZarvelScene.h"

class ZarvelGLViewPlatform;
class ZarvelModel;

// The portable base of the image views: the model whose image it shows,
// the platform view it draws into, where image pixel (0, 0) lies in the
// current viewport (the draw origin, viewport pixels, y down) and the
// magnification (view pixels per image pixel). Converts between viewport
// and image points. Owns nothing it points to.
//
// Rounding rule of every view: a float becomes a pixel count by adding 0.5
// and truncating toward zero; an integer is halved toward zero. One rule
// places a smaller image in a larger area: the origin is half the
// difference, so an odd difference puts the extra pixel on the right and
// bottom.
//
// Every operation that touches GL makes the view's context current first;
// without a platform view they do nothing useful. Main thread only.
class ZARVEL_EXPORT ZarvelGLView {
public:
    static constexpr float kMaxMag = 8.0f;

    ZarvelGLView() = default;
    ZarvelGLView(const ZarvelGLView&) = delete;
    ZarvelGLView& operator=(const ZarvelGLView&) = delete;
    virtual ~ZarvelGLView();

    // Binds the view (also when a later step fails) and fits the scene into
    // the pane, centred, at most 100 %. 1005 without a model or for a scene
    // without pixels (logged).
    [[nodiscard]] virtual int Init(ZarvelGLViewPlatform* view, ZarvelScene& scene);
    [[nodiscard]] virtual int RefreshFromModel();
    virtual void OnSize();
    virtual void OnDraw();
    virtual void OnMouseDown(VPoint& point);
    virtual void OnMouseDragged(VPoint& point);
    virtual void OnMouseUp(VPoint& point);
    virtual void OnMouseMoved(VPoint& point);
    virtual void Dispose() {}
    virtual void DrawScene(ZarvelScene& scene);

    // False when there is no platform view or its context cannot be made
    // current.
    bool MakeCurrent();
    void PostRedrawMessage();
    void EnableMouseMovedEvents(bool enable);
    int GetPaneWidth() const;
    int GetPaneHeight() const;
    void GetLocalRect(VRect* rect) const;
    VRect GetFrame() const;
    int GetViewportWidth();
    int GetViewportHeight();
    void GetCurrentViewportRect(VRect* rect);
    void GetDrawOrigin(VPoint* origin) const { *origin = m_drawOrigin; }
    void ScreenToLocalPoint(VPoint* point) const;
    void LocalToImagePoint(VPoint* point) const;
    void LocalToImageRect(VRect* rect) const;
    void ImageToLocalPoint(VPoint* point) const;
    void ScreenToImagePoint(VPoint* point) const;
    // 64 / the larger side of the image scene; 8.
    float GetMinMag() const;
    float GetMaxMag() const { return kMaxMag; }
    // The text with the 18-point Helvetica bitmap font at the current
    // raster position; null draws nothing.
    void DrawText(const char* text);
    bool IsMouseDown() const { return false; }
    bool IsPen() const { return false; }
    // The fresh state of a new view.
    void Reset();

    void SetModel(ZarvelModel* model) { m_model = model; }
    ZarvelModel* Model() const { return m_model; }
    ZarvelGLViewPlatform* PlatformView() const { return m_view; }
    const ZarvelScene& ImageScene() const { return m_imageScene; }
    float Magnification() const { return m_magnification; }
    void SetMagnification(float magnification) { m_magnification = magnification; }
    void SetDrawOrigin(VPoint origin) { m_drawOrigin = origin; }

    // The rounding rule.
    static int32_t RoundToPixels(double value);
    // The pixel width and height of a scene's rectangle at a magnification.
    static int32_t PixelWidth(const ZarvelScene& scene, float magnification);
    static int32_t PixelHeight(const ZarvelScene& scene, float magnification);
    // Where an extent starts to be centred in an area (possibly negative).
    static int32_t CenteredOrigin(int32_t area, int32_t extent) { return (area - extent) / 2; }

protected:
    // x, y, width and height of the GL viewport; zeros without a context.
    std::array<int, 4> CurrentViewport();
    // DrawScene, with whatever the subclass's drawing changes in the
    // enable, current, colour-buffer and texture state put back after it.
    void DrawSceneKeepingState(ZarvelScene& scene);

    ZarvelModel* m_model = nullptr;
    ZarvelGLViewPlatform* m_view = nullptr;
    VPoint m_drawOrigin{0, 0};
    ZarvelScene m_imageScene;
    float m_magnification = 1.0f;
    float m_hScaleFactor = 1.0f;
    float m_vScaleFactor = 1.0f;
};
