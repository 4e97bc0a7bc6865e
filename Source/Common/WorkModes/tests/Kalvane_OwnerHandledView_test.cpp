/*
 * Checks how a view passes its drawing and mouse requests to its owner and returns the owner's
 * answer, or false when it has none. Answers sends the ten requests in a fixed order and collects
 * the results, so a test compares one list of flags by position. The owners range from none,
 * through a base container that declines and a counting one that accepts, to the four real preview
 * controls. The last test covers the other direction, where a container asks its view to convert a
 * window point.
 */
#include <gtest/gtest.h>

#include "KVColorPreviewControl.h"
#include "KVDetailPreviewControl.h"
#include "KVEpiblendPreviewControl.h"
#include "KVPreviewControlFakes.h"
#include "KVTonePreviewControl.h"
#include "KVViewContainer.h"

namespace {

// An owner that handles everything and counts what it was given.
class AcceptingOwner : public KVViewContainer {
public:
    bool OnDrawRect(const KVRect&, KVControlPainter&) override { return Count(); }
    bool OnMouseDown(const KVViewEvent&) override { return Count(); }
    bool OnRightMouseDown(const KVViewEvent&) override { return Count(); }
    bool OnMouseUp(const KVViewEvent&) override { return Count(); }
    bool OnRightMouseUp(const KVViewEvent&) override { return Count(); }
    bool OnMouseMoved(const KVViewEvent&) override { return Count(); }
    bool OnMouseDragged(const KVViewEvent&) override { return Count(); }
    bool OnScrollWheel(const KVViewEvent&) override { return Count(); }
    bool OnMouseEntered(const KVViewEvent&) override { return Count(); }
    bool OnMouseExited(const KVViewEvent&) override { return Count(); }
    int calls = 0;

private:
    // Each override ends here, so calls grows by one for each request that arrives, and the true
    // answer has to travel back through the view.
    bool Count()
    {
        ++calls;
        return true;
    }
};

// The answers of the ten entry points, in the view's order.
std::vector<bool> Answers(Kalvane_OwnerHandledView& view)
{
    RecordingPainter painter;
    const KVViewEvent event = EventAt(400, 300);
    // A braced list is evaluated from left to right, so the requests are sent in the order
    // written. The expected lists below depend on these positions; a new entry point goes into
    // both.
    return {view.drawRect({0, 0, 10, 10}, painter),
            view.mouseDown(event),
            view.rightMouseDown(event),
            view.mouseUp(event),
            view.rightMouseUp(event),
            view.mouseMoved(event),
            view.mouseDragged(event),
            view.scrollWheel(event),
            view.mouseEntered(event),
            view.mouseExited(event)};
}

TEST(OwnerHandledView, WithoutOwnerEveryRequestFallsToTheDefault)
{
    FakeOwnerHandledView view;
    EXPECT_EQ(Answers(view), std::vector<bool>(10, false));
}

TEST(OwnerHandledView, TheBaseContainerDeclinesEverything)
{
    FakeOwnerHandledView view;
    KVViewContainer owner;
    view.setViewOwner(&owner);
    // The same answers as with no owner at all: a caller cannot tell a declining owner from a
    // missing one.
    EXPECT_EQ(Answers(view), std::vector<bool>(10, false));
}

TEST(OwnerHandledView, EveryRequestReachesTheOwner)
{
    FakeOwnerHandledView view;
    AcceptingOwner owner;
    view.setViewOwner(&owner);
    EXPECT_EQ(Answers(view), std::vector<bool>(10, true));
    EXPECT_EQ(owner.calls, 10);
}

// Drawing and the left button's press, drag and release; nothing else.
TEST(OwnerHandledView, EveryControlTakesDrawingAndTheButtonAndDeclinesTheRest)
{
    KVTonePreviewControl tone;
    KVColorPreviewControl color;
    KVEpiblendPreviewControl skin;
    // The skin control is switched on first, so the shared list below describes it in its enabled
    // state.
    skin.SetEnabled(true);
    KVDetailPreviewControl detail;
    // By position: 0 is drawing, 1 the left press, 3 the left release and 6 the drag. The right
    // button, plain moves, the wheel, entering and leaving stay false.
    const std::vector<bool> expected{true, true, false, true, false, false, true, false, false, false};
    for (KVViewContainer* control : std::initializer_list<KVViewContainer*>{&tone, &color, &skin, &detail}) {
        FakeOwnerHandledView view;
        // The link is made in both directions: the view needs its owner to pass requests on, and
        // the control needs its view, for instance to convert event points.
        control->SetContainingView(&view);
        view.setViewOwner(control);
        EXPECT_EQ(Answers(view), expected);
    }
}

TEST(OwnerHandledView, ANewOwnerTakesEffectOnTheNextEvent)
{
    FakeOwnerHandledView view;
    AcceptingOwner first;
    AcceptingOwner second;
    view.setViewOwner(&first);
    EXPECT_TRUE(view.mouseDown(EventAt(1, 1)));
    view.setViewOwner(&second);
    EXPECT_TRUE(view.mouseDown(EventAt(1, 1)));
    // Clearing the owner brings back the default answer, and neither earlier owner hears of the
    // third press, so both counts stay at 1.
    view.setViewOwner(nullptr);
    EXPECT_FALSE(view.mouseDown(EventAt(1, 1)));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(view.wholeRedraws + view.displays, 0) << "the view redraws nothing by itself";
}

TEST(ViewContainer, ViewPointFromEventConvertsFromTheWindow)
{
    KVViewContainer container;
    // Without a containing view there is nothing to convert with, and the result is the origin
    // rather than the window's point.
    EXPECT_EQ(container.ViewPointFromEvent(EventAt(30, 40)), (KVPoint{0, 0}));
    FakeOwnerHandledView view;
    view.windowOffset = {10, 20};
    container.SetContainingView(&view);
    // The offset is subtracted: 30 - 10 and 40 - 20 both give 20.
    EXPECT_EQ(container.ViewPointFromEvent(EventAt(30, 40)), (KVPoint{20, 20}));
}

} // namespace
