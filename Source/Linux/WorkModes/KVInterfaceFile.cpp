/*
 * Loads interface files from the program's built-in resources and brings windows back onto a
 * screen. KVLoadInterfaceFile logs a failure and returns null, so callers must test the result;
 * without a parent, the widget is theirs to delete.
 */
#include "KVInterfaceFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "KVWindowFrame.h"
#include "ZVWUiLoader.h"
#include "ZarvelErrors.h"

QString KVWorkModesResource(const QString& fileName)
{
    return ":/KVWorkModes/" + fileName;
}

QWidget* KVLoadInterfaceFile(const char* name, QWidget* parent)
{
    QFile file(KVWorkModesResource(QString(name) + ".ui"));
    QWidget* widget = nullptr;
    if (file.open(QIODevice::ReadOnly)) {
        ZVWUiLoader loader;
        widget = loader.load(&file, parent);
    }
    if (widget == nullptr)
        ZarvelErrors::LogEntry("failed to load %s.nib\n", name);
    return widget;
}

void KVConstrainToScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    QScreen* nearest = nullptr;
    // Scores without overlap are zero or less, those with overlap start above 1 << 30: a screen
    // sharing 100 by 50 pixels beats one that is merely 300 away, which scores -300.
    int best = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const QRect overlap = area.intersected(frame);
        // The most overlap wins; without any, the screen whose centre is closest.
        const int score = overlap.isEmpty() ? -((area.center() - frame.center()).manhattanLength())
                                            : overlap.width() * overlap.height() + (1 << 30);
        if (nearest == nullptr || score > best) {
            nearest = screen;
            best = score;
        }
    }
    if (nearest == nullptr)
        return;
    const QRect area = nearest->availableGeometry();
    // A frame saved without a window manager may not fit with one.
    KVFitFrameOnFirstShow(window);
    if (area.contains(frame))
        return;
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    // Moves by the difference only: on an area 1920 wide starting at 0, a frame 300 wide at x 1800
    // belongs at 1620 and shifts by -180.
    window.move(window.pos() + QPoint(x - frame.x(), y - frame.y()));
}
