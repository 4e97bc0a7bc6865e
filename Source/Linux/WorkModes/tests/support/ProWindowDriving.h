#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

#include "KVProMessages.h"
#include "Kalvane_ProDialogQt.h"
#include "ZarvelMessageHandler.h"

// Records the window's own messages (not the timer's nor the image
// views') and answers with a fixed value.
class RecordingHandler : public ZarvelMessageHandler {
public:
    long HandleMessage(int message, long parameter, double) override
    {
        if (message != kMsgCursorTimer && message < kMsgPreviewDispose)
            posted.push_back({message, parameter});
        return answer;
    }
    std::vector<int> Messages() const
    {
        std::vector<int> messages;
        for (const auto& [message, parameter] : posted)
            messages.push_back(message);
        return messages;
    }
    std::vector<std::pair<int, long>> posted;
    long answer = 1;
};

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
