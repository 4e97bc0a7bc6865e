#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Acts on the next modal dialog once it is shown: the tests drive the
// windows' own modal runs from the event loop those runs keep turning.
inline void WhenModalShown(std::function<void(QDialog&)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            act(*dialog);
        } else if (triesLeft > 0) {
            WhenModalShown(std::move(act), triesLeft - 1);
        }
    });
}
