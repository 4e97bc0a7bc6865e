/*
 * Tracks a rectangle dragged with the mouse and draws it as a translucent white area. The
 * rectangle is kept in image units, while the session's points are in view pixels, so its two
 * magnifications must be set and nonzero before startMarqueeSession. Dragging then updates it from
 * the fixed anchor, and stopping clears it if it covers no pixels.
 */
#include "ZarvelPreviewMarquee.h"

#include <algorithm>

#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelGLView.h"

namespace {

// One axis of the rectangle: near edge, extent and magnification.
void SpanAxis(float& nearEdge, float& extent, float mag, int anchor, int point)
{
    // Moves the near edge while the far edge stays, then corrects the far edge by whole pixels. At
    // 0.5 with anchor 100, a drag to 150 gives 200 to 300. A drag on to 60 moves the near edge to
    // 120 and the extent to 180, then takes off (100 - 150) / 0.5, leaving 120 to 200.
    const float newNear = static_cast<float>(std::min(anchor, point)) / mag;
    extent -= newNear - nearEdge;
    nearEdge = newNear;
    const int farPixel = std::max(anchor, point);
    extent += static_cast<float>(farPixel - ZarvelGLView::RoundToPixels((nearEdge + extent) * mag)) / mag;
}

} // namespace

void ZarvelPreviewMarquee::startMarqueeSession(VPoint point)
{
    m_ptSessionAnchor = point;
    m_marqueeScene.m_left = static_cast<float>(point.h) / m_marqueeScene.m_hMag;
    m_marqueeScene.m_top = static_cast<float>(point.v) / m_marqueeScene.m_vMag;
    m_marqueeScene.m_width = 0.0f;
    m_marqueeScene.m_height = 0.0f;
}

void ZarvelPreviewMarquee::tickleMarqueeSession(VPoint point)
{
    SpanAxis(m_marqueeScene.m_left, m_marqueeScene.m_width, m_marqueeScene.m_hMag, m_ptSessionAnchor.h, point.h);
    SpanAxis(m_marqueeScene.m_top, m_marqueeScene.m_height, m_marqueeScene.m_vMag, m_ptSessionAnchor.v, point.v);
}

void ZarvelPreviewMarquee::stopMarqueeSession(VPoint)
{
    // The final point is not used: the rectangle is the one left by the last tickleMarqueeSession.
    if (m_marqueeScene.hasPixels())
        return;
    m_marqueeScene.m_left = m_marqueeScene.m_top = 0.0f;
    m_marqueeScene.m_width = m_marqueeScene.m_height = 0.0f;
}

void ZarvelPreviewMarquee::draw() const
{
    if (!m_marqueeScene.hasPixels())
        return;
    ZarvelGLAttribScope saved(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    // The corners are in image units, so the caller must have scaled the projection by the
    // magnification.
    const float left = m_marqueeScene.m_left, top = m_marqueeScene.m_top;
    const float right = left + m_marqueeScene.m_width, bottom = top + m_marqueeScene.m_height;
    glBegin(GL_QUADS);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
}

void ZarvelPreviewMarquee::setMarqueeRect(VRect rect)
{
    m_marqueeScene.m_left = static_cast<float>(rect.left);
    m_marqueeScene.m_top = static_cast<float>(rect.top);
    m_marqueeScene.m_width = static_cast<float>(rect.right - rect.left);
    m_marqueeScene.m_height = static_cast<float>(rect.bottom - rect.top);
}

void ZarvelPreviewMarquee::getMarqueeRect(VRect* rect, CoordSystem system) const
{
    const ZarvelScene& s = m_marqueeScene;
    const float h = system == kViewCoords ? s.m_hMag : 1.0f;
    const float v = system == kViewCoords ? s.m_vMag : 1.0f;
    // For another coordinate system the caller's rectangle stays untouched.
    if (system != kImageCoords && system != kViewCoords)
        return;
    *rect = VRect{ZarvelGLView::RoundToPixels(s.m_top * v), ZarvelGLView::RoundToPixels(s.m_left * h),
                  ZarvelGLView::RoundToPixels((s.m_top + s.m_height) * v),
                  ZarvelGLView::RoundToPixels((s.m_left + s.m_width) * h)};
}
