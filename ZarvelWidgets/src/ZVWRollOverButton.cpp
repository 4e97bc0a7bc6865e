/*
 * Draws a push button with hover, pressed and toggled looks and an optional menu. The look object
 * chooses colours and titles and caches outlines, text place and arrow for one frame size; the
 * button feeds it hover and press state and asks for repaints. With roll-over on, the button
 * tracks the mouse itself: a press starts a timer that opens the menu once the pointer has rested,
 * and a release inside clicks. Otherwise the mouse buttons are left to QPushButton, while hover
 * still comes from enter and leave events.
 */
#include "ZVWRollOverButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cmath>

#include "ZVWDrawing.h"

// Shared by all the buttons: each one's frame is its widget rectangle shrunk by this much on every
// side.
double rv_insetCell = 0;

namespace {

QPainterPath OutlineFor(int bezelStyle, const QRectF& rect)
{
    return bezelStyle == ZVWRollOverLook::kRoundedBezel ? ZVWDrawing::RoundedRectPath(rect, 4.3)
                                                        : ZVWDrawing::PlatePath(rect);
}

qreal ArrowFontSize(const QFont& font)
{
    // pointSizeF() is -1 for a font set in pixels, so the pixel size stands in.
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
}

} // namespace

ZVWRollOverLook::ZVWRollOverLook()
{
    normal = {ZVWSkin::Grey(47), Qt::transparent, ZVWSkin::Grey(175), QColor::fromRgbF(0.25f, 0.25f, 0.25f), {}};
    mouseOver = {QColor::fromRgbF(0.0922f, 0.0922f, 0.0922f), Qt::transparent, ZVWSkin::Grey(218), Qt::white, {}};
    highlighted = {Qt::black, Qt::transparent, Qt::white, Qt::white, {}};
    // Shadow offsets in the button's y-down coordinates.
    mouseOverTextShadow = {QColor::fromRgbF(0.3f, 0.3f, 0.3f), {0, 1}, 1};
    highlightedControlShadow = {ZVWSkin::Grey(0), {0, -1}, 1};
}

void ZVWRollOverLook::SetBezelStyle(int style)
{
    m_bezelStyle = style;
    // A width of 0 no longer matches the frame, so the next Draw() lays out again.
    m_lastFrameSize.setWidth(0);
}

void ZVWRollOverLook::SetHasMenu(bool hasMenu)
{
    m_hasMenu = hasMenu;
    m_lastFrameSize.setWidth(0);
}

ZVWRollOverLook::Look ZVWRollOverLook::Which(bool pressed, int state) const
{
    // The order is the priority: a press beats the toggled state, which beats hover. State 1
    // counts as toggled only with roll-over off, the same test RealTitle() uses for the alternate
    // title.
    if (pressed)
        return Look::Pressed;
    if (!rollOver && state == 1)
        return Look::ToggledOn;
    if (mouseOverFlag)
        return Look::MouseOver;
    return Look::Normal;
}

QString ZVWRollOverLook::RealTitle(const QString& title, const QString& alternate, int state) const
{
    return !rollOver && state == 1 ? alternate : title;
}

// The horizontal room the round end takes at half the ascender's height.
// A frame too low for the ascender has no real root: the root is taken
// as 0 there.
qreal ZVWRollOverLook::SideInset(const QFont& font, qreal radius, qreal extra) const
{
    const QFontMetricsF metrics(font);
    if (m_bezelStyle == kRoundedBezel)
        return std::ceil(metrics.ascent() - ZVWDrawing::FixedXHeight(font) / 2);
    // Pythagoras on the round end: radius 10 and ascent 12 give a root of 8 and an inset of 2; an
    // extra of 2.5 makes it 4.5, rounded up to 5.
    const qreal halfAscender = metrics.ascent() / 2;
    const qreal root = std::sqrt(std::max(0.0, radius * radius - halfAscender * halfAscender));
    return std::ceil(radius - root + extra);
}

void ZVWRollOverLook::Layout(const QRectF& frame, const QFont& font)
{
    m_lastFrameSize = frame.size();
    const QRectF bounds = frame.adjusted(1.5, 1.5, -1.5, -1.5);
    const QFontMetricsF metrics(font);
    const qreal textHeight = metrics.height();
    const qreal radius = frame.height() / 2 - 1.5;
    const qreal inset = SideInset(font, radius, 0);
    m_textRect = QRectF(bounds.x() + inset + 1, bounds.y(), bounds.width() - 2 * (inset + 1), textHeight);
    const qreal capHeight = ZVWDrawing::FixedCapHeight(font);
    // With bounds 21 high, text height 14, ascent 11 and cap height 8 this is 3.5 + 3 - 3, rounded
    // up to 4.
    const qreal offset =
        std::ceil((bounds.height() - textHeight) / 2 + (metrics.ascent() - capHeight) - (textHeight - capHeight) / 2);
    m_textRect.moveTop(bounds.y() + offset);
    // The outlines start at the bounds' own origin, so Draw() adds the frame's corner and 1.5. The
    // pressed one begins 1 lower and ends at the same bottom.
    m_backgroundPath = OutlineFor(m_bezelStyle, QRectF(0, 0, bounds.width(), bounds.height()));
    m_highlightedBackgroundPath = OutlineFor(m_bezelStyle, QRectF(0, 1, bounds.width(), bounds.height() - 1));
    if (m_hasMenu) {
        const qreal fontSize = ArrowFontSize(font);
        const qreal arrowWidth = 0.6 * fontSize;
        const qreal arrowHeight = 0.5 * fontSize;
        m_textRect.setWidth(m_textRect.width() - (radius / 2 + arrowWidth / 2));
        // The arrow is laid out in frame coordinates with the 1.5 included. Frame width 100,
        // radius 10 and font size 10 give a left end at 87.5, a base at y 9.5 and a tip at 14.5,
        // pointing down.
        const qreal left = frame.width() - 1.5 - radius / 2 - arrowWidth;
        const qreal nearEdge = 1.5 + radius - arrowHeight / 2;
        const qreal base = nearEdge + 0.05 * radius;
        const qreal tip = base + arrowHeight;
        QPainterPath arrow;
        arrow.moveTo(left, base);
        arrow.lineTo(left + arrowWidth / 2, tip);
        arrow.lineTo(left + arrowWidth, base);
        arrow.closeSubpath();
        m_arrowPath = arrow;
    }
}

qreal ZVWRollOverLook::WidthForFrame(const QRectF& frame, const QFont& font, const QString& title) const
{
    const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(title);
    const qreal radius = frame.height() / 2 - 1.5;
    // For the plate shape with radius 10, ascent 12, a title 50.3 wide and a menu at font size 10,
    // the inset is 5 and the width 2 * 7.5 + 51 + 11 = 77.
    const qreal inset = SideInset(font, radius, radius / 4);
    qreal width = 2 * (inset + 2.5) + std::ceil(titleWidth);
    if (m_hasMenu)
        width += radius / 2 + 0.6 * ArrowFontSize(font);
    return width;
}

void ZVWRollOverLook::Draw(QPainter& painter, const QRectF& frame, const QFont& font, const QString& title,
                           bool pressed, int state, bool enabled)
{
    // Only the size is compared; a moved frame reuses the cached paths, which are translated when
    // drawn.
    if (frame.size() != m_lastFrameSize)
        Layout(frame, font);
    const Look look = Which(pressed, state);
    Colours colours = look == Look::Normal ? normal : look == Look::MouseOver ? mouseOver : highlighted;
    // Taken before the dimming, so a flat background keeps its strength when the button is
    // disabled.
    const QColor fill = colours.control;
    if (!enabled && look == Look::Normal) {
        colours.frame = ZVWDrawing::DisabledColor(colours.frame);
        colours.text = ZVWDrawing::DisabledColor(colours.text);
        colours.arrow = ZVWDrawing::DisabledColor(colours.arrow);
        if (colours.shading.isValid())
            colours.shading = ZVWDrawing::DisabledColor(colours.shading);
        colours.control = ZVWDrawing::DisabledColor(colours.control);
    }
    const QPointF origin = frame.topLeft() + QPointF(1.5, 1.5);
    ZVWCanvas canvas(painter, frame.height(), true);
    // The frame line: invisible in the default colours.
    canvas.StrokePath(m_backgroundPath.translated(origin), colours.frame, 1);
    const QPainterPath outline =
        (look == Look::Pressed ? m_highlightedBackgroundPath : m_backgroundPath).translated(origin);
    // A plain copy of the outline, shifted by the shadow's offset, lies beneath the fill; under an
    // opaque fill it shows only where it sticks out.
    if (look == Look::Pressed)
        canvas.FillPath(outline.translated(highlightedControlShadow.offset), highlightedControlShadow.colour);
    // Without a valid shading colour the fill is flat. Mode 1 runs from the control colour at the
    // top to the shading colour, mode 2 has the control colour at both edges and the shading
    // colour at mid height.
    if (!colours.shading.isValid())
        canvas.FillPath(outline, fill);
    else if (shadingMode == 1)
        ZVWDrawing::LinearGradientFill(canvas, outline, colours.control, colours.shading);
    else if (shadingMode == 2)
        ZVWDrawing::BilinearGradientFill(canvas, outline, colours.shading, colours.control);
    else
        canvas.FillPath(outline, fill);
    if (m_hasMenu && (showArrow || mouseOverFlag))
        canvas.FillPath(m_arrowPath.translated(frame.topLeft()),
                        enabled ? colours.arrow : ZVWDrawing::DisabledColor(colours.arrow));
    const ZVWSkin::Shadow& shadow = look == Look::Normal ? textShadow : mouseOverTextShadow;
    painter.save();
    painter.setFont(font);
    ZVWSkin::DrawText(painter, m_textRect.translated(frame.topLeft()), Qt::AlignHCenter | Qt::AlignTop, title,
                      colours.text, shadow.blurRadius > 0 ? &shadow : nullptr);
    painter.restore();
}

ZVWRollOverButton::ZVWRollOverButton(QWidget* parent) : QPushButton(parent), m_menuTimer(new QTimer(this))
{
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::NoFocus);
    // The timer only polls; the delay itself is measured with m_clock, in seconds from a steady
    // clock that time adjustments do not affect.
    m_menuTimer->setInterval(10);
    connect(m_menuTimer, &QTimer::timeout, this, &ZVWRollOverButton::CheckMenuDelay);
    m_clock = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

void ZVWRollOverButton::SetRollOver(bool rollOver)
{
    m_look.rollOver = rollOver;
    update();
}

void ZVWRollOverButton::SetBezelStyle(int style)
{
    m_look.SetBezelStyle(style);
    update();
}

void ZVWRollOverButton::SetPopUpMenu(QMenu* menu)
{
    m_menu = menu;
    m_look.SetHasMenu(menu != nullptr);
    update();
}

void ZVWRollOverButton::SetState(int state)
{
    m_state = state;
    update();
}

QRectF ZVWRollOverButton::CellFrame() const
{
    return QRectF(0, 0, width(), height()).adjusted(rv_insetCell, rv_insetCell, -rv_insetCell, -rv_insetCell);
}

void ZVWRollOverButton::SizeToFit()
{
    const QString title = m_look.RealTitle(text(), m_alternateTitle, m_state);
    const qreal width = m_look.WidthForFrame(CellFrame(), font(), title);
    resize(static_cast<int>(std::ceil(width)), height());
}

QPoint ZVWRollOverButton::MenuPosition() const
{
    // The cell frame's origin moved by (+1, -5.5) with y up: 5.5 points
    // down from the button's top edge, over the button.
    return mapToGlobal(CellFrame().topLeft() + QPointF(1.0, 5.5)).toPoint();
}

void ZVWRollOverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With roll-over on, the mouse press is not passed to the base class, so isDown() would not
    // show it.
    const bool pressed = m_look.rollOver ? m_pressed : isDown();
    m_look.Draw(painter, CellFrame(), font(), m_look.RealTitle(text(), m_alternateTitle, m_state), pressed, m_state,
                isEnabled());
}

void ZVWRollOverButton::mousePressEvent(QMouseEvent* event)
{
    if (!m_look.rollOver) {
        QPushButton::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    event->accept();
    m_pressed = true;
    m_tracking = true;
    SetMouseOver(true);
    const QRectF textRect = m_look.TextRect().translated(CellFrame().topLeft());
    // Right of the text lies the arrow, where a press opens the menu at once. The text rectangle
    // is relative to the cell frame, hence the shift.
    if (m_menu != nullptr && event->position().x() >= textRect.x() + textRect.width()) {
        ShowMenu();
        return;
    }
    m_lastMoveTime = m_clock();
    if (m_menu != nullptr)
        m_menuTimer->start();
    update();
}

void ZVWRollOverButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_look.rollOver) {
        QPushButton::mouseMoveEvent(event);
        return;
    }
    if (!m_tracking)
        return;
    // Each move restarts the delay, so the menu opens only after the pointer has been still.
    m_lastMoveTime = m_clock();
    SetMouseOver(rect().contains(event->position().toPoint()));
}

void ZVWRollOverButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_look.rollOver) {
        // The plain button's tracking; an on/off button advances its state
        // after the action, as with roll-over.
        const bool clicks = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
        // The base class clears the down state here, which is why clicks was worked out first.
        QPushButton::mouseReleaseEvent(event);
        if (clicks)
            AdvanceOnOffState();
        return;
    }
    // Opening the menu ends the tracking, so a release that follows causes no click.
    if (!m_tracking)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    EndTracking();
    if (!inside)
        return;
    // The action sees the state before an on/off button advances it.
    emit clicked(m_state == 1);
    AdvanceOnOffState();
}

void ZVWRollOverButton::AdvanceOnOffState()
{
    if (m_buttonType == ZVWRollOverLook::kOnOffType)
        SetState(m_state == 1 ? 0 : 1);
}

void ZVWRollOverButton::CheckMenuDelay()
{
    if (m_tracking && m_menu != nullptr && m_clock() - m_lastMoveTime >= m_look.popUpMenuDelay)
        ShowMenu();
}

void ZVWRollOverButton::ShowMenu()
{
    EndTracking();
    if (m_menu == nullptr)
        return;
    m_menu->popup(MenuPosition());
    emit menuShown();
}

void ZVWRollOverButton::EndTracking()
{
    m_menuTimer->stop();
    m_tracking = false;
    m_pressed = false;
    SetMouseOver(false);
}

void ZVWRollOverButton::SetMouseOver(bool over)
{
    if (m_look.mouseOverFlag == over)
        return;
    m_look.mouseOverFlag = over;
    update();
}

void ZVWRollOverButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled())
        SetMouseOver(true);
}

void ZVWRollOverButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    // While tracking, mouseMoveEvent() decides about hover.
    if (isEnabled() && !m_tracking)
        SetMouseOver(false);
}

void ZVWRollOverButton::changeEvent(QEvent* event)
{
    // Enter and leave events do not touch the flag while the button is disabled, so a hover left
    // set would stay.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        SetMouseOver(false);
    QPushButton::changeEvent(event);
}
