#pragma once

#include "KVStripPreviewControl.h"

// The detail pane's preview control: one horizontal sharpening strip at the
// bottom of the area; the inner preview moves sideways with the sharpening
// and stays at mid-height. Reports 150 during a drag and 156 at its end.
// The noise amount is not shown here.
class KVDetailPreviewControl : public KVStripPreviewControl {
public:
    KVDetailPreviewControl();

    // As the tone control's range and value setters.
    void SetSharpenRange(double minimum, double maximum) { m_sharpen.Value().SetRange(minimum, maximum); }
    bool SetSharpenValue(double value) { return m_sharpen.Value().SetValue(value); }
    void SetNoiseRange(double, double) {}
    bool SetNoiseValue(double) { return false; }
    const KVLinearStrip& SharpenStrip() const { return m_sharpen; }

    void MoveInnerPreviewView() override;
    void SendSharpenChanged(bool) { SendStripChanged(m_sharpen); }

private:
    KVLinearStrip m_sharpen;
};
