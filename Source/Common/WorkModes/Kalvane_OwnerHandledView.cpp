/*
 * Passes drawing and mouse events on to the container in m_viewOwner and returns its answer. The
 * mouse handlers differ just in the container method they name, and Forward makes the call for
 * them. Without an owner they return false and do nothing.
 */
#include "Kalvane_OwnerHandledView.h"

#include "KVViewContainer.h"

bool Kalvane_OwnerHandledView::drawRect(const KVRect& dirty, KVControlPainter& painter)
{
    // Has its own null check because OnDrawRect takes a rectangle and a painter, which Forward's
    // method type does not fit.
    return m_viewOwner != nullptr && m_viewOwner->OnDrawRect(dirty, painter);
}

bool Kalvane_OwnerHandledView::Forward(bool (KVViewContainer::*operation)(const KVViewEvent&),
                                       const KVViewEvent& event) const
{
    // The null check must come first, as it keeps the call through the member pointer from running
    // without an owner.
    return m_viewOwner != nullptr && (m_viewOwner->*operation)(event);
}

bool Kalvane_OwnerHandledView::mouseDown(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnMouseDown, e);
}
bool Kalvane_OwnerHandledView::rightMouseDown(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnRightMouseDown, e);
}
bool Kalvane_OwnerHandledView::mouseUp(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnMouseUp, e);
}
bool Kalvane_OwnerHandledView::rightMouseUp(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnRightMouseUp, e);
}
bool Kalvane_OwnerHandledView::mouseMoved(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnMouseMoved, e);
}
bool Kalvane_OwnerHandledView::mouseDragged(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnMouseDragged, e);
}
bool Kalvane_OwnerHandledView::scrollWheel(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnScrollWheel, e);
}
bool Kalvane_OwnerHandledView::mouseEntered(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnMouseEntered, e);
}
bool Kalvane_OwnerHandledView::mouseExited(const KVViewEvent& e)
{
    return Forward(&KVViewContainer::OnMouseExited, e);
}
