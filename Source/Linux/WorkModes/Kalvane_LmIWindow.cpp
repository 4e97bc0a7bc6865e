/*
 * A frameless window that draws its own title bar, optional middle and bottom bars, corner
 * pictures and resize grip. AwakeFromUi takes bar heights and the resizable flag from the widget's
 * properties, copies the pictures, and moves the content down below the title bar. After that the
 * setters only store a height and ask for a repaint, and paintEvent works out the bar positions
 * from the stored values each time.
 */
#include "Kalvane_LmIWindow.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include "KVQtControlImages.h"

namespace {

QColor FramedGrey(int level) { return QColor(level, level, level); }

// The bars' two gradients, top to bottom.
QLinearGradient FramedGradient(const QRect& area, int top, int bottom)
{
    // QRect::bottom() is the last row inside the rectangle, so the end of the gradient needs the +
    // 1: an area from 0 with height 24 has its bottom at 23 and its gradient ends at 24.
    QLinearGradient gradient(0, area.top(), 0, area.bottom() + 1);
    gradient.setColorAt(0, FramedGrey(top));
    gradient.setColorAt(1, FramedGrey(bottom));
    return gradient;
}

// The second, lighter gradient is one pixel narrower on each side, which leaves the first one
// showing as a darker line down both ends of the bar.
void FillFramedBarGradients(QPainter& painter, const QRect& outer)
{
    painter.fillRect(outer, FramedGradient(outer, 179, 139));
    const QRect inner = outer.adjusted(1, 0, -1, 0);
    painter.fillRect(inner, FramedGradient(inner, 197, 150));
}

// Forty per cent of white, rounded: 102 + 0.5 is cut to 102.
const int kFramedBottomEdge = static_cast<int>(0.4 * 255 + 0.5);

} // namespace

Kalvane_LmIWindow::Kalvane_LmIWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// The inverse of FrameRectForContentRect. Only the top differs, as this window has no side or
// bottom border outside its content.
QRect Kalvane_LmIWindow::ContentRectForFrameRect(const QRect& frame)
{
    return frame.adjusted(0, kContentOffset, 0, 0);
}

QRect Kalvane_LmIWindow::FrameRectForContentRect(const QRect& content)
{
    return content.adjusted(0, -kContentOffset, 0, 0);
}

// Each call moves the children and adds the offset to the height again, so it belongs once after
// loading.
void Kalvane_LmIWindow::AwakeFromUi(const std::string& picturesFolder)
{
    // A property that isn't set keeps the member's present value, passed in as the fallback.
    const auto number = [this](const char* name, int fallback) {
        const QVariant value = property(name);
        return value.isValid() ? value.toInt() : fallback;
    };
    m_titleBarHeight = number("titleBarHeight", m_titleBarHeight);
    m_bottomBarHeight = number("bottomBarHeight", m_bottomBarHeight);
    m_midBarHeight = number("midBarHeight", m_midBarHeight);
    m_midBarOriginY = number("midBarOriginY", m_midBarOriginY);
    // An unset property reads as false, so a window is resizable only when its interface says so.
    m_resizable = property("resizable").toBool();
    KVQtControlImages pictures(picturesFolder);
    for (const char* name :
         {"IWWindowCornerTL", "IWWindowCornerTR", "IWWindowCornerBL", "IWWindowCornerBR", "IWWindowResizeControl"})
        if (const QImage* picture = pictures.Image(name))
            m_pictures[name] = *picture;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(0, kContentOffset));
    resize(FrameRectForContentRect(QRect(QPoint(0, 0), size())).size());
    // Qt hides a widget when its flags change; the window must be shown afterwards.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void Kalvane_LmIWindow::SetTitleBarHeight(int height)
{
    // The drag area in mousePressEvent follows this height too, but the children are not moved.
    m_titleBarHeight = height;
    update();
}

void Kalvane_LmIWindow::SetBottomBarHeight(int height)
{
    m_bottomBarHeight = height;
    update();
}

void Kalvane_LmIWindow::SetMidBarHeight(int height, int originY)
{
    m_midBarHeight = height;
    // Counted from the window's bottom edge up to the bar's lower edge.
    m_midBarOriginY = originY;
    update();
}

QColor Kalvane_LmIWindow::TitleColor() const
{
    QColor title(Qt::black);
    // Half transparent when another window is active; changeEvent asks for the repaint that makes
    // the difference visible.
    title.setAlphaF(isActiveWindow() ? 0.9f : 0.5f);
    return title;
}

// Null means no such picture, and callers must test for it. Otherwise the pointer leads into
// m_pictures and holds as long as that entry does.
const QImage* Kalvane_LmIWindow::Picture(const char* name) const
{
    const auto found = m_pictures.find(name);
    return found != m_pictures.end() ? &found->second : nullptr;
}

void Kalvane_LmIWindow::changeEvent(QEvent* event)
{
    // The title follows whether the window is the active one.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange)
        update();
    QWidget::changeEvent(event);
}

void Kalvane_LmIWindow::mousePressEvent(QMouseEvent* event)
{
    // The title bar moves the window, which has no system frame.
    if (event->button() == Qt::LeftButton && event->position().y() < m_titleBarHeight && windowHandle() != nullptr)
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void Kalvane_LmIWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The old pixels are replaced by transparency first, so the corners outside the rounded clip
    // stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(outline);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), FramedGrey(224));
    if (m_midBarHeight > 0)
        DrawLowerBar(painter, QRect(0, height() - m_midBarOriginY - m_midBarHeight, width(), m_midBarHeight), false);
    // Drawn after the middle bar, so the title bar wins where the two overlap; the bottom bar
    // comes later still and covers both.
    DrawTitleBar(painter, QRect(0, 0, width(), m_titleBarHeight));
    if (m_bottomBarHeight > 0)
        DrawLowerBar(painter, QRect(0, height() - m_bottomBarHeight, width(), m_bottomBarHeight), true);
    painter.setClipping(false);
    // The grip is drawn with the clip off, so the rounded corner doesn't cut it. A window 300 wide
    // has it start at x = 288.
    if (const QImage* grip = Picture("IWWindowResizeControl"); grip != nullptr && m_resizable)
        painter.drawImage(QPoint(width() - 15 + 3, height() - 2 - grip->height()), *grip);
}

void Kalvane_LmIWindow::DrawLowerBar(QPainter& painter, const QRect& bar, bool bottom) const
{
    // From the top: the dark edge, the light edge, the gradients, and the
    // window's darkest edge along the bottom.
    painter.fillRect(bar, FramedGrey(65));
    // Each fill leaves one edge of the former showing. For a bar 24 high: row 0 ends up at grey
    // 102, row 1 at 226, rows 2 to 22 hold the gradients and row 23 keeps 65.
    painter.fillRect(QRect(bar.x(), bar.y(), bar.width(), bar.height() - 1), FramedGrey(kFramedBottomEdge));
    painter.fillRect(QRect(bar.x(), bar.y() + 1, bar.width(), bar.height() - 3), FramedGrey(226));
    FillFramedBarGradients(painter, QRect(bar.x(), bar.y() + 2, bar.width(), bar.height() - 3));
    if (!bottom)
        return;
    // The corner pictures belong to the window's lower edge, so the middle bar returns before
    // them. They are set flush with the bar's last row, hence bottom() + 1.
    if (const QImage* corner = Picture("IWWindowCornerBL"))
        painter.drawImage(QPoint(bar.x(), bar.bottom() + 1 - corner->height()), *corner);
    if (const QImage* corner = Picture("IWWindowCornerBR"))
        painter.drawImage(QPoint(bar.right() + 1 - corner->width(), bar.bottom() + 1 - corner->height()), *corner);
}

void Kalvane_LmIWindow::DrawTitleBar(QPainter& painter, const QRect& bar) const
{
    // From the top: the window's light top edge, the gradients, and the
    // dark edge along the bottom.
    painter.fillRect(bar, FramedGrey(222));
    // For a bar 24 high, row 0 keeps grey 222, rows 1 to 22 take the gradients and row 23 stays at
    // 102.
    painter.fillRect(QRect(bar.x(), bar.y() + 1, bar.width(), bar.height() - 1), FramedGrey(kFramedBottomEdge));
    FillFramedBarGradients(painter, QRect(bar.x(), bar.y() + 1, bar.width(), bar.height() - 2));
    if (const QImage* corner = Picture("IWWindowCornerTL"))
        painter.drawImage(bar.topLeft(), *corner);
    if (const QImage* corner = Picture("IWWindowCornerTR"))
        painter.drawImage(QPoint(bar.right() + 1 - corner->width(), bar.y()), *corner);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A white copy one pixel lower, put down first so that the partly transparent title lies over
    // it.
    painter.drawText(bar.translated(0, 1), Qt::AlignCenter, windowTitle());
    painter.setPen(TitleColor());
    painter.drawText(bar, Qt::AlignCenter, windowTitle());
}
