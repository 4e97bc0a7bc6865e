#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on a modal window once it is shown, as a user would: polls the
// top-level widgets until one with the object name is visible, then calls
// act with it.
class ModalRobot {
public:
    ModalRobot(const char* name, std::function<void(QWidget&)> act) : m_name(name), m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    bool acted() const { return m_acted; }

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == m_name) {
                m_timer.stop();
                m_acted = true;
                m_act(*widget);
                return;
            }
    }

    QString m_name;
    std::function<void(QWidget&)> m_act;
    QTimer m_timer;
    bool m_acted = false;
};
