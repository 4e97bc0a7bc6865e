#pragma once

#include "KVControlPainter.h"
#include "KVViewEvent.h"
#include "KVViewGeometry.h"

class Kalvane_OwnerHandledView;
class ZarvelMessageHandler;

// The common base of the preview controls: the view they draw in and whose
// coordinates they use, and the handler to which they report. Owns neither.
// Each On operation answers whether the control handled the request; this
// base declines them all, so the view's standard behaviour runs.
class KVViewContainer {
public:
    KVViewContainer() = default;
    KVViewContainer(const KVViewContainer&) = delete;
    KVViewContainer& operator=(const KVViewContainer&) = delete;
    virtual ~KVViewContainer();

    virtual void SetContainingView(Kalvane_OwnerHandledView* view) { m_containingView = view; }
    virtual void setEventHandler(ZarvelMessageHandler* handler) { m_eventHandler = handler; }

    virtual bool OnDrawRect(const KVRect& dirty, KVControlPainter& painter);
    virtual bool OnMouseDown(const KVViewEvent& event);
    virtual bool OnRightMouseDown(const KVViewEvent& event);
    virtual bool OnMouseUp(const KVViewEvent& event);
    virtual bool OnRightMouseUp(const KVViewEvent& event);
    virtual bool OnMouseMoved(const KVViewEvent& event);
    virtual bool OnMouseDragged(const KVViewEvent& event);
    virtual bool OnScrollWheel(const KVViewEvent& event);
    virtual bool OnMouseEntered(const KVViewEvent& event);
    virtual bool OnMouseExited(const KVViewEvent& event);

    // The event's location in the containing view; (0, 0) without one.
    KVPoint ViewPointFromEvent(const KVViewEvent& event) const;

protected:
    // The containing view's bounds; the zero rectangle without one.
    KVRect ContainingBounds() const;
    void SetNeedsDisplayInRect(const KVRect& rect) const;
    void SetNeedsDisplay() const;
    // To the handler, when there is one; its answer means nothing to a
    // control.
    void Send(int message, long parameter, double value) const;

    Kalvane_OwnerHandledView* m_containingView = nullptr;
    ZarvelMessageHandler* m_eventHandler = nullptr;
};
