#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ZarvelGeometry.h"
#include "ZarvelMessageHandler.h"
#include "ZarvelMouse.h"
#include "ZarvelViewMessages.h"

// A handler that keeps every message with what its parameter pointed to at
// the time, answers with a chosen value, and may act on a message (as a
// controller would) before answering.
class MessageRecorder final : public ZarvelMessageHandler {
public:
    struct Message {
        int id;
        long parameter;  // the value itself for keys; 0 where it is an address
        double value;
        ZarvelMouse mouse{};
        VPoint point{0, 0};
        std::array<int32_t, 2> wheel{0, 0};
    };

    long HandleMessage(int message, long parameter, double value) override
    {
        Message m{message, parameter, value};
        switch (message) {
        case kZarvelMsgPreviewMouseDown:
        case kZarvelMsgPreviewMouseDragged:
        case kZarvelMsgPreviewMouseUp:
        case kZarvelMsgPreviewMouseMoved:
            m.mouse = *reinterpret_cast<const ZarvelMouse*>(parameter);
            m.parameter = 0;
            break;
        case kZarvelMsgNavMouseDown:
        case kZarvelMsgNavMouseDragged:
        case kZarvelMsgNavMouseUp:
            m.point = *reinterpret_cast<const VPoint*>(parameter);
            m.parameter = 0;
            break;
        case kZarvelMsgPreviewScrollWheel: {
            const auto* steps = reinterpret_cast<const int32_t*>(parameter);
            m.wheel = {steps[0], steps[1]};
            m.parameter = 0;
            break;
        }
        default: break;
        }
        messages.push_back(m);
        if (onMessage)
            onMessage(message);
        return answer;
    }

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const Message& m : messages)
            ids.push_back(m.id);
        return ids;
    }
    // The messages other than resize and paint, which the window system
    // sends whenever it likes.
    std::vector<Message> Input() const
    {
        std::vector<Message> input;
        for (const Message& m : messages)
            if (m.id != kZarvelMsgPreviewReshape && m.id != kZarvelMsgPreviewDraw && m.id != kZarvelMsgNavReshape &&
                m.id != kZarvelMsgNavDraw)
                input.push_back(m);
        return input;
    }

    std::vector<Message> messages;
    long answer = 0;
    std::function<void(int)> onMessage;
};
