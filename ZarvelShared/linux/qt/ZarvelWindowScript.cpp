/*
 * Drives a window through steps read from an environment variable. A timer looks every 100 ms
 * whether the window is visible, then hands the steps to act in order; without a script no timer
 * is made.
 */
#include "ZarvelWindowScript.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

void ZarvelArmWindowScript(QWidget& window, const std::function<void(const QString& step)>& act)
{
    const char* script = std::getenv(kZarvelWindowScriptVariable);
    if (script == nullptr || *script == '\0')
        return;
    // Empty parts are dropped: "a;;b" gives two steps.
    const QStringList steps = QString::fromUtf8(script).split(';', Qt::SkipEmptyParts);
    // Owned by the window: it goes with it.
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, [&window, timer, steps, act] {
        // Shown only by its modal run.
        if (!window.isVisible())
            return;
        // Stopped before the steps run, since a step that spins an event loop would let the timer
        // fire again and repeat them.
        timer->stop();
        for (const QString& step : steps)
            act(step);
    });
    timer->start(100);
}
