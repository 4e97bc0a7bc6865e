#pragma once

#include "KVStripPreviewControl.h"

// The tone pane's preview control: a vertical brightness strip at the left
// of the area and a horizontal contrast strip at its bottom; the inner
// preview moves right as contrast grows and up as brightness grows. Reports
// 92 (brightness) and 94 (contrast) during a drag and 110 at its end.
class KVTonePreviewControl : public KVStripPreviewControl {
public:
    KVTonePreviewControl();

    // A range with minimum >= maximum becomes minimum .. minimum + 1; the
    // value is clamped into it. Nothing is redrawn or sent.
    void SetBrightnessRange(double minimum, double maximum) { m_brightness.Value().SetRange(minimum, maximum); }
    // True when the stored (clamped) value changed. Nothing is redrawn or
    // sent: the caller calls Update.
    bool SetBrightnessValue(double value) { return m_brightness.Value().SetValue(value); }
    void SetContrastRange(double minimum, double maximum) { m_contrast.Value().SetRange(minimum, maximum); }
    bool SetContrastValue(double value) { return m_contrast.Value().SetValue(value); }
    const KVLinearStrip& BrightnessStrip() const { return m_brightness; }
    const KVLinearStrip& ContrastStrip() const { return m_contrast; }

    void MoveInnerPreviewView() override;
    // The argument means nothing; it is kept for the callers' sake.
    void SendBrightnessChanged(bool) { SendStripChanged(m_brightness); }
    void SendContrastChanged(bool) { SendStripChanged(m_contrast); }

private:
    KVLinearStrip m_brightness;
    KVLinearStrip m_contrast;
};
