#pragma once

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"
#include "ZarvelScene.h"

// The zoom rectangle dragged with the zoom tool: a rectangle in image
// coordinates with the magnification at which it was drawn, and the point
// where the drag started (view pixels relative to the draw origin). The
// owner sets the magnifications before starting a session.
class ZARVEL_EXPORT ZarvelPreviewMarquee {
public:
    enum CoordSystem : int { kImageCoords = 0, kViewCoords = 1 };

    void startMarqueeSession(VPoint point);
    // Makes the rectangle span the anchor and the point; its far edges fall
    // exactly on the larger coordinates at the magnification.
    void tickleMarqueeSession(VPoint point);
    // Keeps a rectangle of at least one pixel each way, else empties it.
    void stopMarqueeSession(VPoint point);
    // A white quad at alpha 0.3 in image coordinates on the current
    // projection; nothing for a rectangle under one pixel.
    void draw() const;
    void setMarqueeRect(VRect rect);
    void getMarqueeRect(VRect* rect, CoordSystem system) const;
    // Empty rectangle, magnifications 1.0.
    void reset() { m_marqueeScene = ZarvelScene(); }

    ZarvelScene m_marqueeScene;
    VPoint m_ptSessionAnchor{0, 0};
};
