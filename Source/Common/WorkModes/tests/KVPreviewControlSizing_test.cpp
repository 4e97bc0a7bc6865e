// The preview's size follows the preview-control view: at any size of the
// area the preview takes most of it, keeps room to move with the values,
// and never covers the strips or the dots of the control in front.
#include <gtest/gtest.h>

#include <memory>

#include "KVColorPreviewControl.h"
#include "KVDetailPreviewControl.h"
#include "KVEpiblendPreviewControl.h"
#include "KVPreviewControlFakes.h"
#include "KVTonePreviewControl.h"

namespace {

struct SizingCase {
    const char* name;
    std::function<std::unique_ptr<KVPreviewControl>()> make;
    // Where the preview may reach, as room kept at each side of the area.
    double left, bottom, right, top;
};

const SizingCase kCases[] = {
    // The brightness (or warmth) strip ends at x 60, the contrast (or hue)
    // strip at y 50.
    {"tone", [] { return std::make_unique<KVTonePreviewControl>(); }, 60, 50, 0, 0},
    {"skin tone", [] { return std::make_unique<KVEpiblendPreviewControl>(); }, 60, 50, 0, 0},
    {"detail", [] { return std::make_unique<KVDetailPreviewControl>(); }, 0, 50, 0, 0},
    // The dots are 50 across on the rim.
    {"colour", [] { return std::make_unique<KVColorPreviewControl>(); }, 50, 50, 50, 50},
};

const KVRect kAreas[] = {{0, 0, 1590, 1100}, {0, 0, 760, 520}, {0, 0, 420, 330}};

TEST(PreviewControlSizing, ThePreviewFillsMostOfTheAreaAndKeepsClearOfTheControls)
{
    for (const SizingCase& sizing : kCases) {
        for (const KVRect& bounds : kAreas) {
            SCOPED_TRACE(std::string(sizing.name) + " in " + std::to_string(bounds.width) + " x " +
                         std::to_string(bounds.height));
            FakeOwnerHandledView view(bounds);
            FakeFramedView inner({0, 0, 600, 500}); // the interface file's size
            std::unique_ptr<KVPreviewControl> control = sizing.make();
            control->SetContainingView(&view);
            control->SetInnerPreviewView(&inner);
            EXPECT_TRUE(control->SizeInnerPreviewView());
            EXPECT_FALSE(control->SizeInnerPreviewView()) << "the same size again changes nothing";
            control->Update();
            const KVRect frame = inner.frame;
            EXPECT_GE(frame.width, 0.8 * bounds.width - 100) << "most of the width";
            EXPECT_GE(frame.height, 0.8 * bounds.height - 100) << "most of the height";
            EXPECT_GE(frame.x, sizing.left);
            EXPECT_GE(frame.y, sizing.bottom);
            EXPECT_LE(frame.MaxX(), bounds.width - sizing.right);
            EXPECT_LE(frame.MaxY(), bounds.height - sizing.top);
        }
    }
}

TEST(PreviewControlSizing, TheValuesStillMoveThePreview)
{
    FakeOwnerHandledView view({0, 0, 1200, 800});
    FakeFramedView inner;
    KVTonePreviewControl tone;
    tone.SetContainingView(&view);
    tone.SetInnerPreviewView(&inner);
    tone.SetContrastRange(-50, 50);
    ASSERT_TRUE(tone.SizeInnerPreviewView());
    ASSERT_TRUE(tone.SetContrastValue(-50));
    tone.Update();
    const double leftmost = inner.frame.x;
    ASSERT_TRUE(tone.SetContrastValue(50));
    tone.Update();
    const double range = KVPreviewControl::MovementRange(1200 - 90);
    EXPECT_DOUBLE_EQ(inner.frame.x - leftmost, range) << "the whole range from one end to the other";
    EXPECT_GE(range, 16.0);
}

TEST(PreviewControlSizing, WithoutAViewNothingIsSized)
{
    FakeFramedView inner;
    KVTonePreviewControl tone;
    tone.SetInnerPreviewView(&inner);
    EXPECT_FALSE(tone.SizeInnerPreviewView());
    EXPECT_EQ(inner.frame, (KVRect{0, 0, 200, 150}));
    // An area smaller than the margins still leaves a preview of one point.
    FakeOwnerHandledView tiny({0, 0, 40, 30});
    tone.SetContainingView(&tiny);
    EXPECT_TRUE(tone.SizeInnerPreviewView());
    EXPECT_EQ(inner.frame.width, 1.0);
    EXPECT_EQ(inner.frame.height, 1.0);
}

} // namespace
