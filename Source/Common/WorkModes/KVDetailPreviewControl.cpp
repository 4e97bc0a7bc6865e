/*
 * Sets up a preview control with one horizontal strip from -100 to 100 and places the inner
 * preview view along it.
 */
#include "KVDetailPreviewControl.h"

#include "KVPreviewControlMessages.h"

using namespace KVPreviewControlMessage;

KVDetailPreviewControl::KVDetailPreviewControl()
    : KVStripPreviewControl(kMsgDetailPreviewControlChanged, {100.0, 70.0, 100.0, 70.0}),
      m_sharpen({KVPreviewStrip::Axis::kHorizontal, "Horizontal_Sharpen", "Sharpening"}, {-100.0, 100.0, 0.0},
                kMsgDetailSharpenText)
{
    SetStrips({&m_sharpen});
}

void KVDetailPreviewControl::MoveInnerPreviewView()
{
    if (m_innerPreviewView == nullptr)
        return;
    const KVRect area = MovementAreaForPreviewView();
    // Only x follows the value; y stays at the middle of the area less 10.
    PlaceInnerPreviewView({m_sharpen.Value().Along(area.x, area.width) - 50.0, area.y + area.height / 2 - 10.0}, true);
}
