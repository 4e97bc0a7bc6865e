#pragma once

#include <utility>
#include <vector>

#include "KVDialogMessages.h"
#include "ZarvelMessageHandler.h"

// Records the window's own messages (not the timer's nor the image
// views'; its becoming main is counted apart) and answers with a fixed
// value.
class RecordingHandler : public ZarvelMessageHandler {
public:
    long HandleMessage(int message, long parameter, double) override
    {
        if (message == kMsgWindowBecameMain)
            ++becameMain;
        else if (message != kMsgCursorTimer && message < kMsgPreviewDispose)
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
    int becameMain = 0;
    long answer = 1;
};
