#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "KVProMessages.h"
#include "Kalvane_ProDialogQt.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "ZarvelMessageHandler.h"
#include "support/RecordingHandler.h"

// An outlet of the window as the Qt class the test needs; fails the test
// by the outlet's name when it is missing.
template <typename Widget = QWidget> Widget& OutletOf(Kalvane_ProDialogQt& window, const char* name)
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

// The window alone, its messages recorded, in a fresh home.
class ProWindowWithRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        window = Kalvane_ProDialogQt::Make();
        ASSERT_NE(window, nullptr);
        window->setEventHandler(&handler);
    }
    void TearDown() override
    {
        if (window)
            window->setEventHandler(nullptr);
    }

    ScopedTestHome home;
    RecordingHandler handler;
    std::unique_ptr<Kalvane_ProDialogQt> window;
};
