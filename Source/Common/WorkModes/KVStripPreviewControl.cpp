/*
 * Draws a set of strips and lets the mouse drag their values. A press picks the strip under the
 * pointer, and drags and the release then feed that same strip through
 * SetupControlValueFromPosition, which redraws, moves the inner view and sends the strip's
 * message. m_tracking and m_valueChanged carry the drag from press to release, where one closing
 * message goes out if a value changed.
 */
#include "KVStripPreviewControl.h"

#include "Kalvane_OwnerHandledView.h"

void KVStripPreviewControl::SendPreviewValueChanged()
{
    Send(m_closingMessage, 0, 0.0);
}

void KVStripPreviewControl::SendStripChanged(const KVPreviewStrip& strip) const
{
    // The value is cut to a whole number for the message, so -12.7 is sent as -12.
    Send(strip.ChangeMessage(), KVTruncatedInt(strip.Value().Value()), 1.0);
}

bool KVStripPreviewControl::OnDrawRect(const KVRect& dirty, KVControlPainter& painter)
{
    painter.FillRect(dirty, KVColor::Grey(0.0));
    const KVRect bounds = ContainingBounds();
    for (const KVPreviewStrip* strip : m_strips)
        strip->Draw(painter, bounds);
    return true;
}

bool KVStripPreviewControl::OnMouseDown(const KVViewEvent& event)
{
    if (!AcceptsMouse())
        return false;
    const KVPoint point = TakePoint(event);
    m_valueChanged = false;
    m_tracking = nullptr;
    const KVRect bounds = ContainingBounds();
    for (KVPreviewStrip* strip : m_strips) {
        // The first strip in list order wins where tracks overlap; with no hit m_tracking stays
        // null and the whole drag changes nothing.
        if (strip->TrackRect(bounds).Contains(point)) {
            m_tracking = strip;
            break;
        }
    }
    // The press itself sets the value, so a click without a drag counts as a change.
    SetupControlValueFromPosition(point);
    return true;
}

bool KVStripPreviewControl::OnMouseDragged(const KVViewEvent& event)
{
    if (AcceptsMouse())
        SetupControlValueFromPosition(TakePoint(event));
    return AcceptsMouse();
}

// The release point is applied before the drag is closed, so that the
// closing message (on which the controller records the undo state) follows
// every change of the drag.
bool KVStripPreviewControl::OnMouseUp(const KVViewEvent& event)
{
    if (!AcceptsMouse())
        return false;
    SetupControlValueFromPosition(TakePoint(event));
    if (m_valueChanged) {
        // Lowered before the send, so a handler that comes back into this control finds no change
        // pending.
        m_valueChanged = false;
        SendPreviewValueChanged();
    }
    m_tracking = nullptr;
    return true;
}

KVPoint KVStripPreviewControl::TakePoint(const KVViewEvent& event)
{
    m_lastPoint = ViewPointFromEvent(event);
    return m_lastPoint;
}

void KVStripPreviewControl::SetupControlValueFromPosition(const KVPoint& point)
{
    if (m_tracking == nullptr)
        return;
    const KVRect bounds = ContainingBounds();
    const double value = m_tracking->PointerValue(bounds, point);
    // A pointer that maps to the current value sends no message and does not mark the drag as
    // changed.
    if (value == m_tracking->Value().Value())
        return;
    // Only the old and new thumb and label need redrawing.
    SetNeedsDisplayInRect(m_tracking->SelectionRect(bounds));
    SetNeedsDisplayInRect(m_tracking->ValueLabelRect(bounds));
    (void)m_tracking->Value().SetValue(value);
    // Both rects depend on the value, so they are asked for again once SetValue has moved the
    // thumb.
    SetNeedsDisplayInRect(m_tracking->SelectionRect(bounds));
    SetNeedsDisplayInRect(m_tracking->ValueLabelRect(bounds));
    MoveInnerPreviewView();
    SendStripChanged(*m_tracking);
    m_valueChanged = true;
}

KVRect KVStripPreviewControl::MovementAreaForPreviewView() const
{
    // The inner view's origin moves over the area less the view's own size: an 80 wide view in a
    // 300 wide area has 220 of travel, which keeps its far edge inside.
    KVRect area = PreviewArea();
    if (m_innerPreviewView != nullptr) {
        const KVRect inner = m_innerPreviewView->Frame();
        area.width -= inner.width;
        area.height -= inner.height;
    }
    return area;
}
