/*
 * Supplies the defaults for a control hosted in a view: events go unhandled, while geometry,
 * redraw requests and messages are passed on to the containing view or the event handler. Either
 * of those may be null, and each helper checks before using it.
 */
#include "KVViewContainer.h"

#include "Kalvane_OwnerHandledView.h"
#include "ZarvelMessageHandler.h"

KVViewContainer::~KVViewContainer()
{
    m_containingView = nullptr;
    m_eventHandler = nullptr;
}

// False reports the event as not taken; a control overrides just the handlers it needs and returns
// true from them, as KVStripPreviewControl does.
bool KVViewContainer::OnDrawRect(const KVRect&, KVControlPainter&)
{
    return false;
}
bool KVViewContainer::OnMouseDown(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnRightMouseDown(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnMouseUp(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnRightMouseUp(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnMouseMoved(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnMouseDragged(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnScrollWheel(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnMouseEntered(const KVViewEvent&)
{
    return false;
}
bool KVViewContainer::OnMouseExited(const KVViewEvent&)
{
    return false;
}

KVPoint KVViewContainer::ViewPointFromEvent(const KVViewEvent& event) const
{
    // Window coordinates mean nothing without a view to convert them, so a default point is
    // returned.
    return m_containingView != nullptr ? m_containingView->ConvertPointFromWindow(event.locationInWindow) : KVPoint{};
}

KVRect KVViewContainer::ContainingBounds() const
{
    return m_containingView != nullptr ? m_containingView->Bounds() : KVRect{};
}

void KVViewContainer::SetNeedsDisplayInRect(const KVRect& rect) const
{
    if (m_containingView != nullptr)
        m_containingView->SetNeedsDisplayInRect(rect);
}

void KVViewContainer::SetNeedsDisplay() const
{
    if (m_containingView != nullptr)
        m_containingView->SetNeedsDisplay();
}

void KVViewContainer::Send(int message, long parameter, double value) const
{
    // Without a handler the message is dropped, and the sender is not told.
    if (m_eventHandler != nullptr)
        m_eventHandler->HandleMessage(message, parameter, value);
}
