/*
 * Offers a QOpenGLWidget's context to portable drawing code as a ZarvelGLHost. The object
 * registers itself when built and unregisters when destroyed; it does not own the widget, which
 * must outlive it. IsCurrent decides both the result of MakeCurrent and whether DoneCurrent acts.
 */
#include "ZarvelQtGLHost.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

#include "ZarvelErrors.h"
#include "ZarvelGLView.h"

ZarvelQtGLHost::ZarvelQtGLHost(QOpenGLWidget& widget) : m_widget(widget) { Register(); }

ZarvelQtGLHost::~ZarvelQtGLHost() { Unregister(); }

bool ZarvelQtGLHost::MakeCurrent()
{
    if (m_widget.context() == nullptr) {
        ZarvelErrors::LogEntry("ZarvelQtGLHost::MakeCurrent> the view has no GL context before it is first shown\n");
        ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
        return false;
    }
    // Another host lets go through its own DoneCurrent before this context takes over.
    if (ZarvelGLHost* other = ZarvelGLHost::Current(); other != nullptr && other != this)
        other->DoneCurrent();
    m_widget.makeCurrent();
    return IsCurrent();
}

void ZarvelQtGLHost::DoneCurrent()
{
    // Skipped when a different context is current, since the widget's call would release that one.
    if (IsCurrent())
        m_widget.doneCurrent();
}

bool ZarvelQtGLHost::IsCurrent() const
{
    return m_widget.context() != nullptr && QOpenGLContext::currentContext() == m_widget.context();
}

GLuint ZarvelQtGLHost::DefaultFramebuffer() const { return m_widget.defaultFramebufferObject(); }

int ZarvelQtGLHost::WidthInPixels() const
{
    // Widget sizes are logical: a width of 300 at ratio 1.5 gives 450 pixels.
    return ZarvelGLView::RoundToPixels(m_widget.width() * m_widget.devicePixelRatioF());
}

int ZarvelQtGLHost::HeightInPixels() const
{
    return ZarvelGLView::RoundToPixels(m_widget.height() * m_widget.devicePixelRatioF());
}
