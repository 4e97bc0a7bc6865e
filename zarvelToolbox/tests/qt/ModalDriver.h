#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Acts on the next modal dialog once it is shown (the next one of that
// object name, when one is given): the tests drive the windows' own modal
// runs from the event loop those runs keep turning.
inline void WhenModalShown(std::function<void(QDialog&)> act, const QString& name = {}, int triesLeft = 300)
{
    QTimer::singleShot(10, [act = std::move(act), name, triesLeft]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && (name.isEmpty() || dialog->objectName() == name)) {
            act(*dialog);
        } else if (triesLeft > 0) {
            WhenModalShown(std::move(act), name, triesLeft - 1);
        }
    });
}
