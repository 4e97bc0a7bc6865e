/*
 * Draws a hue strip as a row of equal cells, one for each whole hue, and maps a point to the hue
 * of the cell under it. Painting, hit testing and the selection frame all take their rectangles
 * from CellRect, so they stay in line with each other.
 */
#include "KVHueCellStrip.h"

#include <algorithm>
#include <cstdint>

#include "KVProDialogModel.h"

namespace {

// A skin colour for cells that have no library colour.
const KVColor kDefaultCellColor = KVColor::FromBytes(206, 155, 144);

} // namespace

KVHueCellStrip::KVHueCellStrip(KVRangedValue value, int changeMessage)
    : KVPreviewStrip({Axis::kHorizontal, kOverlayImage, "Hue", 19.0, 15.0}, value, changeMessage)
{
}

KVRect KVHueCellStrip::CellRect(const KVRect& bounds, double hue) const
{
    const KVRect strip = StripRect(bounds);
    // Both ends count: a range of 0 to 30 gives 31 cells, so in a strip 310 wide each cell is 10
    // wide and hue 5 starts 50 from the left.
    const int count = KVTruncatedInt(Value().Max() - Value().Min() + 1.0);
    if (count == 0)
        return strip;
    const int index = std::clamp(KVTruncatedInt(hue - Value().Min()), 0, count);
    const double width = strip.width / count;
    return {strip.x + index * width, strip.y + 2.0, width, strip.height - 4.0};
}

double KVHueCellStrip::PointerValue(const KVRect& bounds, const KVPoint& point) const
{
    const int last = KVTruncatedInt(Value().Max());
    for (int hue = KVTruncatedInt(Value().Min()); hue <= last; ++hue)
        if (CellRect(bounds, hue).Contains(point))
            return Value().Clamp(hue);
    // A point outside the cells, such as in the margins of 2 above and below them, leaves the
    // value as it is.
    return Value().Value();
}

KVRect KVHueCellStrip::SelectionRect(const KVRect& bounds) const
{
    // The negative inset grows the cell by 3 up and down, so the frame reaches 1 past the strip on
    // both sides.
    return CellRect(bounds, KVTruncatedInt(Value().Value())).Inset(0.0, -3.0);
}

KVColor KVHueCellStrip::CellColor(int hue) const
{
    uint8_t rgb[3] = {};
    if (m_model != nullptr && m_model->GetEpiblendLibraryColorFor(hue, rgb))
        return KVColor::FromBytes(rgb[0], rgb[1], rgb[2]);
    return kDefaultCellColor;
}

void KVHueCellStrip::DrawFace(KVControlPainter& painter, const KVRect& bounds) const
{
    const KVColor white = KVColor::Grey(1.0);
    const int last = KVTruncatedInt(Value().Max());
    for (int hue = KVTruncatedInt(Value().Min()); hue <= last; ++hue) {
        const KVRect cell = CellRect(bounds, hue);
        painter.FillRect(cell, CellColor(hue));
        painter.FrameRect(cell, white, 1.0);
    }
    // Framed after all the cells, so that a neighbour's fill does not cover the thick frame; the
    // overlay image then goes over everything.
    painter.FrameRect(CellRect(bounds, KVTruncatedInt(Value().Value())), white, 3.0);
    painter.DrawImage(kOverlayImage, StripRect(bounds));
}
