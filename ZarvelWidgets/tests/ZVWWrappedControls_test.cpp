// The foundation's control wrappers drive the framework's own slider and
// text field: the slider through the face it implements, the field as the
// line edit it is.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <utility>

#include "ZVWSlider.h"
#include "ZVWTestApp.h"
#include "ZVWTextField.h"
#include "ZarvelLabelWrapper.h"
#include "ZarvelSliderWrapper.h"
#include "ZarvelTextFieldWrapper.h"

TEST(ZVWWrappedControls, TheSliderWrapperRoundsTheValueAndTruncatesTheMinimum)
{
    ZVWTestApp();
    ZVWSlider control;
    ZarvelSliderWrapper slider;
    slider.Init(&control);
    // Created before the maximum is set, because a spy records only signals sent after it exists.
    const QSignalSpy maxima(&control, &ZVWSlider::maxValueChanged);
    slider.Max(200);
    EXPECT_EQ(slider.Max(), 200u);
    EXPECT_EQ(control.maximum(), 200);
    EXPECT_EQ(maxima.count(), 1); // a paired value field follows the range

    // Halves round up, so 49.5 reads as 50 and 49.4 as 49. 250.0 lies above the maximum and reads
    // as 200.
    const struct {
        double value;
        unsigned long read;
    } cases[] = {{49.5, 50}, {49.4, 49}, {0.0, 0}, {199.6, 200}, {250.0, 200}};
    for (const auto& c : cases) {
        control.SetFloatValue(c.value);
        EXPECT_EQ(slider.Value(), c.read) << c.value;
    }
    control.SetMinValue(0.9);
    // The minimum is cut, not rounded: 0.9 reads as 0, where the rounding used for the value would
    // give 1.
    EXPECT_EQ(slider.Min(), 0u);
    slider.Value(150);
    EXPECT_EQ(control.value(), 150);
    control.setValue(120); // the knob moved another way
    // The wrapper reads the control again instead of returning the 150 it set.
    EXPECT_EQ(slider.Value(), 120u);

    slider.Enable(false);
    EXPECT_FALSE(control.isEnabled());
    EXPECT_FALSE(slider.IsEnabled());
    slider.SetHidden(true);
    // isHidden() tells an explicit hide apart; isVisible() would be false anyway, as the control
    // was never shown.
    EXPECT_TRUE(control.isHidden());
    EXPECT_TRUE(slider.IsHidden());
}

TEST(ZVWWrappedControls, TheTextWrappersDriveTheFrameworksField)
{
    ZVWTestApp();
    ZVWTextField valueField;
    ZarvelTextFieldWrapper field;
    field.Init(&valueField);
    // Both numbers are exact in a float, so the text has no stray digits, and a whole number
    // appears without a decimal point. Read as an integer, 7.25 gives 7.
    for (const auto& [value, text] : {std::pair{7.0f, "7"}, std::pair{7.25f, "7.25"}}) {
        field.FloatValue(value);
        EXPECT_EQ(valueField.text().toStdString(), text);
        EXPECT_EQ(field.IntValue(), 7);
    }
    field.Enable(false);
    EXPECT_FALSE(field.IsEnabled());
    EXPECT_FALSE(valueField.DrawsShadow()); // the framework's own disabled look

    ZVWTextField caption;
    ZarvelLabelWrapper label;
    label.Init(&caption);
    // The accented letter takes two bytes in UTF-8. It comes back unchanged only if the text is
    // converted as UTF-8 in both directions.
    label.StringValue("Luminosité");
    EXPECT_EQ(caption.text().toStdString(), "Luminosité");
    EXPECT_EQ(label.StringValue(), "Luminosité");
    label.IntValue(-12);
    EXPECT_EQ(caption.text().toStdString(), "-12");
    label.Enabled(false);
    EXPECT_FALSE(caption.isEnabled());
    label.ClearValue();
    EXPECT_TRUE(caption.text().isEmpty());
}
