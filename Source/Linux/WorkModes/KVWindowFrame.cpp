#include "KVWindowFrame.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>

#include "KVInterfaceFile.h"
#include "KVPreferences.h"

void KVPlaceWindow(QWidget& window, const char* key)
{
    window.adjustSize();
    const KVPreferences preferences;
    std::string saved;
    const bool restored = preferences.getString(key, saved) == 0 &&
                          window.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
    if (!restored) {
        QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
    KVConstrainToScreen(window);
}

void KVStoreWindowFrame(const QWidget& window, const char* key)
{
    KVPreferences preferences;
    (void)preferences.putString(key, window.saveGeometry().toBase64().toStdString());
    (void)preferences.synchronize();
}
