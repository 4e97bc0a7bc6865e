/*
 * Makes sure widgets can be created in this process and reports the modifier state to portable
 * code. Ensure registers HeldModifierKeys as the provider, creates an application only when there
 * is none, and last checks that the one present supports widgets. The keys are polled at the time
 * of the call, not gathered from events.
 */
#include "ZarvelQtApplication.h"

#include <QApplication>
#include <QGuiApplication>

#include "ZarvelErrors.h"
#include "ZarvelUtils.h"

int ZarvelQtApplication::HeldModifierKeys()
{
    if (QGuiApplication::instance() == nullptr)
        return 0;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    int keys = 0;
    if (held & Qt::ControlModifier)
        keys |= kZarvelCommandKey;
    if (held & Qt::ShiftModifier)
        keys |= kZarvelShiftKey;
    if (held & Qt::AltModifier)
        keys |= kZarvelOptionKey;
    return keys;
}

void ZarvelQtApplication::InstallModifierKeys() { ZarvelUtils::setModifierKeysProvider(&HeldModifierKeys); }

bool ZarvelQtApplication::Ensure()
{
    InstallModifierKeys();
    if (QCoreApplication::instance() == nullptr) {
        // QApplication keeps referring to argc and argv after its constructor, so they are static
        // and live as long as it does.
        static int argc = 1;
        static char name[] = "kalvane";
        static char* argv[] = {name, nullptr};
        // Kept for the life of the process: the host owns the main loop.
        new QApplication(argc, argv);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        ZarvelErrors::LogEntry("ZarvelQtApplication::Ensure> the process has a Qt application without widgets\n");
        ZARVEL_LOG_EVENT(kZarvelInvalidState);
        return false;
    }
    return true;
}
