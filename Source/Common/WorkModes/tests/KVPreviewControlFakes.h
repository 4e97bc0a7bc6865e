/*
 * Lets preview controls run without a real window by turning their outgoing calls into public
 * records that a test reads afterwards. PreviewControlTest connects a control to its view, inner
 * view and event handler: messages end up in the handler's list, redraw requests in the view's
 * counters and rectangles, and moves in the inner view's frame. The painter is not part of that
 * wiring, so a test that checks drawing supplies its own. Nothing here clears the records, so they
 * add up over a test.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KVControlPainter.h"
#include "KVFramedView.h"
#include "Kalvane_OwnerHandledView.h"
#include "ZarvelMessageHandler.h"

// Stand-ins for the platform around the preview controls: a view with fixed
// bounds whose window coordinates are its own, an inner view that keeps its
// frame, a handler that records every message and a painter that records
// every drawing call.

struct RecordedMessage {
    int message;
    long parameter;
    double value;
    // Compares all three members, so value must match exactly, without a tolerance.
    bool operator==(const RecordedMessage&) const = default;
};

class RecordingHandler : public ZarvelMessageHandler {
public:
    long HandleMessage(int message, long parameter, double value) override
    {
        messages.push_back({message, parameter, value});
        // The message is stored first, so a callback already finds it in messages. The check is
        // needed because calling an empty std::function throws.
        if (onMessage)
            onMessage(message, parameter);
        return 0;
    }
    // The parameters of one message id, in order.
    std::vector<long> Parameters(int message) const
    {
        std::vector<long> found;
        for (const RecordedMessage& m : messages)
            if (m.message == message)
                found.push_back(m.parameter);
        return found;
    }
    std::vector<RecordedMessage> messages;
    std::function<void(int, long)> onMessage;
};

class FakeOwnerHandledView : public Kalvane_OwnerHandledView {
public:
    explicit FakeOwnerHandledView(KVRect bounds = {0, 0, 700, 600}) : bounds(bounds) {}
    KVRect Bounds() const override { return bounds; }
    void SetNeedsDisplay() override { ++wholeRedraws; }
    // Kept apart from wholeRedraws, so a test can tell a partial redraw from a full one. Neither
    // request draws anything.
    void SetNeedsDisplayInRect(const KVRect& rect) override { dirtyRects.push_back(rect); }
    void Display() override { ++displays; }
    KVPoint ConvertPointFromWindow(const KVPoint& point) const override
    {
        // With an offset of {10, 20}, the window point {110, 70} becomes {100, 50} in the view.
        return {point.x - windowOffset.x, point.y - windowOffset.y};
    }

    KVRect bounds;
    KVPoint windowOffset;
    int wholeRedraws = 0;
    int displays = 0;
    std::vector<KVRect> dirtyRects;
};

class FakeFramedView : public KVFramedView {
public:
    explicit FakeFramedView(KVRect frame = {0, 0, 200, 150}) : frame(frame) {}
    KVRect Frame() const override { return frame; }
    void SetFrame(const KVRect& value) override { frame = value; }
    KVRect frame;
};

// Members that an operation does not use keep their defaults: a line has its two ends but an empty
// rect, and a polygon only its colour.
struct PaintCall {
    std::string op; // "fill", "frame", "image", "text", "line", ...
    KVRect rect;
    KVColor color;
    std::string text; // the image's name or the text
    double width = 0.0;
    KVPoint from, to;
};

class RecordingPainter : public KVControlPainter {
public:
    void FillRect(const KVRect& rect, const KVColor& color) override { Record("fill", rect, color); }
    void FrameRect(const KVRect& rect, const KVColor& color, double lineWidth) override
    {
        Record("frame", rect, color, {}, lineWidth);
    }
    // The corner radius is not recorded, nor are a gradient's second colour and direction or a
    // text's alignment, so tests cannot check them here.
    void FillRoundedRect(const KVRect& rect, double, const KVColor& color) override { Record("rounded", rect, color); }
    void FillPolygon(const std::vector<KVPoint>&, const KVColor& color) override { Record("polygon", {}, color); }
    void StrokeLine(const KVPoint& from, const KVPoint& to, const KVColor& color, double width) override
    {
        Record("line", {}, color, {}, width, from, to);
    }
    void FillGradient(const KVRect& rect, const KVColor& first, const KVColor&, bool) override
    {
        Record("gradient", rect, first);
    }
    void DrawText(const std::string& text, const KVRect& rect, const KVColor& color, Alignment) override
    {
        Record("text", rect, color, text);
    }
    void DrawImage(const std::string& name, const KVRect& rect) override { Record("image", rect, {}, name); }
    KVSize ImageSize(const std::string& name) override
    {
        // An image without an entry has the default size. Looking it up with find keeps the query
        // from adding an entry to the map.
        const auto found = imageSizes.find(name);
        return found != imageSizes.end() ? found->second : KVSize{};
    }

    std::vector<PaintCall> Calls(const std::string& op) const
    {
        std::vector<PaintCall> found;
        for (const PaintCall& call : calls)
            if (call.op == op)
                found.push_back(call);
        return found;
    }
    // Gives the first match, or null if there is none. The pointer leads into calls, so it may
    // dangle once another drawing call is recorded; Calls returns copies instead.
    const PaintCall* Find(const std::string& op, const std::string& text) const
    {
        for (const PaintCall& call : calls)
            if (call.op == op && call.text == text)
                return &call;
        return nullptr;
    }

    std::vector<PaintCall> calls;
    std::map<std::string, KVSize> imageSizes;

private:
    void Record(const char* op, const KVRect& rect, const KVColor& color, const std::string& text = {},
                double width = 0.0, const KVPoint& from = {}, const KVPoint& to = {})
    {
        PaintCall call;
        call.op = op;
        call.rect = rect;
        call.color = color;
        call.text = text;
        call.width = width;
        call.from = from;
        call.to = to;
        calls.push_back(call);
    }
};

inline KVViewEvent EventAt(double x, double y)
{
    return KVViewEvent{{x, y}};
}

// A preview control in a 700 x 600 view that it owns, with a 200 x 150
// inner preview at the origin and a recording handler.
template <class Control> class PreviewControlTest : public ::testing::Test {
protected:
    // The links go both ways: the control knows its view, and the view names the control as its
    // owner.
    PreviewControlTest()
    {
        control.SetContainingView(&view);
        control.setEventHandler(&handler);
        control.SetInnerPreviewView(&inner);
        view.setViewOwner(&control);
    }

    FakeOwnerHandledView view;
    FakeFramedView inner;
    RecordingHandler handler;
    // Declared last and so destroyed first, while the view, inner view and handler it was given
    // still exist.
    Control control;
};
