/*
 * Sizes and places a preview view inside its containing view. The inner view is made smaller than
 * the area within the margins by a movement range, which leaves room to shift it about.
 */
#include "KVPreviewControl.h"

#include <algorithm>
#include <cmath>

#include "Kalvane_OwnerHandledView.h"

void KVPreviewControl::Update()
{
    MoveInnerPreviewView();
    SetNeedsDisplay();
}

double KVPreviewControl::MovementRange(double length)
{
    // Written as a negation so that a NaN length gives 0 as well as a zero or negative one.
    if (!(length > 0.0))
        return 0.0;
    // Four percent of the length, held between 16 and 64 but never more than the length itself:
    // 1000 gives 40, 300 gives 16, 2000 gives 64 and 10 gives 10.
    return std::min(length, std::clamp(std::round(length * 0.04), 16.0, 64.0));
}

KVRect KVPreviewControl::PreviewArea() const
{
    if (m_containingView == nullptr)
        return {};
    const KVRect bounds = m_containingView->Bounds();
    return {bounds.x + m_margins.left, bounds.y + m_margins.bottom, bounds.width - m_margins.width,
            bounds.height - m_margins.height};
}

bool KVPreviewControl::SizeInnerPreviewView()
{
    if (m_innerPreviewView == nullptr || m_containingView == nullptr)
        return false;
    const KVRect area = PreviewArea();
    // Never below one point: a view of no size has no GL surface.
    const double width = std::max(1.0, std::floor(area.width - MovementRange(area.width)));
    const double height = std::max(1.0, std::floor(area.height - MovementRange(area.height)));
    KVRect frame = m_innerPreviewView->Frame();
    // True is returned only for a real change of size. The origin is kept, as placing the view is
    // a separate step.
    if (frame.width == width && frame.height == height)
        return false;
    frame.width = width;
    frame.height = height;
    m_innerPreviewView->SetFrame(frame);
    return true;
}

void KVPreviewControl::PlaceInnerPreviewView(const KVPoint& origin, bool redrawNow)
{
    // The inner view is used unchecked here, so the caller must have one; the containing view may
    // be null, and then the move is made without a redraw.
    KVRect frame = m_innerPreviewView->Frame();
    frame.x = origin.x;
    frame.y = origin.y;
    m_innerPreviewView->SetFrame(frame);
    if (m_containingView == nullptr)
        return;
    if (redrawNow)
        m_containingView->Display();
    else
        m_containingView->SetNeedsDisplay();
}
