/*
 * Tests the slider, the text field and the formatter that decides what may be typed into the
 * field. A slider reports its range by signals, which a paired field takes as its own limits. The
 * formatter judges twice: AcceptsKey looks at a single key press, IsPartialStringValid at the
 * whole proposed text. Refused keys go to a responder widget, played here by KeyRecorder.
 * Formatter tests set the C locale, so results don't depend on the machine's number format, and
 * tests that type into a field wait for its window first.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "WindowArtefacts.h"
#include "ZVWSkin.h"
#include "ZVWSlider.h"
#include "ZVWTestApp.h"
#include "ZVWTextField.h"

namespace {

// Records the keys a responder is handed.
class KeyRecorder : public QWidget {
public:
    QString typed;

protected:
    // Text is appended in the order the keys arrive, so a test can compare the whole run of
    // refused keys at once.
    void keyPressEvent(QKeyEvent* event) override { typed += event->text(); }
};

int Brightest(const QImage& image)
{
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}

} // namespace

TEST(ZVWSlider, PairedFieldFollowsTheRangeInWholeNumbersTowardZero)
{
    ZVWTestApp();
    ZVWSlider slider;
    ZVWTextField field;
    // Connected before the range is set, because the field hears of changes only through these
    // signals.
    QObject::connect(&slider, &ZVWSlider::minValueChanged, &field, &ZVWTextField::ControlMinValueChanged);
    QObject::connect(&slider, &ZVWSlider::maxValueChanged, &field, &ZVWTextField::ControlMaxValueChanged);
    slider.SetMaxValue(150.7);
    slider.SetMinValue(-0.5);
    // The fraction is cut off, not floored: 150.7 gives 150, -0.5 gives 0 and -20.9 gives -20,
    // where flooring would give -1 and -21 for the negative ones.
    EXPECT_EQ(field.Maximum(), 150);
    EXPECT_EQ(field.Minimum(), 0);
    slider.SetMinValue(-20.9);
    EXPECT_EQ(field.Minimum(), -20);
    EXPECT_EQ(slider.maximum(), 150);
}

TEST(ZVWSlider, KnobImageStaysInsideTheControl)
{
    const QSizeF knob(13, 13);
    // The image is centred on the platform's knob and then held within 0 and width - 13. Centre -4
    // would put its left edge at -10.5, so it becomes 0; centre 200 would give 193.5, so it
    // becomes 200 - 13 = 187.
    EXPECT_EQ(ZVWSliderLook::KnobRect(QRectF(-9, 0, 10, 20), knob, 200).x(), 0) << "a platform position at -3";
    EXPECT_EQ(ZVWSliderLook::KnobRect(QRectF(195, 0, 10, 20), knob, 200).x(), 187);
    // No limit applies here: x = 55 - 6.5 = 48.5 and y = (21 - 13) / 2 = 4.
    const QRectF centred = ZVWSliderLook::KnobRect(QRectF(50, 0, 10, 21), knob, 200);
    EXPECT_EQ(centred, QRectF(48.5, 4, 13, 13));
}

TEST(ZVWSlider, DarkAndDisabledVariantsPickTheirImages)
{
    ZVWTestApp();
    ZVWSliderLook look;
    look.LoadImages();
    // Stops the test if the skins did not load. Qt treats two null images as equal, so the
    // comparisons below could otherwise pass without any image.
    ASSERT_TRUE(look.HasImages()) << "skins missing from " << ZVWSkin::ResourcesPath().toStdString();
    look.SetDarkVariant(true);
    const auto darkSlot = look.SlotImages(ZVWSliderLook::Fill, true);
    // The size is asserted because the next lines index both entries. Their order is the drawing
    // order, light first and dark on top.
    ASSERT_EQ(darkSlot.size(), 2u) << "the dark slot drawn over the light one";
    EXPECT_EQ(darkSlot[0], ZVWSkin::Image("LightSliderSlotFill"));
    EXPECT_EQ(darkSlot[1], ZVWSkin::Image("DarkSliderSlotFill"));
    EXPECT_EQ(look.KnobImage(true), ZVWSkin::Image("DarkSliderThumb")) << "the dark knob alone";
    // The dark variant is still switched on, so this also shows that the disabled images take
    // precedence over it.
    EXPECT_EQ(look.SlotImages(ZVWSliderLook::LeftCap, false),
              std::vector<QImage>{ZVWSkin::Image("DisabledSliderSlotLeftCap")});
    EXPECT_EQ(look.KnobImage(false), ZVWSkin::Image("DisabledSliderThumb"));
}

TEST(ZVWSlider, DragMovesTheValueAndTheKnobNeverLeavesTheControl)
{
    ZVWTestApp();
    ZVWSlider slider;
    slider.LoadSkin(true);
    ASSERT_TRUE(ZVWShown(slider, QSize(200, 22)));
    // The press lands on the knob itself, so what follows is a drag. The pointer then goes to x =
    // 400, twice the control's width, which must give the maximum and leave the knob inside.
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.KnobRect().center().toPoint());
    QTest::mouseMove(&slider, QPoint(400, 11));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(400, 11));
    EXPECT_EQ(slider.value(), slider.maximum());
    EXPECT_LE(slider.KnobRect().right(), 200);
    SaveWindowArtefact(slider);
}

// The formatter's key table: what passes and what goes to the responder.
TEST(ZVWNumbersOnlyFormatter, KeyTable)
{
    ZVWNumbersOnlyFormatter formatter;
    formatter.SetLocale(QLocale::c());
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool allowsNegative;
        bool accepted;
    };
    // The minus key appears twice because only the negative setting decides it. Of the Ctrl keys
    // listed, V and Z pass while X is refused; Backspace and Left pass as editing keys.
    const Case cases[] = {
        {Qt::Key_5, {}, "5", false, true},
        {Qt::Key_A, {}, "a", false, false},
        {Qt::Key_Minus, {}, "-", false, false},
        {Qt::Key_Minus, {}, "-", true, true},
        {Qt::Key_Period, {}, ".", false, true},
        {Qt::Key_Comma, {}, ",", false, true},
        {Qt::Key_V, Qt::ControlModifier, "\x16", false, true},
        {Qt::Key_Z, Qt::ControlModifier, "\x1a", false, true},
        {Qt::Key_X, Qt::ControlModifier, "\x18", false, false},
        {Qt::Key_Backspace, {}, "\b", false, true},
        {Qt::Key_Left, {}, "", false, true},
        // A key whose low byte is that of "v" is no "v".
        {Qt::Key_V + 0x100, Qt::ControlModifier, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.allowsNegative ? " negative allowed" : ""));
        // Set for each row, so that no row inherits the setting of the one before.
        formatter.SetAllowsNegative(c.allowsNegative);
        EXPECT_EQ(formatter.AcceptsKey(c.key, c.modifiers, c.text), c.accepted);
    }
}

TEST(ZVWNumbersOnlyFormatter, NumberCheckOfProposedTexts)
{
    ZVWNumbersOnlyFormatter formatter;
    formatter.SetLocale(QLocale::c());
    QString replacement;
    EXPECT_TRUE(formatter.IsPartialStringValid("", &replacement));
    EXPECT_TRUE(formatter.IsPartialStringValid("125", &replacement));
    EXPECT_FALSE(formatter.IsPartialStringValid("12a", &replacement));
    EXPECT_TRUE(replacement.isEmpty());
    // A period passes as a key but not as the end of the text. The refusal offers the text without
    // it, "12", whereas "12a" above leaves the replacement empty.
    EXPECT_FALSE(formatter.IsPartialStringValid("12.", &replacement));
    EXPECT_EQ(replacement, "12");
    EXPECT_FALSE(formatter.IsPartialStringValid("-", &replacement));
    EXPECT_FALSE(formatter.IsPartialStringValid("-4", &replacement));
    formatter.SetAllowsNegative(true);
    // A lone minus is no number yet, but it has to pass once negatives are allowed, or "-4" could
    // not be typed one key at a time. A minus after a digit stays refused.
    EXPECT_TRUE(formatter.IsPartialStringValid("-", &replacement));
    EXPECT_TRUE(formatter.IsPartialStringValid("-4", &replacement));
    EXPECT_FALSE(formatter.IsPartialStringValid("4-", &replacement));
}

TEST(ZVWTextField, RefusedKeysGoToTheResponderAndNegativeNumbersCanBeTyped)
{
    ZVWTestApp();
    // The responder and the formatter are declared before the field, so they outlive it; the field
    // and the formatter are handed plain pointers to them.
    KeyRecorder responder;
    ZVWNumbersOnlyFormatter formatter;
    formatter.SetLocale(QLocale::c());
    formatter.SetKeyResponder(&responder);
    ZVWTextField field;
    field.SetFormatter(&formatter);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    QTest::keyClicks(&field, "12a3");
    EXPECT_EQ(field.text(), "123");
    EXPECT_EQ(responder.typed, "a");
    field.clear();
    QTest::keyClicks(&field, "-7");
    // The refused minus does not stop the typing: the 7 after it is still entered.
    EXPECT_EQ(field.text(), "7") << "no minus while the minimum is not negative";
    formatter.SetAllowsNegative(true);
    field.clear();
    QTest::keyClicks(&field, "-7");
    EXPECT_EQ(field.text(), "-7");
}

TEST(ZVWTextField, KeysThatChangeNoTextAreNeverRefusedAndTheMinusFollowsTheMinimum)
{
    ZVWTestApp();
    KeyRecorder responder;
    ZVWNumbersOnlyFormatter formatter;
    formatter.SetLocale(QLocale::c());
    formatter.SetKeyResponder(&responder);
    ZVWTextField field;
    field.SetFormatter(&formatter);
    field.show();
    field.activateWindow();
    // Waits for the window to be active, not merely visible, since keyboard focus and the
    // clipboard can depend on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    QTest::keyClicks(&field, "123");
    // Gives the clipboard a known other text, so that a "123" left there earlier can't pass for a
    // successful copy.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), "123") << "Ctrl+A selects";
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "123") << "Ctrl+C copies";
    // Drops the selection and puts the cursor after the 3, so the move by word has a distance to
    // cover.
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClick(&field, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(field.cursorPosition(), 0) << "Ctrl+Left moves by word";
    EXPECT_TRUE(responder.typed.isEmpty()) << responder.typed.toStdString();
    // A key that would change the text is still judged.
    QTest::keyClicks(&field, "x");
    EXPECT_EQ(field.text(), "123");
    EXPECT_EQ(responder.typed, "x");
    // Selects the text first; with nothing selected, a cut would change nothing even if it were
    // let through.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "123") << "cut is refused";

    // The minus follows the field's minimum, as a slider sets it.
    field.SetMinimumMaximum(-50, 50);
    field.clear();
    QTest::keyClicks(&field, "-7");
    EXPECT_EQ(field.text(), "-7");
    // This is the slot a slider's minValueChanged is connected to, called directly here. A minimum
    // of 0 takes the minus away again without the test touching the formatter's setting.
    field.ControlMinValueChanged(0.0);
    field.clear();
    QTest::keyClicks(&field, "-7");
    EXPECT_EQ(field.text(), "7");
}

TEST(ZVWTextField, ReturnReportsTheEndOfTheEditTabDoesNot)
{
    ZVWTestApp();
    QWidget window;
    auto* field = new ZVWTextField(&window);
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy withReturn(field, &ZVWTextField::editingFinishedWithReturn);
    QSignalSpy ended(field, &QLineEdit::editingFinished);
    QSignalSpy beginning(field, &ZVWTextField::textWillBeginEditing);
    // Moves the focus away first, so that giving it to the field is a real change of focus. The
    // second line edit also gives Tab somewhere to go.
    next->setFocus();
    field->setFocus();
    QTest::keyClicks(field, "42");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(withReturn.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    // Only a lower bound: the start of editing may be reported more than once.
    EXPECT_GE(beginning.count(), 1);
    QTest::keyClicks(field, "1");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(withReturn.count(), 1) << "Tab calls nothing of its own";
    EXPECT_FALSE(field->hasFocus());
}

TEST(ZVWTextField, DisabledTextIsDarkGreyWithoutShadowEnabledIsLight)
{
    ZVWTestApp();
    ZVWTextField field;
    field.resize(60, 20);
    field.setText("888");
    field.setEnabled(false);
    EXPECT_EQ(field.TextColour(), ZVWSkin::Grey(35));
    // The panel's 78 is the brightest grey allowed here, so a light shadow behind the dark text
    // would show up as a higher value.
    EXPECT_LE(Brightest(field.grab().toImage()), 78) << "only the panel and dark text";
    field.setEnabled(true);
    EXPECT_EQ(field.TextColour(), ZVWSkin::Grey(175));
    // Below the text's own 175, to leave room for antialiased glyphs that don't reach full colour.
    EXPECT_GE(Brightest(field.grab().toImage()), 150);
}

TEST(ZVWTextField, EditFieldIsHiddenUntilEditingStartsAndFollowsTheValue)
{
    ZVWTestApp();
    QWidget window;
    auto* field = new ZVWTextField(&window);
    auto* edit = new QLineEdit(&window);
    field->SetEditField(edit);
    window.show();
    // Checked after the window is shown; before that, a child is invisible whether or not it was
    // hidden on purpose.
    EXPECT_FALSE(edit->isVisible());
    field->SetIntValue(5);
    // A value set before editing starts is not passed on to the edit field; after StartEditing
    // both fields change together.
    EXPECT_TRUE(edit->text().isEmpty());
    field->StartEditing();
    EXPECT_TRUE(edit->isVisible());
    field->SetIntValue(9);
    EXPECT_EQ(edit->text(), "9");
    EXPECT_EQ(field->text(), "9");
}

TEST(ZVWTextField, ResizeToWidthKeepsTheWidthAndFitsTheWrappedText)
{
    ZVWTestApp();
    ZVWTextField field;
    field.setGeometry(5, 7, 60, 40);
    field.setText("1");
    field.ResizeToWidth();
    const int oneLine = field.height();
    EXPECT_EQ(field.geometry().topLeft(), QPoint(5, 7));
    EXPECT_EQ(field.width(), 60);
    // The earlier height of 40 is replaced by exactly one line of the font, with no margin added.
    EXPECT_EQ(oneLine, field.fontMetrics().height());
    field.setText("many words that wrap onto several lines");
    field.ResizeToWidth();
    // Only a lower bound, since where the text wraps at a width of 60 depends on the font.
    EXPECT_GE(field.height(), 3 * oneLine);
    EXPECT_EQ(field.width(), 60);
}
