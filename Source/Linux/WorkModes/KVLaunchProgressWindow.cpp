/*
 * Keeps one progress window for the whole process in a function-local static, and lets callers
 * show it, change its message, take it off the top and destroy it. Show builds the window when
 * there is none, whereas MoveBack and SetMessage report an error in that case. The status calls
 * return 0 on success.
 */
#include "KVLaunchProgressWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <memory>

#include "KVInterfaceFile.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

constexpr Qt::WindowFlags kStatusFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
constexpr Qt::WindowFlags kNormalFlags = Qt::Tool | Qt::FramelessWindowHint;

std::unique_ptr<QWidget>& TheWindow()
{
    static std::unique_ptr<QWidget> window;
    return window;
}

// Looked up afresh on each call, so no label pointer outlives its window. Null means no window, or
// a window without a "_text" label.
QLabel* Text() { return TheWindow() ? TheWindow()->findChild<QLabel*>("_text") : nullptr; }

void CentreOnScreen(QWidget& window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace

int KVLaunchProgressWindow::Create()
{
    // Held locally until it is set up, so a failed load leaves an earlier window in place.
    std::unique_ptr<QWidget> window(KVLoadInterfaceFile("KVLaunchProgressMac"));
    if (!window) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    window->setWindowFlags(kStatusFlags);
    window->setWindowOpacity(0.99);
    window->adjustSize();
    CentreOnScreen(*window);
    TheWindow() = std::move(window);
    return 0;
}

int KVLaunchProgressWindow::Show()
{
    if (!TheWindow()) {
        if (const int status = Create(); status != 0)
            return status;
    }
    QWidget& window = *TheWindow();
    // MoveBack takes the hint away. The test matters because setWindowFlags hides a visible
    // window, even when the flags stay the same.
    if (!(window.windowFlags() & Qt::WindowStaysOnTopHint))
        window.setWindowFlags(kStatusFlags);
    CentreOnScreen(window);
    window.show();
    window.raise();
    window.activateWindow();
    return 0;
}

int KVLaunchProgressWindow::MoveBack()
{
    if (!TheWindow()) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    QWidget& window = *TheWindow();
    // Read before the flags change, since setWindowFlags hides the widget and isVisible would then
    // answer false.
    const bool shown = window.isVisible();
    // A change of flags makes a new native window, which a window manager
    // would place anew (at the screen's corner): it is centred again.
    window.setWindowFlags(kNormalFlags);
    CentreOnScreen(window);
    if (shown)
        window.show();
    return 0;
}

int KVLaunchProgressWindow::SetMessage(const char* message)
{
    // Null becomes an empty string, which the other overload rejects with kZarvelErrPARM.
    return SetMessage(message != nullptr ? QString::fromUtf8(message) : QString());
}

int KVLaunchProgressWindow::SetMessage(const QString& message)
{
    if (message.isEmpty()) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    QLabel* text = Text();
    if (text == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    text->setText(message);
    TheWindow()->adjustSize();
    // Paints at once instead of waiting for the event loop, so the text appears even if the caller
    // goes straight on with long work.
    text->repaint();
    return 0;
}

int KVLaunchProgressWindow::Hide()
{
    if (TheWindow())
        TheWindow()->hide();
    // The window is destroyed too: its message is lost and the next Show loads a fresh one.
    TheWindow().reset();
    return 0;
}

int KVLaunchProgressWindow::Destroy()
{
    TheWindow().reset();
    return 0;
}

QWidget* KVLaunchProgressWindow::Window() { return TheWindow().get(); }

QString KVLaunchProgressWindow::Message()
{
    const QLabel* text = Text();
    return text != nullptr ? text->text() : QString();
}

bool KVLaunchProgressWindow::IsRaised()
{
    return TheWindow() && (TheWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
}
