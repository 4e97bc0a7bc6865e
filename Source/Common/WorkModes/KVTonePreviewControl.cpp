/*
 * Pairs a vertical brightness strip with a horizontal contrast strip, each from -100 to 100 and
 * starting at 0, and places the inner view by the two values together.
 */
#include "KVTonePreviewControl.h"

#include "KVPreviewControlMessages.h"

using namespace KVPreviewControlMessage;

KVTonePreviewControl::KVTonePreviewControl()
    : KVStripPreviewControl(kMsgTonePreviewControlChanged, {90.0, 70.0, 90.0, 70.0}),
      m_brightness({KVPreviewStrip::Axis::kVertical, "Vertical_Brightness", "Brightness"}, {-100.0, 100.0, 0.0},
                   kMsgToneBrightnessText),
      m_contrast({KVPreviewStrip::Axis::kHorizontal, "Horizontal_Contrast", "Contrast"}, {-100.0, 100.0, 0.0},
                 kMsgToneContrastText)
{
    SetStrips({&m_brightness, &m_contrast});
}

void KVTonePreviewControl::MoveInnerPreviewView()
{
    if (m_innerPreviewView == nullptr)
        return;
    const KVRect area = MovementAreaForPreviewView();
    // Contrast sets x and brightness sets y, less fixed offsets of 15 and 10.
    PlaceInnerPreviewView(
        {m_contrast.Value().Along(area.x, area.width) - 15.0, m_brightness.Value().Along(area.y, area.height) - 10.0},
        true);
}
