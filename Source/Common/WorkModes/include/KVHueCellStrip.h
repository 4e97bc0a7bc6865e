#pragma once

#include "KVPreviewStrip.h"

class KVProDialogModel;

// The skin-tone hue strip: one cell for each hue step of the range, painted
// in the skin library's colour for that hue, with the current cell framed.
// The pointer chooses the cell under it; between cells the hue stays.
class KVHueCellStrip : public KVPreviewStrip {
public:
    static constexpr const char* kOverlayImage = "SliderFull";

    KVHueCellStrip(KVRangedValue value, int changeMessage);

    // The source of the cells' colours (not owned); none paints the default.
    void SetModel(KVProDialogModel* model) { m_model = model; }

    // The cell of a hue step: the strip less 2 at the top and bottom, one
    // cell wide; the whole strip for an empty range.
    KVRect CellRect(const KVRect& bounds, double hue) const;
    double PointerValue(const KVRect& bounds, const KVPoint& point) const override;
    // The current cell, 3 taller at the top and bottom.
    KVRect SelectionRect(const KVRect& bounds) const override;

protected:
    void DrawFace(KVControlPainter& painter, const KVRect& bounds) const override;

private:
    KVColor CellColor(int hue) const;

    KVProDialogModel* m_model = nullptr;
};
