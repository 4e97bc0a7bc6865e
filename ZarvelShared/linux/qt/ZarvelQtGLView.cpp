/*
 * Common base for OpenGL views: it sets the surface format, converts logical coordinates to device
 * pixels and passes messages to the event handler. Subclasses send their events through Post,
 * calling MakeCurrentForEvent first where Qt has not already made the context current. The mouse
 * handlers here post nothing; they make the context current and decline the event.
 */
#include "ZarvelQtGLView.h"

#include <QMouseEvent>
#include <QSurfaceFormat>

#include "ZarvelGLView.h"
#include "ZarvelMessageHandler.h"
#include "ZarvelQtApplication.h"

ZarvelQtGLView::ZarvelQtGLView(QWidget* parent) : QOpenGLWidget(parent), m_host(*this)
{
    setFormat(CompatibilityFormat());
    ZarvelQtApplication::InstallModifierKeys();
}

ZarvelQtGLView::~ZarvelQtGLView()
{
    m_pEventHandler = nullptr;
}

QSurfaceFormat ZarvelQtGLView::CompatibilityFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

VRect ZarvelQtGLView::FrameInWindow() const
{
    // mapTo expects a parent of this view, so a view that is itself the window takes the origin
    // directly.
    const QPoint topLeft = window() == this ? QPoint(0, 0) : mapTo(window(), QPoint(0, 0));
    const VPoint origin = DevicePoint(QPointF(topLeft));
    return VRect{origin.v, origin.h, origin.v + PaneHeight(), origin.h + PaneWidth()};
}

bool ZarvelQtGLView::DisplayNow()
{
    if (!isVisible())
        return false;
    repaint();
    return true;
}

VPoint ZarvelQtGLView::DevicePoint(const QPointF& position) const
{
    const double ratio = devicePixelRatioF();
    // Vertical comes first: at ratio 2, x 10 and y 20 become 40, 20.
    return VPoint{ZarvelGLView::RoundToPixels(position.y() * ratio), ZarvelGLView::RoundToPixels(position.x() * ratio)};
}

long ZarvelQtGLView::Post(int message, long parameter, double value)
{
    // Without a handler the answer is 0, the same as for a message nobody handled.
    return m_pEventHandler != nullptr ? m_pEventHandler->HandleMessage(message, parameter, value) : 0;
}

void ZarvelQtGLView::MakeCurrentForEvent()
{
    // Before the view is first shown there is no context; testing here keeps MakeCurrent from
    // logging a failure for each early event.
    if (context() != nullptr)
        (void)m_host.MakeCurrent();
}

void ZarvelQtGLView::mousePressEvent(QMouseEvent* event)
{
    MakeCurrentForEvent();
    event->ignore();
}

void ZarvelQtGLView::mouseMoveEvent(QMouseEvent* event)
{
    MakeCurrentForEvent();
    event->ignore();
}

void ZarvelQtGLView::mouseReleaseEvent(QMouseEvent* event)
{
    MakeCurrentForEvent();
    event->ignore();
}
