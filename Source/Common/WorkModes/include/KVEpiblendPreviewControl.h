#pragma once

#include "KVHueCellStrip.h"
#include "KVStripPreviewControl.h"

class KVProDialogModel;

// The skin-tone pane's preview control: a vertical warmth strip at the left
// and a strip of hue cells at the bottom, in the skin library's colours; the
// inner preview moves right with the hue and up with the warmth. It works
// only once a skin colour has been sampled (until then it draws but leaves
// the mouse to the view). Reports 143 (warmth) and 145 (hue) during a drag
// and 146 at its end.
class KVEpiblendPreviewControl : public KVStripPreviewControl {
public:
    KVEpiblendPreviewControl();

    // The source of the hue cells' colours; not owned.
    void SetModel(KVProDialogModel* model) { m_hue.SetModel(model); }
    // Whether a skin colour has been sampled.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // As the tone control's range and value setters.
    void SetSaturationRange(double minimum, double maximum) { m_saturation.Value().SetRange(minimum, maximum); }
    bool SetSaturationValue(double value) { return m_saturation.Value().SetValue(value); }
    void SetHueRange(double minimum, double maximum) { m_hue.Value().SetRange(minimum, maximum); }
    bool SetHueValue(double value) { return m_hue.Value().SetValue(value); }
    const KVLinearStrip& SaturationStrip() const { return m_saturation; }
    const KVHueCellStrip& HueStrip() const { return m_hue; }

    void MoveInnerPreviewView() override;
    void SendSaturationChanged(bool) { SendStripChanged(m_saturation); }
    void SendHueChanged(bool) { SendStripChanged(m_hue); }

protected:
    bool AcceptsMouse() const override { return m_enabled; }

private:
    KVLinearStrip m_saturation;
    KVHueCellStrip m_hue;
    bool m_enabled = false;
};
