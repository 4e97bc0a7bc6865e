/*
 * Lays out and draws a value strip over the preview, upright or level, and turns pointer positions
 * into values. All rectangles start from StripRect; the track is the strip shortened at its ends,
 * the selection lies on the track, and the value label follows the selection. The base class draws
 * caps and texts and leaves the face to DrawFace, while KVLinearStrip supplies the face, the thumb
 * and a linear scale in both directions.
 */
#include "KVPreviewStrip.h"

namespace {

constexpr double kStripThickness = 30.0;
constexpr double kThumbThickness = 4.0;
constexpr double kLabelGap = 4.0;

const KVColor kWhite = KVColor::Grey(1.0);
const KVColor kBlack = KVColor::Grey(0.0);

// Caps an over-long strip at the maximum length, centred on where it was.
void CapLength(double& start, double& length)
{
    if (length > KVPreviewStrip::kMaxLength) {
        // Half of the excess is cut from each end: a strip 40 too long starts 20 further on.
        start += (length - KVPreviewStrip::kMaxLength) / 2;
        length = KVPreviewStrip::kMaxLength;
    }
}

} // namespace

KVRect KVPreviewStrip::StripRect(const KVRect& bounds) const
{
    // Bounds of all zeros mean there is nothing to lay out, and they give an empty strip instead
    // of one made of the fixed margins.
    if (bounds == KVRect{})
        return {};
    KVRect strip;
    if (m_look.axis == Axis::kVertical) {
        // The length leaves 80 free at each end, so bounds 600 high starting at 0 give a strip
        // from 80 to 520, before the cap on the length.
        strip = {30.0, bounds.y + 80.0, kStripThickness, bounds.height - 160.0};
        CapLength(strip.y, strip.height);
    } else {
        strip = {bounds.x + 100.0, 20.0, bounds.width - 200.0, kStripThickness};
        CapLength(strip.x, strip.width);
    }
    return strip;
}

KVRect KVPreviewStrip::TrackRect(const KVRect& bounds) const
{
    const KVRect strip = StripRect(bounds);
    // The inset is along the axis alone, so the track keeps the strip's full thickness.
    return m_look.axis == Axis::kVertical ? strip.Inset(0.0, kTrackInset) : strip.Inset(kTrackInset, 0.0);
}

KVRect KVPreviewStrip::ValueLabelRect(const KVRect& bounds) const
{
    const KVRect selection = SelectionRect(bounds);
    const double width = LabelWidth(KVValueLabelText(m_value.Value()).size());
    if (m_look.axis == Axis::kVertical)
        return {selection.x - (width + kLabelGap), selection.y + (selection.height - kLabelHeight) / 2, width,
                kLabelHeight};
    // Centres the label on the selection: with a selection at 198, 4 wide, and a label 30 wide, x
    // is 198 - 13 = 185, and both centres fall on 200.
    return {selection.x - (width - selection.width) / 2, selection.y - m_look.labelDrop, width, kLabelHeight};
}

KVRect KVPreviewStrip::CaptionRect(const KVRect& bounds) const
{
    const KVRect strip = StripRect(bounds);
    // The upright strip's caption reaches 30 past each side, 90 in all for a strip 30 thick, and
    // its width does not depend on the text as the level one's does.
    if (m_look.axis == Axis::kVertical)
        return {strip.x - 30.0, strip.y - m_look.captionDrop, strip.width + 60.0, kLabelHeight};
    const double width = LabelWidth(m_look.caption.size());
    return {strip.x - (width + kLabelGap), strip.y + (strip.height - kLabelHeight) / 2, width, kLabelHeight};
}

void KVPreviewStrip::Draw(KVControlPainter& painter, const KVRect& bounds) const
{
    // The face goes first because the caps overlap its ends; the texts come last so that nothing
    // covers them.
    DrawFace(painter, bounds);
    DrawCaps(painter, StripRect(bounds));
    painter.DrawText(KVValueLabelText(m_value.Value()), ValueLabelRect(bounds), kWhite,
                     KVControlPainter::Alignment::kCentre);
    painter.DrawText(m_look.caption, CaptionRect(bounds), kWhite, KVControlPainter::Alignment::kCentre);
}

// Each cap at its own size, centred on its end of the strip.
void KVPreviewStrip::DrawCaps(KVControlPainter& painter, const KVRect& strip) const
{
    if (m_look.axis == Axis::kVertical) {
        const KVSize top = painter.ImageSize(kTopCapImage);
        // Here y grows upwards, so the top cap sits at MaxY: for a strip ending at 520 and a cap
        // 20 high it starts at 510.
        painter.DrawImage(kTopCapImage, {strip.x, strip.MaxY() - top.height / 2, top.width, top.height});
        const KVSize bottom = painter.ImageSize(kBottomCapImage);
        painter.DrawImage(kBottomCapImage, {strip.x, strip.y - bottom.height / 2, bottom.width, bottom.height});
    } else {
        const KVSize left = painter.ImageSize(kLeftCapImage);
        painter.DrawImage(kLeftCapImage, {strip.x - left.width / 2, strip.y, left.width, left.height});
        const KVSize right = painter.ImageSize(kRightCapImage);
        painter.DrawImage(kRightCapImage, {strip.MaxX() - right.width / 2, strip.y, right.width, right.height});
    }
}

double KVLinearStrip::ValueFromPosition(const KVRect& bounds, const KVPoint& point) const
{
    const KVRect track = TrackRect(bounds);
    const bool vertical = GetAxis() == Axis::kVertical;
    const double start = vertical ? track.y : track.x;
    const double length = vertical ? track.height : track.width;
    const double position = vertical ? point.y : point.x;
    const KVRangedValue& value = Value();
    // Positions at or past an end give the exact limit. The two tests also take in every track of
    // zero length, so the division below is reached only with a positive one.
    if (position >= start + length)
        return value.Max();
    if (start >= position)
        return value.Min();
    // With a range of -100 to 100 on a track of 200 starting at 100, position 150 gives -100 + 50
    // * 200 / 200 = -50.
    return value.Min() + (position - start) * (value.Max() - value.Min()) / length;
}

double KVLinearStrip::PointerValue(const KVRect& bounds, const KVPoint& point) const
{
    // Clamping comes after the conversion to a whole number, since that number can fall outside a
    // range whose limits are not whole.
    return Value().Clamp(KVTruncatedInt(ValueFromPosition(bounds, point)));
}

KVRect KVLinearStrip::SelectionRect(const KVRect& bounds) const
{
    const KVRect strip = StripRect(bounds);
    const KVRect track = TrackRect(bounds);
    if (GetAxis() == Axis::kVertical) {
        // Uses the same track as ValueFromPosition, so the thumb and the pointer share one scale.
        // The result is the thumb's centre: 200 gives a thumb from 198 to 202.
        const double centre = Value().Along(track.y, track.height);
        return {strip.x, centre - kThumbThickness / 2, strip.width, kThumbThickness};
    }
    const double centre = Value().Along(track.x, track.width);
    return {centre - kThumbThickness / 2, strip.y, kThumbThickness, strip.height};
}

void KVLinearStrip::DrawFace(KVControlPainter& painter, const KVRect& bounds) const
{
    painter.DrawImage(GetLook().faceImage, StripRect(bounds));
    // The thumb, narrowed by 4 on each long side.
    const KVRect thumb =
        GetAxis() == Axis::kVertical ? SelectionRect(bounds).Inset(4.0, 0.0) : SelectionRect(bounds).Inset(0.0, 4.0);
    // On an upright strip the thumb is 30 - 8 = 22 wide and 4 high. The frame follows the fill,
    // which would otherwise paint over its inner edge.
    painter.FillRect(thumb, kWhite);
    painter.FrameRect(thumb, kBlack, 1.0);
}
