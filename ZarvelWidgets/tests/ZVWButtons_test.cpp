/*
 * Checks how the skinned buttons look and behave in their different states. Some tests call the
 * look functions directly and compare sizes, positions or images; others make a real widget,
 * change its state and read a grabbed pixel, a colour or a title. Tests that create widgets or
 * load skin images call ZVWTestApp() first, and those that send mouse events also show the widget.
 * The expected numbers are exact, so a change to the artwork or layout has to be matched here.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WindowArtefacts.h"
#include "ZVWButtons.h"
#include "ZVWSkin.h"
#include "ZVWTestApp.h"

using namespace ZVWButtonLooks;

namespace {

// QImage treats images of different formats as unequal, so both are brought to one format and only
// their pixels decide.
bool SameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(ZVWCheckBox, CompositeShowsTheCheckMarkOnlyWhenChecked)
{
    ZVWTestApp();
    const QImage on = CheckBoxComposite(Qt::Checked);
    const QImage off = CheckBoxComposite(Qt::Unchecked);
    const QImage mixed = CheckBoxComposite(Qt::PartiallyChecked);
    ASSERT_EQ(on.size(), QSize(14, 16));
    EXPECT_FALSE(SameImage(on, off));
    EXPECT_TRUE(SameImage(mixed, off)) << "mixed: no check mark";
    // The box itself is dark: light grey only where the mark is.
    EXPECT_LT(qGray(off.pixel(7, 7)), 90);
    // This point lies on the mark, whereas the one above tests the bare box, so the two limits
    // tell mark and box apart.
    EXPECT_GT(qGray(on.pixel(9, 6)), 150) << "the light mark across the box";
}

TEST(ZVWCheckBox, EnabledCompositeIsShiftedUpDisabledIsNot)
{
    ZVWTestApp();
    ZVWCheckBox box("Option");
    box.resize(120, 20);
    // The indicator is 16 high in a box of 20, so centring puts it at y 2. Enabled it sits one
    // pixel higher, at 1; disabled it stays at 2.
    EXPECT_EQ(box.IndicatorRect(), QRect(0, 1, 14, 16));
    box.setEnabled(false);
    EXPECT_EQ(box.IndicatorRect(), QRect(0, 2, 14, 16));
}

TEST(ZVWRadioButton, ImagesByStateMixedShowsOff)
{
    ZVWTestApp();
    EXPECT_TRUE(SameImage(RadioImage(true, Qt::Checked), ZVWSkin::Image("ZarvelRadioEnabledOn")));
    EXPECT_TRUE(SameImage(RadioImage(true, Qt::PartiallyChecked), ZVWSkin::Image("ZarvelRadioEnabled")));
    EXPECT_TRUE(SameImage(RadioImage(false, Qt::Checked), ZVWSkin::Image("ZarvelRadioDisabledOn")));
    EXPECT_TRUE(SameImage(RadioImage(false, Qt::Unchecked), ZVWSkin::Image("ZarvelRadioDisabled")));
    // Two null images would compare equal, so the comparisons above could pass with no artwork
    // loaded. This shows that a real image was found.
    EXPECT_FALSE(RadioImage(true, Qt::Checked).isNull());
}

TEST(ZVWGradientButton, FillByState)
{
    struct Case {
        bool highlighted, enabled;
        qreal inset;
        int top;
    };
    // Highlighting outranks the enabled state: both highlighted cases expect the same fill. Only
    // the idle button changes when disabled, to a thinner inset of 1 and a darker top of 29.
    const Case cases[] = {{true, true, 2, 109}, {true, false, 2, 109}, {false, true, 2, 79}, {false, false, 1, 29}};
    for (const Case& c : cases) {
        const GradientFill fill = GradientButtonFill(c.highlighted, c.enabled);
        EXPECT_EQ(fill.inset, c.inset);
        EXPECT_EQ(fill.top, c.top);
    }
}

TEST(ZVWGradientButton, PressedLooksLighterThanIdle)
{
    ZVWTestApp();
    ZVWGradientButton button("Go");
    button.resize(80, 24);
    // The pixel at 5, 5 lies inside the fill, past its inset of 2, so it shows the gradient and
    // not the outline. The two greys are only compared with each other, which leaves the exact
    // shades free.
    const int idle = qGray(button.grab().toImage().pixel(5, 5));
    button.setDown(true);
    const int pressed = qGray(button.grab().toImage().pixel(5, 5));
    EXPECT_GT(pressed, idle);
    EXPECT_EQ(qGray(button.grab().toImage().pixel(0, 10)), 0) << "the black outline";
}

// A checkable one that is on (the chosen tool of a toolbar) shows it as
// pressed does; off again, it is idle.
TEST(ZVWGradientButton, OnLooksPressed)
{
    ZVWTestApp();
    ZVWGradientButton button("Go");
    button.resize(80, 24);
    button.setCheckable(true);
    const QRgb idle = button.grab().toImage().pixel(5, 5);
    button.setDown(true);
    const QRgb pressed = button.grab().toImage().pixel(5, 5);
    // Released before it is checked, so the match below comes from the checked state alone.
    button.setDown(false);
    button.setChecked(true);
    EXPECT_EQ(button.grab().toImage().pixel(5, 5), pressed);
    button.setChecked(false);
    EXPECT_EQ(button.grab().toImage().pixel(5, 5), idle);
}

// The first argument is pressed, the second is on. While pressed, the knob rests at 7, about
// midway between 1 and 12, whichever way the button was set.
TEST(ZVWOnOffButton, KnobLeftOffRightOnMiddleWhilePressed)
{
    EXPECT_EQ(OnOffKnobX(false, false), 1);
    EXPECT_EQ(OnOffKnobX(false, true), 12);
    EXPECT_EQ(OnOffKnobX(true, false), 7);
    EXPECT_EQ(OnOffKnobX(true, true), 7);
    // The knob is 12 high, so rows 0 and 11 used below are its top and bottom.
    EXPECT_EQ(OnOffKnobImage().size(), QSize(10, 12));
    // Brighter toward the bottom.
    EXPECT_GT(qGray(OnOffKnobImage().pixel(4, 11)), qGray(OnOffKnobImage().pixel(4, 0)));
}

TEST(ZVWOnOffButton, ClickTogglesAndShowsTheAlternateTitle)
{
    ZVWTestApp();
    ZVWOnOffButton button;
    button.setText("Off");
    button.SetAlternateTitle("On");
    ASSERT_TRUE(ZVWShown(button, QSize(80, 20)));
    // The test never makes the button checkable itself, so the toggle also shows that this class
    // is so from the start.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.ShownTitle(), "On");
}

TEST(ZVWTextOnlyButton, TitleColourByState)
{
    ZVWTestApp();
    ZVWTextOnlyButton button("Title");
    EXPECT_EQ(button.TitleColour(), ZVWSkin::Grey(175));
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_EQ(button.TitleColour(), QColor(Qt::white));
    // Still checked at this point, so the expected dark grey shows that disabled outranks checked.
    button.setEnabled(false);
    EXPECT_EQ(button.TitleColour(), ZVWSkin::Grey(49));
}

TEST(ZVWImageButton, ClicksOnceAsTheMouseGoesDownAlsoWhenReleasedOutside)
{
    ZVWTestApp();
    ZVWImageButton button;
    ASSERT_TRUE(ZVWShown(button, QSize(40, 40)));
    QSignalSpy clicked(&button, &ZVWImageButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    // The release falls outside the 40 by 40 button. An ordinary Qt button would click on release,
    // and only inside; here the count is already 1 after the press and must stay there.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ZVWButton, SwitchTypeBecomesACheckBox)
{
    ZVWTestApp();
    ZVWButton button;
    EXPECT_FALSE(button.IsCheckBox());
    // One call has to change both things: what the button reports itself to be, and whether Qt
    // lets it be checked.
    button.SetButtonType(ZVWButton::kSwitch);
    EXPECT_TRUE(button.IsCheckBox());
    EXPECT_TRUE(button.isCheckable());
}
