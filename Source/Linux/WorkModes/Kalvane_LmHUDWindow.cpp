/*
 * A floating panel that draws its own frame: rounded body, title bar, close button and resize
 * marks, as the style mask asks for. AwakeFromUi runs after the interface has been laid out and
 * turns that bare content into a framed panel by shifting it down and enlarging the window.
 * Painting, dragging and the two rectangle conversions rely on the same title bar height, so
 * content and frame stay aligned.
 */
#include "Kalvane_LmHUDWindow.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWindow>

Kalvane_LmHUDWindow::Kalvane_LmHUDWindow(QWidget* parent) : QWidget(parent)
{
    // Needed for the corners outside the rounded outline to show what lies behind the panel.
    setAttribute(Qt::WA_TranslucentBackground);
}

// The inverse of FrameRectForContentRect: one pixel off the left and right, the title bar off the
// top, nothing off the bottom.
QRect Kalvane_LmHUDWindow::ContentRectForFrameRect(const QRect& frame)
{
    return frame.adjusted(1, kTitleBarHeight, -1, 0);
}

QRect Kalvane_LmHUDWindow::FrameRectForContentRect(const QRect& content)
{
    return content.adjusted(-1, -kTitleBarHeight, 1, 0);
}

// Meant to run once per panel: each call shifts the content and enlarges the window again.
void Kalvane_LmHUDWindow::AwakeFromUi(const QImage& closePicture)
{
    // The mask is read first because the close button below depends on it; without the property
    // the member's own value holds.
    const QVariant mask = property("styleMask");
    if (mask.isValid())
        m_styleMask = mask.toInt();
    // The file laid out the content; the frame goes round it (a layout's
    // margins take it in, else each child moves).
    if (QLayout* content = layout())
        content->setContentsMargins(content->contentsMargins() + QMargins(1, kTitleBarHeight, 1, 0));
    else
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->move(child->pos() + QPoint(1, kTitleBarHeight));
    // size() is still that of the bare content here. Content 200 wide gives a frame 202 wide,
    // taller by the title bar.
    const QRect frame = FrameRectForContentRect(QRect(QPoint(0, 0), size()));
    resize(frame.size());
    setMinimumSize(minimumSize().grownBy(QMargins(1, kTitleBarHeight, 1, 0)));
    // Changing the flags of a widget hides it in Qt, so the panel has to be shown after this call.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if ((m_styleMask & kClosable) != 0 && m_closeButton == nullptr) {
        auto* close = new QPushButton(this);
        close->setObjectName(kCloseButtonName);
        close->setFlat(true);
        // Clicking the button must not take the keyboard focus from a control in the panel.
        close->setFocusPolicy(Qt::NoFocus);
        close->setStyleSheet("QPushButton { border: none; padding: 0; background: transparent; }");
        close->setGeometry(3, 3, kCloseButtonSize, kCloseButtonSize);
        if (!closePicture.isNull()) {
            close->setIcon(QIcon(QPixmap::fromImage(closePicture)));
            close->setIconSize(closePicture.size());
        }
        // Closing a panel hides it and keeps it, to be shown again.
        QObject::connect(close, &QPushButton::clicked, this, &QWidget::close);
        m_closeButton = close;
    }
}

void Kalvane_LmHUDWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Kept 3 points from the left and the top edge.
    if (m_closeButton != nullptr)
        m_closeButton->move(3, 3);
}

void Kalvane_LmHUDWindow::mousePressEvent(QMouseEvent* event)
{
    // The title bar moves the panel, which has no system frame.
    if (event->button() == Qt::LeftButton && event->position().y() < kTitleBarHeight && windowHandle() != nullptr)
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void Kalvane_LmHUDWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    // Source mode overwrites the old pixels with transparency; in the normal mode a fully
    // transparent fill would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(frame, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath outline;
    outline.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    // The clip rounds the body and the title bar alike, though both are filled as plain
    // rectangles. It is lifted again before the resize marks are drawn.
    painter.setClipPath(outline);
    painter.fillRect(frame, m_backColor);
    DrawTitleBar(painter, QRectF(frame.left(), frame.top(), frame.width(), kTitleBarHeight));
    painter.setClipping(false);
    DrawResizeIndicators(painter);
}

void Kalvane_LmHUDWindow::DrawTitleBar(QPainter& painter, const QRectF& bar) const
{
    // Untitled, the body shows there.
    if ((m_styleMask & kTitled) == 0)
        return;
    painter.fillRect(bar, m_titleBarColor);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // The etched title: its shadow one point below.
    const QRectF title = bar.adjusted(kCloseButtonSize + 6, 0, -(kCloseButtonSize + 6), 0);
    painter.setPen(m_titleBarShadowColor);
    painter.drawText(title.translated(0, 1), Qt::AlignCenter, windowTitle());
    painter.setPen(m_textColor);
    painter.drawText(title, Qt::AlignCenter, windowTitle());
}

void Kalvane_LmHUDWindow::DrawResizeIndicators(QPainter& painter) const
{
    if ((m_styleMask & kResizable) == 0)
        return;
    const double x = width() - 3;
    const double bottom = height();
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    // Three diagonals in the bottom right corner. In a panel of 200 by 100 the shortest runs from
    // (197, 95) to (194, 97) and the longest from (197, 87) to (186, 97).
    for (const double reach : {3.0, 7.0, 11.0})
        painter.drawLine(QPointF(x, bottom - reach - 2), QPointF(x - reach, bottom - 3));
}
