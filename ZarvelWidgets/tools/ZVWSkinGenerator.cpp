// Draws the widget framework's skins into a resources folder: every image
// the controls look up by name, in the dark look (light grey on dark grey,
// black shadows), at the sizes the controls lay out with.
//
//   ZVWSkinGenerator <resources folder>

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

QColor Grey(int n, int alpha = 255) { return QColor(n, n, n, alpha); }

using Drawing = std::function<void(QPainter&)>;

// Renders one skin: paints draw onto a fresh transparent image of width x height and saves it as
// folder/file. On a failed save it reports the path and returns false, which makes main stop.
bool Write(const QString& folder, const QString& file, int width, int height, const Drawing& draw)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A QImage made from a size has undefined pixels, so it has to be cleared before anything
    // translucent is blended onto it.
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, and so ends the painting, before the image is
        // saved below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        draw(painter);
    }
    const QString path = folder + "/" + file;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "ZVWSkinGenerator: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Check box layers: 14 x 16, the box 12 x 12 with its top at y = 1.
const QRectF kBox(1.5, 1.5, 11, 11);

void CheckBoxMask(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Growing the box by half a point gives 1 to 13 on both axes, exactly the area that the
    // background's 1-point outline reaches, so mask and box share their outer edge.
    p.drawRoundedRect(kBox.adjusted(-0.5, -0.5, 0.5, 0.5), 2.5, 2.5);
}

void CheckBoxShadow(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // Two passes make a soft edge: a wide faint one at y 2.5 to 15.5, still inside the 16 rows,
    // then a darker, narrower one at y 3 to 14.
    p.drawRoundedRect(kBox.translated(0, 2).adjusted(-1, -1, 1, 1), 3, 3);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(kBox.translated(0, 1.5), 2.5, 2.5);
}

void CheckBoxBackground(QPainter& p)
{
    QLinearGradient fill(0, kBox.top(), 0, kBox.bottom());
    fill.setColorAt(0, Grey(40));
    fill.setColorAt(1, Grey(66));
    p.setBrush(fill);
    // The box lies on half points, so a 1-point pen covers whole pixels (1 to 2 at the left edge)
    // and the outline stays crisp.
    p.setPen(QPen(Grey(142), 1));
    p.drawRoundedRect(kBox, 2.5, 2.5);
}

void CheckMark(QPainter& p)
{
    QPainterPath mark;
    mark.moveTo(3.5, 7.0);
    mark.lineTo(6.0, 10.0);
    mark.lineTo(11.5, 2.5);
    // A brush would fill the open path as if it were closed and turn the tick into a triangle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 200), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shadow goes first, one point down and right, so that the mark covers it where they
    // overlap.
    p.drawPath(mark.translated(1, 1));
    p.setPen(QPen(Grey(205), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
}

// Radio buttons: 16 x 16.
Drawing Radio(bool enabled, bool on)
{
    // The flags are captured by value because the drawing is kept in main's table and runs long
    // after this call has returned.
    return [enabled, on](QPainter& p) {
        const QRectF ring(2.5, 1.5, 11, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, enabled ? 140 : 70));
        // The shadow is the ring moved down to y 3 to 14; the ring, painted later, leaves only its
        // lower rim showing.
        p.drawEllipse(ring.translated(0, 1.5));
        QLinearGradient fill(0, ring.top(), 0, ring.bottom());
        fill.setColorAt(0, Grey(enabled ? 40 : 30));
        fill.setColorAt(1, Grey(enabled ? 66 : 42));
        p.setBrush(fill);
        p.setPen(QPen(Grey(enabled ? 142 : 70), 1));
        p.drawEllipse(ring);
        if (on) {
            // The ring's outline pen is still set here and would otherwise enlarge the dot.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 180));
            p.drawEllipse(QPointF(8.5, 7.5), 2.6, 2.6);
            p.setBrush(Grey(enabled ? 205 : 80));
            // (8, 7) is the centre of the ring: 2.5 + 5.5 and 1.5 + 5.5. The dot's shadow sits
            // half a point further right and down.
            p.drawEllipse(QPointF(8.0, 7.0), 2.5, 2.5);
        }
    };
}

// Disclosure triangles: 13 x 13, pointing right (closed) or down (open).
Drawing Disclosure(bool open, int grey)
{
    return [open, grey](QPainter& p) {
        QPainterPath triangle;
        if (open) {
            triangle.moveTo(2, 4);
            triangle.lineTo(11, 4);
            triangle.lineTo(6.5, 10);
        } else {
            triangle.moveTo(4, 2);
            triangle.lineTo(10, 6.5);
            triangle.lineTo(4, 11);
        }
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 170));
        // Both shapes leave room for this offset: the open one then ends at (12, 11) and the
        // closed one at (11, 12), within 13 x 13.
        p.drawPath(triangle.translated(1, 1));
        p.setBrush(Grey(grey));
        p.drawPath(triangle);
    };
}

// Slider: a 13 x 13 knob; a slot 5 high from 4-point caps and a 1-point fill.
struct SliderTone {
    // Grey levels from 0 to 255. The constants below fill them by position, so reordering the
    // fields would swap shades without a compile error.
    int knobTop, knobBottom, ring, slotTop, slotBottom, slotFrame;
};
const SliderTone kLightSlider{225, 160, 60, 30, 60, 100};
const SliderTone kDarkSlider{175, 110, 20, 10, 35, 80};
const SliderTone kDisabledSlider{95, 75, 40, 40, 50, 60};

Drawing SliderKnob(const SliderTone& tone)
{
    // The tone is copied into the drawing, which therefore doesn't depend on the caller's
    // reference.
    return [tone](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawEllipse(QRectF(1, 2, 11, 11));
        // The gradient runs to y = 12 but the knob's body ends at 11, so the fill stops just short
        // of knobBottom: about 166 rather than 160 for the light tone.
        QLinearGradient fill(0, 1, 0, 12);
        fill.setColorAt(0, Grey(tone.knobTop));
        fill.setColorAt(1, Grey(tone.knobBottom));
        p.setBrush(fill);
        p.setPen(QPen(Grey(tone.ring), 1));
        p.drawEllipse(QRectF(1.5, 1.0, 10, 10));
    };
}

// One slice of the slot: the left cap (rounded at its left), the fill or
// the right cap.
enum class Slice { Left, Fill, Right };
// The width is that of the image the slice is painted into, so it has to agree with the width in
// main's table.
Drawing SliderSlot(const SliderTone& tone, Slice slice, int width)
{
    return [tone, slice, width](QPainter& p) {
        QLinearGradient fill(0, 0, 0, 5);
        fill.setColorAt(0, Grey(tone.slotTop));
        fill.setColorAt(1, Grey(tone.slotBottom));
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        QRectF body(0, 0.5, width, 4);
        // A cap is drawn 4 points longer than its image so that its inner rounded end is cut off.
        // With width 4 the left body spans x 0.5 to 8.5 and the right one -4.5 to 3.5, and only
        // the outer end shows its corners.
        if (slice == Slice::Left)
            body = QRectF(0.5, 0.5, width + 4, 4);
        else if (slice == Slice::Right)
            body = QRectF(-4.5, 0.5, width + 4, 4);
        p.setPen(QPen(Grey(tone.slotFrame), 1));
        p.drawRoundedRect(body, 2, 2);
    };
}

// Scroller knob slices, 11 points across the scroller: caps of 6 points,
// a 1-point fill, a light grey bar on the black gutter.
Drawing ScrollerSlice(bool horizontal, Slice slice)
{
    return [horizontal, slice](QPainter& p) {
        const qreal across = 11;
        // The slice's length along the scroller, equal to the image's height for vertical slices
        // and its width for horizontal ones.
        const qreal along = slice == Slice::Fill ? 1 : 6;
        // Draw vertically, rotated for the horizontal slices.
        if (horizontal) {
            // Together these map (x, y) to (y, 11 - x), so the top cap becomes the left cap.
            // Without the translation, which must come first, everything would land above the
            // image.
            p.translate(0, across);
            p.rotate(-90);
        }
        QLinearGradient fill(2, 0, across - 2, 0);
        fill.setColorAt(0, Grey(150));
        fill.setColorAt(1, Grey(105));
        p.setBrush(fill);
        p.setPen(QPen(Grey(60), 1));
        // The fill's body runs from y -4 to 5, which keeps both rounded ends outside the single
        // visible row. The caps below push just their inner end out of the image and leave one
        // point clear at the outer end.
        QRectF body(2.5, -4, across - 5, along + 8);
        if (slice == Slice::Left)
            body = QRectF(2.5, 1.5, across - 5, along + 8);
        else if (slice == Slice::Right)
            body = QRectF(2.5, along - 9.5, across - 5, 8);
        p.drawRoundedRect(body, 3, 3);
    };
}

// Pop-up arrows: 7 x 5, pointing down.
Drawing PopupArrow(int grey, bool shadow)
{
    return [grey, shadow](QPainter& p) {
        QPainterPath arrow;
        arrow.moveTo(0, 0);
        arrow.lineTo(7, 0);
        arrow.lineTo(3.5, 4.5);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        if (shadow) {
            p.setBrush(QColor(0, 0, 0, 160));
            // The half-point offset takes the tip to y = 5, the last edge of the image.
            p.drawPath(arrow.translated(0.5, 0.5));
        }
        p.setBrush(Grey(grey));
        p.drawPath(arrow);
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 a folder or file that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ZVWSkinGenerator <resources folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parents as well and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "ZVWSkinGenerator: cannot make %s\n", argv[1]);
        return 1;
    }
    struct Skin {
        const char* file;
        int width, height;
        Drawing draw;
    };
    // The drawings use fixed coordinates, so changing a size here crops or pads a skin instead of
    // scaling it. Factories such as Radio run while the table is built, but nothing is painted
    // until Write calls the drawing.
    const Skin skins[] = {
        {"ZarvelCheckBoxColorMask.png", 14, 16, CheckBoxMask},
        {"ZarvelCheckBoxShadow.png", 14, 16, CheckBoxShadow},
        {"ZarvelCheckBoxBackground.png", 14, 16, CheckBoxBackground},
        {"ZarvelCheckBoxCheckMark.png", 14, 16, CheckMark},
        {"ZarvelRadioEnabledOn.png", 16, 16, Radio(true, true)},
        {"ZarvelRadioEnabled.png", 16, 16, Radio(true, false)},
        {"ZarvelRadioDisabledOn.png", 16, 16, Radio(false, true)},
        {"ZarvelRadioDisabled.png", 16, 16, Radio(false, false)},
        {"ZarvelDisclosureClosed.png", 13, 13, Disclosure(false, 175)},
        {"ZarvelDisclosureClosedPressed.png", 13, 13, Disclosure(false, 235)},
        {"ZarvelDisclosureOpen.png", 13, 13, Disclosure(true, 175)},
        {"ZarvelDisclosureOpenPressed.png", 13, 13, Disclosure(true, 235)},
        {"ZarvelDisclosureHighlighted.png", 13, 13, Disclosure(false, 255)},
        {"LightSliderThumb.png", 13, 13, SliderKnob(kLightSlider)},
        {"DarkSliderThumb.png", 13, 13, SliderKnob(kDarkSlider)},
        {"DisabledSliderThumb.png", 13, 13, SliderKnob(kDisabledSlider)},
        {"LightSliderSlotLeftCap.png", 4, 5, SliderSlot(kLightSlider, Slice::Left, 4)},
        {"LightSliderSlotFill.png", 1, 5, SliderSlot(kLightSlider, Slice::Fill, 1)},
        {"LightSliderSlotRightCap.png", 4, 5, SliderSlot(kLightSlider, Slice::Right, 4)},
        {"DarkSliderSlotLeftCap.png", 4, 5, SliderSlot(kDarkSlider, Slice::Left, 4)},
        {"DarkSliderSlotFill.png", 1, 5, SliderSlot(kDarkSlider, Slice::Fill, 1)},
        {"DarkSliderSlotRightCap.png", 4, 5, SliderSlot(kDarkSlider, Slice::Right, 4)},
        {"DisabledSliderSlotLeftCap.png", 4, 5, SliderSlot(kDisabledSlider, Slice::Left, 4)},
        {"DisabledSliderSlotFill.png", 1, 5, SliderSlot(kDisabledSlider, Slice::Fill, 1)},
        {"DisabledSliderSlotRightCap.png", 4, 5, SliderSlot(kDisabledSlider, Slice::Right, 4)},
        {"ScrollerThumbHLeftCap.png", 6, 11, ScrollerSlice(true, Slice::Left)},
        {"ScrollerThumbHFill.png", 1, 11, ScrollerSlice(true, Slice::Fill)},
        {"ScrollerThumbHRightCap.png", 6, 11, ScrollerSlice(true, Slice::Right)},
        {"ScrollerThumbVTopCap.png", 11, 6, ScrollerSlice(false, Slice::Left)},
        {"ScrollerThumbVFill.png", 11, 1, ScrollerSlice(false, Slice::Fill)},
        {"ScrollerThumbVBottomCap.png", 11, 6, ScrollerSlice(false, Slice::Right)},
        {"ZarvelPopupArrowDownDark.png", 7, 5, PopupArrow(175, true)},
        {"ZarvelPopupArrowDisabled.png", 7, 5, PopupArrow(49, false)},
    };
    // The first failure ends the run; skins written before it stay in the folder.
    for (const Skin& skin : skins)
        if (!Write(folder, skin.file, skin.width, skin.height, skin.draw))
            return 1;
    return 0;
}
