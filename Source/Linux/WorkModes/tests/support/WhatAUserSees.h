#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <initializer_list>

// What a user checks on a window's screenshot.

// No text key ("(STR_…", a text the strings table did not answer) in the
// window's title or in any label, field, button or text view a user can see.
inline void ExpectNoTextKeys(const QWidget& window)
{
    EXPECT_FALSE(window.windowTitle().contains("(STR_")) << window.windowTitle().toStdString();
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            text = field->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* view = qobject_cast<const QTextEdit*>(widget))
            text = view->toPlainText();
        EXPECT_FALSE(text.contains("(STR_")) << widget->objectName().toStdString() << ": " << text.toStdString();
    }
}

// The named controls are shown whole inside the screen's available area,
// and so is the window's frame with its title bar.
inline void ExpectInsideAvailableArea(const QWidget& window, std::initializer_list<const char*> outlets)
{
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    for (const char* name : outlets) {
        const auto* control = window.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isVisibleTo(&window)) << name;
        const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(area.contains(shown))
            << name << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}
