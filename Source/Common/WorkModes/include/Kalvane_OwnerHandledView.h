#pragma once

#include "KVControlPainter.h"
#include "KVViewEvent.h"
#include "KVViewGeometry.h"

class KVViewContainer;

// The view around the full-control preview, which neither draws nor handles
// events itself: it hands every drawing request and mouse event to its
// owner (one of the preview controls), and only when the owner declines
// does the platform's standard behaviour run. The platform forms implement
// the geometry and redraw requests and call the entry points below from
// their own event handlers, running their standard behaviour when an entry
// point answers false.
class Kalvane_OwnerHandledView {
public:
    virtual ~Kalvane_OwnerHandledView() = default;

    // Not owned; whoever sets it keeps the owner alive while it is set.
    // Nothing is redrawn: the owner asks for that (its Update).
    void setViewOwner(KVViewContainer* owner) { m_viewOwner = owner; }
    KVViewContainer* viewOwner() const { return m_viewOwner; }

    // --- Platform face: points, origin at the lower left, y up ---
    virtual KVRect Bounds() const = 0;
    virtual void SetNeedsDisplay() = 0;
    virtual void SetNeedsDisplayInRect(const KVRect& rect) = 0;
    // Redraws in the window's next frame, together with whatever changed
    // in the same event (the values beside it, the preview it holds).
    virtual void Display() = 0;
    virtual KVPoint ConvertPointFromWindow(const KVPoint& point) const = 0;

    // --- Entry points: true when the owner handled the request ---
    bool drawRect(const KVRect& dirty, KVControlPainter& painter);
    bool mouseDown(const KVViewEvent& event);
    bool rightMouseDown(const KVViewEvent& event);
    bool mouseUp(const KVViewEvent& event);
    bool rightMouseUp(const KVViewEvent& event);
    bool mouseMoved(const KVViewEvent& event);
    bool mouseDragged(const KVViewEvent& event);
    bool scrollWheel(const KVViewEvent& event);
    bool mouseEntered(const KVViewEvent& event);
    bool mouseExited(const KVViewEvent& event);

private:
    bool Forward(bool (KVViewContainer::*operation)(const KVViewEvent&), const KVViewEvent& event) const;

    KVViewContainer* m_viewOwner = nullptr;
};
