#pragma once

#include "Color_Map_Helper.h"
#include "KVPreviewControl.h"

// The colour pane's preview control: six coloured dots round the area, each
// with its amount, joined in opposite pairs by grey lines. A drag anywhere
// pushes the setting across the colour map by the distance the mouse moves,
// and the inner preview slides from the middle towards the colour cast.
// Reports 135 with the address of its six amounts (valid during the call
// only) for each change and 134 at the end of a drag that changed them.
class KVColorPreviewControl : public KVPreviewControl {
public:
    static constexpr double kDotSize = 50.0;

    KVColorPreviewControl();

    // Copies the setting when it differs from the held one; true then.
    // Nothing is redrawn or sent: the caller calls Update.
    bool SetupColorValue(const _tagPreviewColors& colors);
    const _tagPreviewColors& Colors() const { return m_colors; }
    // Moves the setting by a movement in points; true when it changed, in
    // which case 135 has gone out and the inner view has moved. Movements
    // too small to change an amount add up until one does.
    bool SetupControlValueFromMovement(int dx, int dy);

    void MoveInnerPreviewView() override;
    // The argument means nothing; it is kept for the callers' sake.
    void SendValueChanged(bool);
    void SendPreviewValueChanged();

    bool OnDrawRect(const KVRect& dirty, KVControlPainter& painter) override;
    bool OnMouseDown(const KVViewEvent& event) override;
    bool OnMouseDragged(const KVViewEvent& event) override;
    bool OnMouseUp(const KVViewEvent& event) override;

    // The dots' squares, where each colour's direction leaves the area.
    KVRect GetRedColorRect() const;
    KVRect GetCyanColorRect() const;
    KVRect GetMagenatColorRect() const;
    KVRect GetYellowColorRect() const;
    KVRect GetGreenColorRect() const;
    KVRect GetBlueColorRect() const;
    // The centre of the area; the zero point without a containing view.
    KVPoint GetOriginPoint() const;

private:
    // Red (upper) or cyan.
    KVRect AxisDotRect(bool upper) const;
    // Magenta (upper right), yellow (upper left), green or blue.
    KVRect SlantedDotRect(bool upper, bool right) const;
    void SetupControlValueFromPosition(const KVPoint& point);
    // The rounded screen point of the held setting on the colour map.
    KVPoint SettingPoint() const;
    void DrawPair(KVControlPainter& painter, const KVRect& first, const char* firstImage, int firstAmount,
                  const KVRect& second, const char* secondImage, int secondAmount) const;
    void DrawDot(KVControlPainter& painter, const KVRect& square, const char* image, int amount) const;

    Color_Map_Helper m_colorMap;
    _tagPreviewColors m_colors;
    KVPoint m_lastPoint;
    KVPoint m_pendingMovement;
    bool m_valueChanged = false;
};
