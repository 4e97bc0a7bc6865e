/*
 * Draws the skinned buttons in their paint handlers, with the state-dependent choices (which
 * image, which greys, where the knob stands) split out into ZVWButtonLooks functions that need no
 * widget. A paint handler reads the button's state afresh, asks those functions for the look,
 * draws the box, fill or trough, and then usually hands the title to ZVWDrawButtonTitle. Nothing
 * drawn is cached, so a state change needs only a repaint. Check boxes and radio buttons share one
 * layout: indicator at the left edge, title after a gap of 4.
 */
#include "ZVWButtons.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include "ZVWButtonTitles.h"
#include "ZVWSkin.h"

namespace ZVWButtonLooks {

// Stacks the layers from the bottom up: shadow, blackened mask, background, then the check mark
// for Qt::Checked. PartiallyChecked adds no mark. A skin image that cannot be had is skipped, so
// the result is at worst a transparent 14 x 16 image, not a null one.
QImage CheckBoxComposite(Qt::CheckState state)
{
    const QRect box(0, 0, 14, 16);
    // The colour mask's opaque area turned black.
    QImage mask = ZVWSkin::Image("ZarvelCheckBoxColorMask").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!mask.isNull()) {
        QPainter blacken(&mask);
        // SourceIn keeps the mask's own alpha and replaces its colour, so soft edges stay soft.
        // The enclosing block ends this painter before the mask is drawn as a layer.
        blacken.setCompositionMode(QPainter::CompositionMode_SourceIn);
        blacken.fillRect(box, Qt::black);
    }
    QImage composite(box.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the layers are blended over what is there, so it must
    // be cleared first.
    composite.fill(Qt::transparent);
    QPainter painter(&composite);
    for (const QImage& layer : {ZVWSkin::Image("ZarvelCheckBoxShadow"), mask, ZVWSkin::Image("ZarvelCheckBoxBackground")})
        if (!layer.isNull())
            painter.drawImage(box, layer, box);
    if (state == Qt::Checked) {
        const QImage mark = ZVWSkin::Image("ZarvelCheckBoxCheckMark");
        if (!mark.isNull())
            painter.drawImage(box, mark, box);
    }
    return composite;
}

QImage RadioImage(bool enabled, Qt::CheckState state)
{
    const bool on = state == Qt::Checked;
    if (enabled)
        return ZVWSkin::Image(on ? "ZarvelRadioEnabledOn" : "ZarvelRadioEnabled");
    return ZVWSkin::Image(on ? "ZarvelRadioDisabledOn" : "ZarvelRadioDisabled");
}

// Highlighted is tested before enabled, so a disabled button that is checked still gets the
// highlighted fill; only its title or icon then shows that it is disabled.
GradientFill GradientButtonFill(bool highlighted, bool enabled)
{
    if (highlighted)
        return {2, 109, 79};
    if (enabled)
        return {2, 79, 49};
    return {1, 29, 19};
}

// Gives the knob's left edge within the trough. Pressed wins over on, so the knob waits at 7, near
// the middle, whichever way the click will turn it.
qreal OnOffKnobX(bool pressed, bool on)
{
    if (pressed)
        return 7;
    return on ? 12 : 1;
}

QImage OnOffKnobImage()
{
    // 10 x 12: a lighter left part and a one-point darker right edge, each
    // brighter toward the bottom.
    QImage knob(10, 12, QImage::Format_ARGB32_Premultiplied);
    knob.fill(Qt::transparent);
    QPainter painter(&knob);
    struct Band {
        QRect rect;
        int bottom, top;
    };
    // The greys meet where the halves join at y = 6: the left part runs 200 to 160 and then 160 to
    // 120, the right edge 128 to 110 and then 110 to 92. Change both values at a join together, or
    // a visible step appears.
    const Band bands[] = {{QRect(0, 6, 9, 6), 200, 160}, {QRect(0, 0, 9, 6), 160, 120},
                          {QRect(9, 6, 1, 6), 128, 110}, {QRect(9, 0, 1, 6), 110, 92}};
    for (const Band& band : bands) {
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach its edge:
        // the lower bands run from y = 12 up to y = 6. Position 0 is therefore the bottom.
        QLinearGradient gradient(0, band.rect.bottom() + 1, 0, band.rect.top());
        gradient.setColorAt(0, ZVWSkin::Grey(band.bottom));
        gradient.setColorAt(1, ZVWSkin::Grey(band.top));
        painter.fillRect(band.rect, gradient);
    }
    return knob;
}

} // namespace ZVWButtonLooks

namespace {

// The indicator's place at the left of a check box or radio button,
// vertically centred; the title follows it.
QRect IndicatorPlace(const QWidget& button, const QSize& size)
{
    return QRect(QPoint(0, (button.height() - size.height()) / 2), size);
}

QRectF TitlePlace(const QWidget& button, int indicatorWidth)
{
    // The offset is taken off the width too, so the title ends at the button's right edge: a
    // 14-wide indicator in a button 100 wide gives x = 18 and width 82.
    return QRectF(indicatorWidth + 4, 0, button.width() - indicatorWidth - 4, button.height());
}

constexpr int kTitleFlags = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

ZVWButton::ZVWButton(QWidget* parent) : QPushButton(parent) {}

void ZVWButton::SetButtonType(int type)
{
    // Only kSwitch has an effect. Other types are ignored, and none turns a check box back into a
    // push button.
    if (type == kSwitch) {
        m_isCheckBox = true;
        setCheckable(true);
    }
}

void ZVWButton::paintEvent(QPaintEvent* event)
{
    if (!m_isCheckBox) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom() copies the general widget state but not whether the button is on, so that has to
    // be added for the style to draw the mark.
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    option.rect = IndicatorPlace(*this, QSize(16, 16));
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    ZVWDrawButtonTitle(painter, *this, TitlePlace(*this, 16), kTitleFlags, text(), ZVWSkin::kText,
                       ZVWSkin::kDisabledText);
}

QRect ZVWCheckBox::IndicatorRect() const
{
    const QRect place = IndicatorPlace(*this, QSize(14, 16));
    // The enabled box stands one point higher than the disabled one: in a button 20 high, at y = 1
    // instead of 2.
    return isEnabled() ? place.translated(0, -1) : place;
}

void ZVWCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isEnabled()) {
        painter.drawImage(IndicatorRect(), ZVWButtonLooks::CheckBoxComposite(checkState()));
    } else {
        // The disabled box is left to the widget style, which unlike the composite has a look of
        // its own for PartiallyChecked.
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= checkState() == Qt::Checked          ? QStyle::State_On
                        : checkState() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                               : QStyle::State_Off;
        option.rect = IndicatorRect();
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    }
    ZVWDrawButtonTitle(painter, *this, TitlePlace(*this, 14), kTitleFlags, text(), ZVWSkin::kText,
                       ZVWSkin::kDisabledText);
}

void ZVWRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage image = ZVWButtonLooks::RadioImage(isEnabled(), isChecked() ? Qt::Checked : Qt::Unchecked);
    if (!image.isNull())
        painter.drawImage(IndicatorPlace(*this, image.size()), image);
    // The title's place assumes a 16-wide indicator and not the image's real width, so it stays
    // put even when the image is missing.
    ZVWDrawButtonTitle(painter, *this, TitlePlace(*this, 16), kTitleFlags, text(), ZVWSkin::kText,
                       ZVWSkin::kDisabledText);
}

void ZVWGradientButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF frame(rect());
    // A button that is on (the chosen one of a group of tools) looks
    // pressed, as its cell does with its state set.
    const bool highlighted = isDown() || isChecked();
    const auto fill = ZVWButtonLooks::GradientButtonFill(highlighted, isEnabled());
    // An inset of 2 leaves a one-point gap between the fill and the black outline; an inset of 1
    // brings the fill right up to it.
    const QRectF interior = frame.adjusted(fill.inset, fill.inset, -fill.inset, -fill.inset);
    QLinearGradient gradient(0, interior.top(), 0, interior.bottom());
    gradient.setColorAt(0, ZVWSkin::Grey(fill.top));
    gradient.setColorAt(1, ZVWSkin::Grey(fill.bottom));
    painter.fillRect(interior, gradient);
    // The outline: four black lines on the edges.
    painter.setPen(QPen(Qt::black, 1));
    // The half-point inset centres the one-point pen on the outermost pixels. The painter's brush
    // is still the default empty one, so the gradient is not painted over.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    // A button with a picture shows the picture in place of its title.
    if (!icon().isNull()) {
        icon().paint(&painter, QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), rect()),
                     Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        return;
    }
    const int grey = !isEnabled() ? ZVWSkin::kDimmedText : highlighted ? ZVWSkin::kHighlightedText : ZVWSkin::kText;
    ZVWDrawButtonTitle(painter, *this, interior, Qt::AlignCenter, text(), grey, ZVWSkin::kDimmedText);
}

QColor ZVWTextOnlyButton::TitleColour() const
{
    if (!isEnabled())
        return ZVWSkin::Grey(ZVWSkin::kDimmedText);
    return (isDown() || isChecked()) ? QColor(Qt::white) : ZVWSkin::Grey(ZVWSkin::kText);
}

void ZVWTextOnlyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The title helper takes a grey level, so one channel stands for the whole colour, white
    // giving 255. This holds only while TitleColour returns colours with equal channels.
    const int grey = TitleColour().red();
    ZVWDrawButtonTitle(painter, *this, rect(), Qt::AlignCenter, text(), grey, ZVWSkin::kDimmedText);
}

// Being checkable is what makes a click flip the state that the knob and the title follow.
ZVWOnOffButton::ZVWOnOffButton(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

QString ZVWOnOffButton::ShownTitle() const
{
    // With no alternate title the button keeps its ordinary text in both states.
    return isChecked() && !m_alternateTitle.isEmpty() ? m_alternateTitle : text();
}

void ZVWOnOffButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ty = (height() - 14) / 2.0;
    painter.fillRect(QRectF(0, ty, 21, 14), ZVWSkin::Grey(37));
    // Two sunken rings: dark left and top edges, light right and bottom.
    struct Ring {
        qreal inset;
        int dark, light;
    };
    // The extra half point centres each line on a pixel: the outer ring's left edge lies at x =
    // 0.5, the inner one's at 1.5.
    for (const Ring& ring : {Ring{0, 37, 57}, Ring{1, 26, 47}}) {
        const QRectF r = QRectF(0, ty, 21, 14).adjusted(ring.inset + 0.5, ring.inset + 0.5, -ring.inset - 0.5,
                                                        -ring.inset - 0.5);
        painter.setPen(QPen(ZVWSkin::Grey(ring.dark), 1));
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.setPen(QPen(ZVWSkin::Grey(ring.light), 1));
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    const qreal knobX = ZVWButtonLooks::OnOffKnobX(isDown(), isChecked());
    // At 1 the knob rests against the rings and needs no edge. Elsewhere a dark line just left of
    // it, at x = 6.5 or 11.5, sets it off from the trough. The exact comparison works because
    // OnOffKnobX returns whole literals.
    if (knobX != 1) {
        painter.setPen(QPen(ZVWSkin::Grey(16), 1));
        painter.drawLine(QPointF(knobX - 0.5, ty + 1), QPointF(knobX - 0.5, ty + 13));
    }
    painter.drawImage(QPointF(knobX, ty + 1), ZVWButtonLooks::OnOffKnobImage());
    const int grey = isDown() ? ZVWSkin::kHighlightedText : ZVWSkin::kText;
    ZVWDrawButtonTitle(painter, *this, QRectF(26 + 5, 0, width() - 26, height()), Qt::AlignCenter, ShownTitle(), grey,
                       ZVWSkin::kDimmedText);
}

// Reports the click on the press itself, for any mouse button, without waiting for a release. The
// base handler is not called, so the press does not put the button into its down state.
void ZVWImageButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit clicked();
}
