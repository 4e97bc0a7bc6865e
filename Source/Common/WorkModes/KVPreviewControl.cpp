#include "KVPreviewControl.h"

#include "Kalvane_OwnerHandledView.h"

void KVPreviewControl::Update()
{
    MoveInnerPreviewView();
    SetNeedsDisplay();
}

void KVPreviewControl::PlaceInnerPreviewView(const KVPoint& origin, bool redrawNow)
{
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
