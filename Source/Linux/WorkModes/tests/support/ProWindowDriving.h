#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

#include "KVProMessages.h"
#include "Kalvane_ProDialogQt.h"
#include "ZarvelMessageHandler.h"
#include "support/RecordingHandler.h"

// An outlet of the window as the Qt class the test needs; fails the test
// by the outlet's name when it is missing.
template <typename Widget = QWidget>
Widget& OutletOf(Kalvane_ProDialogQt& window, const char* name)
{
    auto* widget = qobject_cast<Widget*>(window.Outlet(name));
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
}

inline void Click(Kalvane_ProDialogQt& window, const char* name)
{
    QWidget& button = OutletOf(window, name);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
}
