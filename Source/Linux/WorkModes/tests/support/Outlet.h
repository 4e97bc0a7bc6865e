#pragma once

#include <gtest/gtest.h>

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
