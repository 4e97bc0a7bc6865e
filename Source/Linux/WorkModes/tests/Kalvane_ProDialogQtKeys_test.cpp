// The full-control window with the real controller, played with the
// keyboard and read from the screen: Return in a value field and elsewhere,
// what a value field takes, the readouts with the preview off, the chosen
// tool on the toolbar and where the colour readout opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <string>
#include <vector>

#include "KVDropperDialogController.h"
#include "KVPreferences.h"
#include "KVProWindowActions.h"
#include "WindowArtefacts.h"
#include "ZVWTextField.h"
#include "support/ProWindowRun.h"
#include "support/WhatAUserSees.h"

namespace {

// The window active, as under the user's hand: its shortcuts act.
void Activate(Kalvane_ProDialogQt& window)
{
    window.Window()->activateWindow();
    // The assertion returns from this helper alone. The caller's remaining steps still run, with
    // the failure on record.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Window()));
}

// Types into a value field as a user does: the field chosen, its text
// selected, then the keys.
void TypeInto(QLineEdit& field, const char* keys)
{
    field.setFocus(Qt::MouseFocusReason);
    // The selection makes the keys replace the old text instead of adding to it. With empty keys
    // the text is left selected, which the paste and erase steps below rely on.
    field.selectAll();
    QTest::keyClicks(&field, keys);
}

// The picture's size is written here and again in each Run call of these tests; change them
// together.
const auto kLandscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, 1200, 800); };

TEST_F(ProWindowAsAUser, ReturnInAValueFieldEntersTheValueAndReturnElsewhereApplies)
{
    bool openAfterReturn = false;
    int brightness = 0;
    // A count that cannot occur, so the check for 0 fails if the script never gets as far as
    // setting it.
    int writesAfterReturn = -1;
    const int result = Run(1200, 800, kLandscape, [&](Kalvane_ProDialogQt& window) {
        Activate(window);
        auto& field = OutletOf<QLineEdit>(window, "ToneBrightnessTextBox");
        TypeInto(field, "25");
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::qWait(300);
        // These values are taken between the two Returns. After the run they could no longer tell
        // which Return entered the number and which one applied it.
        openAfterReturn = window.Window()->isVisible();
        brightness = model->mCurrentPreviewData.mToneData.mBrightness;
        writesAfterReturn = writes;
        SaveWindowArtefact(*window.Window(), "entered");
        // If the first Return closed the window there is nothing left to press; the checks after
        // the run report it.
        if (!openAfterReturn)
            return;
        // The window's own Return, with the focus on no field.
        OutletOf(window, "PreviewView").setFocus(Qt::MouseFocusReason);
        // The key goes to whatever holds the focus, as a real key press would, and not straight to
        // the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(300);
        // If Return did not apply, Cancel ends the modal run, so the test fails on its result
        // instead of hanging.
        if (window.Window()->isVisible())
            Click(window, "CancelButton");
    });
    EXPECT_TRUE(openAfterReturn) << "Return in the field leaves the window open";
    EXPECT_EQ(brightness, 25) << "the typed value is entered";
    EXPECT_EQ(writesAfterReturn, 0) << "nothing applied yet";
    EXPECT_EQ(result, 1) << "Return elsewhere applies";
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(model->mCurrentPreviewData.mToneData.mBrightness, 25);
}

// What a field shows and holds after a user's edit.
struct FieldStep {
    const char* name;
    const char* keys;  // typed over the selected text; null: the edit below
    bool paste;        // the clipboard's "abc" pasted over the text instead
    bool erase;        // the text erased instead
    const char* shown; // the field's text before Return
    int brightness;    // after Return
    bool undoStep;     // whether Return records an undo step
};

TEST_F(ProWindowAsAUser, AValueFieldTakesNumbersOnlyAndANonNumberChangesNothing)
{
    // The steps share one field and run in order, each starting from the value the last one left.
    // "1a" enters 1, and the next four must leave that 1 alone, with no undo step. A minus can be
    // typed because a negative number starts with it, but alone it is no number, so Return brings
    // back 1. The last step moves the value from 1 to -12.
    const FieldStep steps[] = {
        {"a number with a letter", "1a", false, false, "1", 1, true},
        {"a letter alone", "x", false, false, "1", 1, false},
        {"a pasted word", nullptr, true, false, "1", 1, false},
        {"an erased field", nullptr, false, true, "", 1, false},
        {"a minus alone", "-", false, false, "-", 1, false},
        {"a negative number", "-12", false, false, "-12", -12, true},
    };
    // The steps are recorded during the run and judged after it. An assertion failing inside the
    // script would leave it before the Cancel click, with the dialog still open.
    struct Seen {
        QString shown, after;
        int brightness = 0;
        size_t undoSteps = 0;
    };
    std::vector<Seen> seen;
    std::vector<std::string> takingLetters;
    int fieldsTried = 0;
    Run(1200, 800, kLandscape, [&](Kalvane_ProDialogQt& window) {
        Activate(window);
        auto& field = OutletOf<QLineEdit>(window, "ToneBrightnessTextBox");
        for (const FieldStep& step : steps) {
            // The undo count grows over the whole run, so each step is measured by the difference
            // from here.
            const size_t undoBefore = model->undoCount();
            if (step.keys != nullptr) {
                TypeInto(field, step.keys);
            } else if (step.paste) {
                QApplication::clipboard()->setText("abc");
                TypeInto(field, "");
                // The old text is selected at this point, so an accepted paste would replace the
                // "1" with "abc"; a refused one leaves the "1" standing.
                QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
            } else {
                TypeInto(field, "");
                QTest::keyClick(&field, Qt::Key_Backspace);
            }
            Seen now;
            // Read before Return, because Return puts the held value back: an erased field shows
            // "" here and "1" afterwards.
            now.shown = field.text();
            QTest::keyClick(&field, Qt::Key_Return);
            QTest::qWait(100);
            now.after = field.text();
            now.brightness = model->mCurrentPreviewData.mToneData.mBrightness;
            now.undoSteps = model->undoCount() - undoBefore;
            seen.push_back(now);
        }
        SaveWindowArtefact(*window.Window());
        // Every value field of the window refuses a letter.
        for (const KVProWindowAction& action : KVProWindowActions()) {
            // The cast gives null for an outlet that is not a value field, such as a button or a
            // slider, and the loop passes over it.
            auto* valueField = qobject_cast<ZVWTextField*>(window.Outlet(action.outlet));
            if (valueField == nullptr)
                continue;
            const bool wasEnabled = valueField->isEnabled();
            // A disabled field takes no keys and would seem to refuse the letter without being
            // tested. Its own state is put back below.
            valueField->setEnabled(true);
            const QString before = valueField->text();
            valueField->setFocus(Qt::MouseFocusReason);
            // With the text selected, an accepted "q" would replace the whole of it, so comparing
            // with the text before shows whether the letter got in.
            valueField->selectAll();
            QTest::keyClicks(valueField, "q");
            if (valueField->text() != before)
                takingLetters.push_back(action.outlet);
            valueField->setText(before);
            valueField->setEnabled(wasEnabled);
            ++fieldsTried;
        }
        OutletOf(window, "PreviewView").setFocus(Qt::MouseFocusReason);
        Click(window, "CancelButton");
    });
    // The loop below uses one index for both lists, so their lengths must agree; a script that
    // stopped early fails here.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(seen[i].shown, steps[i].shown);
        EXPECT_EQ(seen[i].brightness, steps[i].brightness);
        EXPECT_EQ(seen[i].after, QString::number(steps[i].brightness)) << "the field shows the value held";
        EXPECT_EQ(seen[i].undoSteps, steps[i].undoStep ? 1u : 0u);
    }
    // Guards against an empty success: if the casts found no fields, no letter would have been
    // taken either.
    EXPECT_GE(fieldsTried, 20);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(takingLetters.empty()) << takingLetters.front();
}

TEST_F(ProWindowAsAUser, WithThePreviewOffTheAfterReadoutsShowTheUnprocessedPhoto)
{
    // The order matters: the checks below split the list in the middle, the first three being the
    // photo before and the last three the photo after.
    constexpr const char* kReadouts[] = {"NavViewInfoBeforeRed", "NavViewInfoBeforeGreen", "NavViewInfoBeforeBlue",
                                         "NavViewInfoAfterRed",  "NavViewInfoAfterGreen",  "NavViewInfoAfterBlue"};
    QStringList on, off, onAgain;
    Run(1200, 800, kLandscape, [&](Kalvane_ProDialogQt& window) {
        Activate(window);
        const auto readouts = [&] {
            QStringList shown;
            for (const char* readout : kReadouts)
                shown << OutletOf<QLineEdit>(window, readout).text();
            return shown;
        };
        QWidget& preview = OutletOf(window, "PreviewView");
        const QPoint over(preview.width() / 3, preview.height() / 2);
        // The real pointer is moved and the widget is sent a move event as well, so code that asks
        // for the cursor's position and code that waits for the event see the same point.
        QCursor::setPos(preview.mapToGlobal(over));
        QTest::mouseMove(&preview, over);
        auto& slider = OutletOf<QSlider>(window, "ToneBrightnessSlider");
        // A clear change of brightness, without which before and after could read the same even
        // with the preview on.
        slider.setValue(slider.value() + 40);
        QTest::qWait(600);
        on = readouts();
        // The same keys switch the preview off here and on again below. The pointer stays where it
        // is, so the three samples are of one spot and the readouts have to follow the switch
        // without a mouse move.
        QTest::keyClick(window.Window(), Qt::Key_Y, Qt::ControlModifier);
        QTest::qWait(600);
        off = readouts();
        SaveWindowArtefact(*window.Window(), "previewOff");
        QTest::keyClick(window.Window(), Qt::Key_Y, Qt::ControlModifier);
        QTest::qWait(600);
        onAgain = readouts();
        Click(window, "CancelButton");
    });
    ASSERT_EQ(on.size(), 6);
    // Six empty readouts would satisfy the two comparisons for the preview off, so an empty one
    // has to be caught first.
    EXPECT_FALSE(on[0].isEmpty()) << "the pointer is over the photo";
    EXPECT_NE(on.mid(3), on.mid(0, 3)) << "with the preview on, after is processed";
    EXPECT_EQ(off.mid(0, 3), on.mid(0, 3));
    EXPECT_EQ(off.mid(3), off.mid(0, 3)) << "with the preview off, after is the unprocessed photo";
    EXPECT_EQ(onAgain, on);
}

TEST_F(ProWindowAsAUser, TheToolbarShowsTheChosenTool)
{
    constexpr const char* kTools[] = {"ZoomModeButton", "PanModeButton", "SelectModeButton"};
    // The grey of each tool's face (left of its title) with each chosen.
    std::vector<std::vector<int>> greys;
    Run(1200, 800, kLandscape, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        // Pan comes first and last, so its face is looked at again after the other two tools have
        // been chosen.
        for (const char* chosen : {"PanModeButton", "SelectModeButton", "ZoomModeButton", "PanModeButton"}) {
            Click(window, chosen);
            QTest::qWait(200);
            const QImage shot = shown.grab().toImage();
            SaveWindowArtefact(shot, chosen);
            std::vector<int> faces;
            for (const char* tool : kTools) {
                QWidget& button = OutletOf(window, tool);
                const QPoint face = button.mapTo(&shown, QPoint(4, button.height() / 2));
                // The picture is in device pixels while the point is in the window's units: at a
                // ratio of 2, (50, 20) is read at (100, 40).
                faces.push_back(qGray(shot.pixel(face * shot.devicePixelRatio())));
            }
            greys.push_back(faces);
        }
        Click(window, "CancelButton");
    });
    // For each click above, the index in kTools of the tool clicked: Pan is 1, Select 2, Zoom 0,
    // then Pan again. Keep it in step with the list in the loop.
    const int chosenOf[] = {1, 2, 0, 1};
    ASSERT_EQ(greys.size(), std::size(chosenOf));
    for (size_t run = 0; run < greys.size(); ++run) {
        SCOPED_TRACE(kTools[chosenOf[run]]);
        for (size_t tool = 0; tool < std::size(kTools); ++tool) {
            if (static_cast<int>(tool) != chosenOf[run]) {
                // The chosen face must be lighter than each of the others by 20 or more: if it
                // reads 120, the others may be 100 at most.
                EXPECT_GE(greys[run][chosenOf[run]], greys[run][tool] + 20) << kTools[tool] << " looks as chosen";
            }
        }
    }
}

// The window's controls: whatever the user clicks, drags or types in.
std::vector<QWidget*> ControlsOf(QWidget& window)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // The navigator is found by its object name, as it need not be of any of the classes
        // tested before it.
        const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QAbstractSlider*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QComboBox*>(widget) != nullptr ||
                             qobject_cast<QAbstractItemView*>(widget) != nullptr || widget->objectName() == "NavView";
        // Not the parts of another window (the readout's own).
        if (control && widget->window() == &window && widget->isVisibleTo(&window) && !widget->size().isEmpty())
            controls.push_back(widget);
    }
    return controls;
}

// Screen coordinates are needed because the readout is a window of its own, and positions inside
// two windows cannot be compared.
QRect OnScreen(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

struct ReadoutPlace {
    const char* name;
    int fromRight; // a place kept from an earlier run, from the screen's right edge
    int fromTop;   // none when 0
};

// On its first showing (the window then covers the screen), the readout
// lies where it covers none of the window's controls: over the photo. A
// place kept from an earlier run that covers controls is given up.
TEST_F(ProWindowAsAUser, TheReadoutCoversNoControlOfTheWindow)
{
    // The first run has to stay first: the later cases store a place, which could still be there
    // for a case that follows.
    const ReadoutPlace places[] = {{"a first run", 0, 0},
                                   {"kept over the pane buttons and the navigator", 220, 30},
                                   {"kept over the toolbar", 640, 10}};
    for (const ReadoutPlace& place : places) {
        SCOPED_TRACE(place.name);
        if (place.fromTop != 0) {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            KVPreferences preferences;
            // The left and top edges come first in the stored text. On a screen 1920 wide starting
            // at 0, right() is 1919, so 220 and 30 give "1699 30 146 166".
            const std::string frame = std::to_string(screen.right() - place.fromRight) + " " +
                                      std::to_string(screen.top() + place.fromTop) + " 146 166";
            ASSERT_EQ(preferences.putString(KVPreferences::kDropperFrame, frame), 0);
            ASSERT_EQ(preferences.synchronize(), 0);
        }
        std::vector<std::string> covered;
        bool shown = false;
        int controls = 0;
        Run(1200, 800, kLandscape, [&](Kalvane_ProDialogQt& window) {
            Click(window, "ColorModeButton");
            Click(window, "ColorDropperButton");
            QWidget& preview = OutletOf(window, "PreviewView");
            const QPoint at(preview.width() / 4, preview.height() / 2);
            QTest::mouseMove(&preview, at);
            QTest::qWait(300);
            KVDropperDialogController* readout = window.ColorReadout();
            shown = readout != nullptr && readout->IsVisible();
            if (shown) {
                // The frame's geometry takes in the title bar and borders a window manager adds,
                // so a control hidden under those counts as covered too.
                const QRect panel = readout->Panel()->frameGeometry();
                for (QWidget* control : ControlsOf(*window.Window())) {
                    ++controls;
                    if (OnScreen(*control).intersects(panel))
                        covered.push_back(control->objectName().toStdString());
                }
                // Window 0 is the whole screen, so the picture holds the readout together with the
                // window below it.
                SaveWindowArtefact(window.Window()->screen()->grabWindow(0).toImage(),
                                   QString::number(place.fromRight));
            }
            Click(window, "CancelButton");
        });
        ASSERT_TRUE(shown);
        // With no controls found, nothing could be covered; this count keeps such a run from
        // passing.
        EXPECT_GE(controls, 30);
        EXPECT_TRUE(covered.empty()) << "covers " << covered.front();
    }
}

} // namespace
