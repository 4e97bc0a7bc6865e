// The HUD controls draw the pictures their state names: each picture of a
// test folder is one plain colour, so the colour drawn tells which one.
#include "Kalvane_LmHUDControls.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <string>

#include "KVSkinnedUiLoader.h"
#include "Kalvane_LmHUDWindow.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "support/PlainPictures.h"
#include "support/SliderKnob.h"

namespace {

// Plain pictures of the HUD family's sizes.
class HUDPictureFolder : public PlainPictureFolder {
public:
    // The names must match those the controls look for, and the sizes matter as much as the
    // colours, since the controls place their caps by half a picture's width. The final N or P
    // picks the face at rest or pressed.
    HUDPictureFolder()
    {
        for (const char* suffix : {"N", "P"}) {
            for (const char* piece : {"HUDButtonLeft", "HUDButtonRight", "HUDPopUpLeft"})
                Add(std::string(piece) + suffix, {6, 20});
            // The fills are a single pixel wide because they are stretched or repeated between the
            // caps.
            for (const char* piece : {"HUDButtonFill", "HUDPopUpFill"})
                Add(std::string(piece) + suffix, {1, 20});
            Add(std::string("HUDPopUpRight") + suffix, {18, 20});
            for (const char* indicator : {"HUDCheckboxOn", "HUDCheckboxOff", "HUDRadioButtonOn", "HUDRadioButtonOff"})
                Add(std::string(indicator) + suffix, {14, 14});
        }
        Add("HUDSliderKnobRound", {13, 13});
        // This is the knob used with tick marks. It is 2 higher than the round one, 15 against 13,
        // and the slider test relies on that difference.
        Add("HUDSliderKnob", {11, 15});
        Add("HUDSliderTrackLeft", {3, 5});
        Add("HUDSliderTrackFill", {1, 5});
        Add("HUDSliderTrackRight", {3, 5});
    }
};

// One button state and the picture expected at a single point of it. Since each picture is one
// plain colour, one pixel is enough to identify the piece drawn there.
struct HUDButtonCase {
    const char* name;
    bool checkable;
    // 0 means that SetButtonType is not called at all, so the button keeps the type it was made
    // with.
    int type;
    bool on;
    bool pressed;
    bool enabled;
    const char* picture;  // drawn at the point
    QPoint at;
};

TEST(HUDControls, AButtonDrawsTheFaceOfItsTypeStateAndPress)
{
    QtTestApp();
    HUDPictureFolder pictures;
    const HUDButtonCase cases[] = {
        {"push button", false, 0, false, false, true, "HUDButtonFillN", {40, 10}},
        {"pressed push button", false, 0, false, true, true, "HUDButtonFillP", {40, 10}},
        {"its left cap, half its width in", false, 0, false, false, true, "HUDButtonLeftN", {4, 10}},
        {"its right cap, half its width in and lifted a point", false, 0, false, false, true, "HUDButtonRightN",
         {75, 18}},
        {"the fill up to the right cap", false, 0, false, false, true, "HUDButtonFillN", {70, 10}},
        {"disabled: the same face", false, 0, false, false, false, "HUDButtonFillN", {40, 10}},
        {"check box on", true, 0, true, false, true, "HUDCheckboxOnN", {8, 10}},
        {"check box off, pressed", true, 0, false, true, true, "HUDCheckboxOffP", {8, 10}},
        {"radio button on, pressed", true, Kalvane_LmHUDButton::kRadioButtonType, true, true, true,
         "HUDRadioButtonOnP", {8, 10}},
        {"a type never set: a check box", true, 0, true, true, true, "HUDCheckboxOnP", {8, 10}},
    };
    for (const HUDButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each case, so that no type or state carries over from the one before.
        Kalvane_LmHUDButton button;
        PutSkinnedButtonInState(button, pictures, {c.checkable, c.on, c.pressed, c.enabled});
        // Leaving the type alone is what lets the last case show that a checkable button draws a
        // check box by default.
        if (c.type != 0)
            button.SetButtonType(c.type);
        EXPECT_EQ(RenderedAlone(button).pixel(c.at), pictures.Colour(c.picture));
    }
}

TEST(HUDControls, ASliderUsesTheKnobOfItsTickMarksAndThePopUpItsPieces)
{
    QtTestApp();
    HUDPictureFolder pictures;
    for (const bool ticks : {false, true}) {
        SCOPED_TRACE(ticks ? "with tick marks" : "without tick marks");
        Kalvane_LmHUDSlider slider;
        slider.SetPicturesFolder(pictures.Path());
        // The size, range and value put the knob near the middle of the track, well away from both
        // ends.
        slider.resize(120, 24);
        slider.setRange(0, 100);
        slider.setValue(50);
        // The tick position alone chooses the knob: the pointed picture with ticks, the round one
        // without.
        slider.setTickPosition(ticks ? QSlider::TicksBelow : QSlider::NoTicks);
        const QImage drawn = RenderedAlone(slider);
        const QRect knob = slider.KnobRect();
        // The centre is taken because the knob covers the track there, so the colour can only come
        // from the knob's picture.
        EXPECT_EQ(drawn.pixel(knob.center()), pictures.Colour(ticks ? "HUDSliderKnob" : "HUDSliderKnobRound"));
        // The style's own knob, which the pointed knob outgrows by 2.
        const QRect styled = StyledSliderKnob(slider);
        EXPECT_EQ(knob.height(), styled.height() + (ticks ? 2 : 0));
        // The pointed knob starts 2 lower and is 2 higher than the style's, so its lower edge
        // moves down by 4. If the style's knob covered rows 5 to 17, this one would cover rows 7
        // to 21.
        EXPECT_EQ(knob.top(), styled.top() + (ticks ? 2 : 0));
    }
    Kalvane_LmHUDPopUpButton popUp;
    popUp.SetPicturesFolder(pictures.Path());
    // At 100 wide, the left cap of 6 starts 3 in and covers columns 3 to 8, so column 4 hits it
    // and column 1 stays empty. The right cap of 18 ends 9 before the edge and covers columns 73
    // to 90, so column 80 hits it and column 95 stays empty.
    popUp.resize(100, 20);
    popUp.addItem("Caucasian");
    const QImage drawn = RenderedAlone(popUp);
    EXPECT_EQ(drawn.pixel(4, 10), pictures.Colour("HUDPopUpLeftN"));
    EXPECT_EQ(qAlpha(drawn.pixel(1, 10)), 0) << "the cap stands half its width inside the edge";
    // Row 19 is the last one. The picture is as high as the control, so lifting it by a point
    // would leave this row empty.
    EXPECT_EQ(drawn.pixel(80, 19), pictures.Colour("HUDPopUpRightN")) << "not lifted";
    EXPECT_EQ(qAlpha(drawn.pixel(95, 10)), 0);
}

TEST(HUDControls, InterfaceFilesNameTheHUDClasses)
{
    QtTestApp();
    KVSkinnedUiLoader loader;
    for (const char* name : {"Kalvane_LmHUDButton", "Kalvane_LmHUDPopUpButton", "Kalvane_LmHUDSlider"}) {
        // The widget is made without a parent, so the test owns it and has to delete it.
        std::unique_ptr<QWidget> made(loader.createWidget(name, nullptr, "made"));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->objectName(), "made");
    }
    std::unique_ptr<QWidget> button(loader.createWidget("Kalvane_LmHUDButton", nullptr, "b"));
    // A non-null widget with the right object name could still be a plain Qt button, so the cast
    // checks the real class.
    EXPECT_NE(dynamic_cast<Kalvane_LmHUDButton*>(button.get()), nullptr);
}

// The family with its generated pictures on a panel (the screenshot).
TEST(HUDControls, TheFamilyOnAPanel)
{
    QtTestApp();
    Kalvane_LmHUDWindow panel;
    panel.setWindowTitle("Step");
    panel.resize(220, 130);
    // The controls are children of the panel, which deletes them when it goes out of scope.
    auto* push = new Kalvane_LmHUDButton(&panel);
    push->setText("Sample");
    push->setGeometry(10, 10, 90, 20);
    auto* check = new Kalvane_LmHUDButton(&panel);
    check->setText("Show skin");
    // No type is set on this button, so being checkable is enough to make it a check box. The
    // radio button below needs its type as well.
    check->setCheckable(true);
    check->setChecked(true);
    check->setGeometry(110, 10, 100, 20);
    auto* radio = new Kalvane_LmHUDButton(&panel);
    radio->setText("Warm");
    radio->setCheckable(true);
    radio->SetButtonType(Kalvane_LmHUDButton::kRadioButtonType);
    radio->setGeometry(110, 36, 100, 20);
    auto* popUp = new Kalvane_LmHUDPopUpButton(&panel);
    popUp->addItem("Caucasian");
    popUp->setGeometry(10, 36, 90, 20);
    auto* slider = new Kalvane_LmHUDSlider(&panel);
    slider->setGeometry(10, 66, 200, 24);
    slider->setValue(60);
    auto* ticked = new Kalvane_LmHUDSlider(&panel);
    ticked->setTickPosition(QSlider::TicksBelow);
    ticked->setGeometry(10, 96, 200, 28);
    ticked->setValue(30);
    for (auto* button : {push, check, radio})
        button->SetPicturesFolder(KV_FILTER_RESOURCES);
    popUp->SetPicturesFolder(KV_FILTER_RESOURCES);
    slider->SetPicturesFolder(KV_FILTER_RESOURCES);
    ticked->SetPicturesFolder(KV_FILTER_RESOURCES);
    // The panel gets its close button picture before it is shown, so the picture is there when the
    // screenshot is taken.
    panel.AwakeFromUi(QImage(KV_FILTER_RESOURCES "/HUDCloseButton.png"));
    panel.show();
    // show() only asks for the window. The screenshot and the size check wait until it is really
    // on the display.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    SaveWindowArtefact(panel, "HUDControls");
    // The panel asked for 220 by 130 and ends up 2 wider and 19 higher, so the size given to
    // resize() is not its final one.
    EXPECT_EQ(panel.size(), QSize(222, 149));
}

} // namespace
