/*
 * Restores, stores and corrects window frames. KVPlaceWindow and KVStoreWindowFrame work as a pair
 * around a dialog's run, sharing a preference key. KVFitFrameOnFirstShow covers windows whose
 * borders are not known until they are on the screen: it attaches a helper that waits for the
 * frame and then calls KVFitFrameInto once.
 */
#include "KVWindowFrame.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <string>

#include "KVInterfaceFile.h"
#include "KVPreferences.h"

void KVPlaceWindow(QWidget& window, const char* key)
{
    // The size is settled first, because centring below depends on it; a restored geometry
    // replaces it.
    window.adjustSize();
    const KVPreferences preferences;
    std::string saved;
    const bool restored = preferences.getString(key, saved) == 0 &&
                          window.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
    // A missing key and bytes that Qt cannot restore both end here, with the window centred on its
    // screen.
    if (!restored) {
        QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
    // A restored frame is checked too, as the screens may have changed since it was saved.
    KVConstrainToScreen(window);
}

void KVStoreWindowFrame(const QWidget& window, const char* key)
{
    KVPreferences preferences;
    (void)preferences.putString(key, window.saveGeometry().toBase64().toStdString());
    (void)preferences.synchronize();
}

void KVFitFrameInto(QWidget& window, const QRect& area)
{
    // The window manager keeps a maximised or full-screen window in place.
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QSize room = area.size().shrunkBy(margins);
    // In an area of 1000 by 800 with borders of 5 at the sides and bottom and 30 on top, the room
    // is 990 by 765, so a client of 1200 by 700 becomes 990 by 700. The minimum size wins over the
    // room.
    const QSize size = client.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != client.size())
        window.resize(size);
    const QSize framed = size.grownBy(margins);
    // QRect::right() is the last pixel inside, hence the 1. The max keeps the upper bound from
    // dropping below the lower, which std::clamp does not allow; a frame wider than the area then
    // starts at its left edge.
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - framed.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - framed.height()));
    // A window's position is that of its frame.
    if (QPoint(x, y) != frame.topLeft())
        window.move(x, y);
}

namespace {

// Waits after the first show until the window manager has framed the
// window (or long enough to know there is no frame), then fits it once.
class KVFirstFrameFitter final : public QObject {
public:
    // The window is the parent and deletes the fitter if no first frame ever comes.
    explicit KVFirstFrameFitter(QWidget& window) : QObject(&window), m_window(&window)
    {
        m_poll.setInterval(kPollMilliseconds);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A show off the screen (the GL views' first realisation) is not
        // the first frame the user sees.
        if (watched == m_window && event->type() == QEvent::Show && !m_window->testAttribute(Qt::WA_DontShowOnScreen) &&
            !m_poll.isActive())
            m_poll.start();
        return false;
    }

private:
    static constexpr int kPollMilliseconds = 40;
    static constexpr int kPolls = 50;

    void Poll()
    {
        if (m_window == nullptr || !m_window->isVisible()) {
            // A window hidden while waiting stops the timer but keeps the fitter, and the next
            // show starts it again.
            m_poll.stop();
            return;
        }
        const bool framed = m_window->frameGeometry() != m_window->geometry();
        // Fifty polls 40 milliseconds apart give up after about two seconds, and the window is
        // then fitted without borders.
        if (!framed && ++m_polls < kPolls)
            return;
        m_poll.stop();
        if (QScreen* screen = m_window->screen())
            KVFitFrameInto(*m_window, screen->availableGeometry());
        // This runs inside a signal of m_poll, a member, so deletion waits for the event loop. The
        // event filter goes with it, and later shows are left alone.
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QTimer m_poll;
    int m_polls = 0;
};

} // namespace

void KVFitFrameOnFirstShow(QWidget& window)
{
    // A fitter still waiting on this window makes a second call do nothing.
    for (const QObject* child : window.children())
        if (dynamic_cast<const KVFirstFrameFitter*>(child) != nullptr)
            return;
    new KVFirstFrameFitter(window);
}
