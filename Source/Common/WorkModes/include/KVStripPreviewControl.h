#pragma once

#include <vector>

#include "KVPreviewControl.h"
#include "KVPreviewStrip.h"

// The common behaviour of the preview controls made of strips (tone, skin
// tone, detail): a black area with its strips, and an inner preview view
// that slides with their values. A press on a strip's track tracks that
// strip (the first listed wins where tracks overlap); every drag step that
// changes its whole-number value reports the strip's change message, and
// the release closes the drag with the control's closing message when a
// value changed. A press elsewhere tracks nothing.
class KVStripPreviewControl : public KVPreviewControl {
public:
    // The closing message of a drag.
    virtual void SendPreviewValueChanged();

    bool OnDrawRect(const KVRect& dirty, KVControlPainter& painter) override;
    bool OnMouseDown(const KVViewEvent& event) override;
    bool OnMouseDragged(const KVViewEvent& event) override;
    bool OnMouseUp(const KVViewEvent& event) override;

protected:
    KVStripPreviewControl(int closingMessage, Margins margins)
        : KVPreviewControl(margins), m_closingMessage(closingMessage)
    {
    }
    // The strips in hit-test and drawing order; kept by the derived control.
    void SetStrips(std::vector<KVPreviewStrip*> strips) { m_strips = std::move(strips); }
    // A control that declines the mouse leaves its events to the view.
    virtual bool AcceptsMouse() const { return true; }

    void SetupControlValueFromPosition(const KVPoint& point);
    // The event's point, kept as the last one.
    KVPoint TakePoint(const KVViewEvent& event);
    // The strip's change message with its value truncated, as one drag step.
    void SendStripChanged(const KVPreviewStrip& strip) const;
    // The preview's area less the inner preview view's size; the zero
    // rectangle, less that size, without a containing view.
    KVRect MovementAreaForPreviewView() const;

private:
    std::vector<KVPreviewStrip*> m_strips;
    KVPreviewStrip* m_tracking = nullptr;
    KVPoint m_lastPoint;
    bool m_valueChanged = false;
    int m_closingMessage;
};
