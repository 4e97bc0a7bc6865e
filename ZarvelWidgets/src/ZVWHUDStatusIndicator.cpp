/*
 * Shows a half-transparent square window with a progress bar centred over a rectangle, and keeps
 * it in step with the parent's window. The outer class owns a controller, which loads the window,
 * lays out its bar, attaches a follower object and centres it. Starting shows the window and sets
 * the bar running; stopping removes the follower, detaches the window and closes it. If loading
 * fails, both calls do nothing.
 */
#include "ZVWHUDStatusIndicator.h"

#include <QEvent>
#include <QProgressBar>

#include <typeinfo>

#include "ZVWUiLoader.h"

ZVWHUDWindow::ZVWHUDWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(kSize, kSize);
    setWindowOpacity(0.5);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    setPalette(grey);
    setAutoFillBackground(true);
}

namespace {

// Exactly a progress bar: subclasses do not count.
bool IsPlainProgressBar(const QObject* object)
{
    // typeid on the dereferenced pointer gives the run-time type, so the pointer must not be null.
    return typeid(*object) == typeid(QProgressBar);
}

} // namespace

QProgressBar* ZVWHUDWindow::Indicator() const
{
    for (QObject* child : children())
        if (IsPlainProgressBar(child))
            return static_cast<QProgressBar*>(child);
    return nullptr;
}

void ZVWHUDWindow::AwakeFromUi()
{
    for (QObject* child : children())
        if (IsPlainProgressBar(child))
            static_cast<QWidget*>(child)->setGeometry(0, 0, kSize, kSize);
}

void ZVWHUDWindow::SetFadeTimer(std::unique_ptr<QTimer> timer)
{
    if (m_fadeTimer != nullptr)
        m_fadeTimer->stop();
    m_fadeTimer = std::move(timer);
}

namespace {

// Keeps a child window in its place over its parent window: a tool window
// of Qt is not moved by the window system with its parent, so every move
// of the parent's window moves it by as much.
class ZVWFollowParentWindow final : public QObject {
public:
    // Being a child object of the window it moves, the follower is deleted along with it.
    ZVWFollowParentWindow(QWidget& child, QWidget& parentWindow)
        : QObject(&child), m_child(&child), m_parentWindow(&parentWindow), m_last(parentWindow.pos())
    {
        parentWindow.installEventFilter(this);
    }
    ~ZVWFollowParentWindow() override
    {
        if (m_parentWindow != nullptr)
            m_parentWindow->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_parentWindow && event->type() == QEvent::Move && m_child != nullptr) {
            const QPoint now = m_parentWindow->pos();
            // Moving by the difference keeps the offset the child already has: a parent going from
            // (100, 100) to (130, 90) shifts it by (30, -10).
            m_child->move(m_child->pos() + (now - m_last));
            m_last = now;
        }
        return false;
    }

private:
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_parentWindow;
    QPoint m_last;
};

} // namespace

ZVWHUDStatusIndicatorMac::ZVWHUDStatusIndicatorMac(QWidget* parent, const QRect& rect)
    : m_parent(parent), m_parentRect(rect)
{
    // The rectangle arrives in the parent's coordinates and is turned into screen ones; without a
    // parent it is used as given.
    if (parent != nullptr)
        m_parentRect.moveTopLeft(parent->mapToGlobal(rect.topLeft()));
    ZVWUiLoader loader;
    m_window = qobject_cast<ZVWHUDWindow*>(loader.LoadFromBundle("HUDStatusIndicator"));
    if (m_window == nullptr)
        return;
    m_window->AwakeFromUi();
    // Centred on the rectangle, then attached to the parent above it.
    const QRect frame = m_window->frameGeometry();
    const QPoint centred(m_parentRect.x() + m_parentRect.width() / 2 - frame.width() / 2,
                         m_parentRect.y() + m_parentRect.height() / 2 - frame.height() / 2);
    if (parent != nullptr) {
        // Passing the flags keeps it a separate window; setParent() without them would embed it in
        // the parent.
        m_window->setParent(parent, m_window->windowFlags());
        new ZVWFollowParentWindow(*m_window, *parent->window());
    }
    // The move comes last because setParent() resets the position.
    m_window->move(centred);
}

ZVWHUDStatusIndicatorMac::~ZVWHUDStatusIndicatorMac()
{
    delete m_window;
}

void ZVWHUDStatusIndicatorMac::StartProgress()
{
    if (m_window == nullptr)
        return;
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_window->show();
    // A range of 0 to 0 is Qt's way to show a bar as busy without a known end.
    if (QProgressBar* indicator = m_window->Indicator())
        indicator->setRange(0, 0);
}

void ZVWHUDStatusIndicatorMac::StopProgress()
{
    if (m_window == nullptr)
        return;
    const QPoint place = m_window->pos();
    // Detached: it no longer follows the parent.
    const QObjectList children = m_window->children();
    // The list is a copy, since each deletion takes an entry out of the window's own list. For
    // other children the cast yields null, and deleting null does nothing.
    for (QObject* child : children)
        delete dynamic_cast<ZVWFollowParentWindow*>(child);
    m_window->setParent(nullptr, m_window->windowFlags());
    m_window->move(place);
    m_window->close();
}

ZarvelHUDStatusIndicator::ZarvelHUDStatusIndicator(QWidget* parent, const QRect& rect)
    : m_controller(std::make_unique<ZVWHUDStatusIndicatorMac>(parent, rect))
{
}

ZarvelHUDStatusIndicator::~ZarvelHUDStatusIndicator() = default;
