#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

// The window's outlet of the name and type; a missing one fails the test
// by its name.
template <class Widget> Widget& Outlet(QWidget& window, const char* name)
{
    auto* found = window.findChild<Widget*>(name);
    if (found == nullptr)
        ADD_FAILURE() << "no outlet " << name;
    return *found;
}

// Clicks the window's button of the name, which must be of the type given.
template <class Button = QAbstractButton> void ClickOutlet(QWidget& window, const char* name)
{
    QTest::mouseClick(&Outlet<Button>(window, name), Qt::LeftButton);
}
