/*
 * Sets up a preview control with a vertical strip from -100 to 100 and a hue strip from 0 to 30,
 * and places the inner preview view by both values.
 */
#include "KVEpiblendPreviewControl.h"

#include "KVPreviewControlMessages.h"

using namespace KVPreviewControlMessage;

KVEpiblendPreviewControl::KVEpiblendPreviewControl()
    : KVStripPreviewControl(kMsgEpiblendPreviewControlChanged, {90.0, 70.0, 90.0, 70.0}),
      m_saturation({KVPreviewStrip::Axis::kVertical, "Vertical_Saturation", "Warmth", 15.0}, {-100.0, 100.0, 0.0},
                   kMsgEpiblendWarmthText),
      m_hue({0.0, 30.0, 5.0}, kMsgEpiblendHue)
{
    // The strips are members, built after the base class, so they are handed over here.
    SetStrips({&m_saturation, &m_hue});
}

void KVEpiblendPreviewControl::MoveInnerPreviewView()
{
    if (m_innerPreviewView == nullptr)
        return;
    const KVRect area = MovementAreaForPreviewView();
    PlaceInnerPreviewView(
        {m_hue.Value().Along(area.x, area.width) - 15.0, m_saturation.Value().Along(area.y, area.height) - 10.0}, true);
}
