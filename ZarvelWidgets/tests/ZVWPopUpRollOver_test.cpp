/*
 * Drives the pop-up button and the roll-over button with synthetic mouse events and checks arrow
 * geometry, the greys of grabbed pixels, signals and button state. Tests that press or grab a
 * button first show it through ZVWShown, which gives it a fixed size, so the click and sample
 * positions hold. The menu delay is measured on a ManualClock handed to the button: the test moves
 * the time, then runs the event loop briefly so that the button can act on it. Look() reaches the
 * drawing state behind a button, which some tests set or query directly.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "WindowArtefacts.h"
#include "ZVWPopUpButton.h"
#include "ZVWRollOverButton.h"
#include "ZVWSkin.h"
#include "ZVWTestApp.h"

namespace {

// A clock the test moves by hand.
struct ManualClock {
    // In seconds. The starting value has no meaning of its own, as the tests only add to it.
    double now = 100.0;
    ZVWRollOverButton::Clock Function()
    {
        // The function reads this object through its pointer, so the clock must stay in place and
        // outlive the button that holds the function. The menu test declares the clock first for
        // that reason.
        return [this] { return now; };
    }
};

int GreyAt(QWidget& widget, int x, int y)
{
    // grab() renders the widget anew, so a look flag changed just before shows up without waiting
    // for a repaint.
    return qGray(widget.grab().toImage().pixel(x, y));
}

} // namespace

TEST(ZVWPopUpButton, ArrowPlacementInWideNarrowAndLowFrames)
{
    const QSizeF arrow(7, 5);
    // The arrow sits 10 points in from the right edge and is centred vertically: x = 100 - 10 - 7
    // = 83, y = (21 - 5) / 2 = 8. A width of 12 is less than 7 + 10, so the margin is dropped: x =
    // 12 - 7 = 5.
    EXPECT_EQ(ZVWPopUpButton::ArrowRect(QRectF(0, 0, 100, 21), arrow), QRectF(83, 8, 7, 5));
    EXPECT_EQ(ZVWPopUpButton::ArrowRect(QRectF(0, 0, 12, 21), arrow), QRectF(5, 8, 7, 5))
        << "narrower than the arrow plus 10: on the right edge";
    EXPECT_EQ(ZVWPopUpButton::ArrowRect(QRectF(0, 2, 100, 4), arrow), QRectF(83, 2, 7, 4))
        << "lower than the arrow: squeezed to the frame";
}

TEST(ZVWPopUpButton, DrawsTitleAndArrowInTheDarkLookAndOpensPlainItems)
{
    ZVWTestApp();
    QWidget panel;
    // Without this the panel would not paint its palette's window colour behind the buttons.
    panel.setAutoFillBackground(true);
    QPalette grey = panel.palette();
    grey.setColor(QPalette::Window, ZVWSkin::Grey(78));
    panel.setPalette(grey);
    auto* popUp = new ZVWPopUpButton(&panel);
    popUp->addItems({"Skin tones", "Portraits"});
    popUp->setGeometry(10, 10, 140, 21);
    auto* disabled = new ZVWPopUpButton(&panel);
    disabled->addItems({"Disabled"});
    disabled->setEnabled(false);
    disabled->setGeometry(10, 40, 140, 21);
    ASSERT_TRUE(ZVWShown(panel, QSize(160, 70)));
    const QImage shown = popUp->grab().toImage();
    // Both the grab and this rectangle start at the button's own corner, not the panel's. For 140
    // by 21 the arrow lies at (123, 8), and the loops cover columns 123 to 129 and rows 8 to 12.
    const QRectF arrow = ZVWPopUpButton::ArrowRect(popUp->rect(), QSizeF(7, 5));
    int brightest = 0;
    for (int y = int(arrow.top()); y < int(arrow.bottom()); ++y)
        for (int x = int(arrow.left()); x < int(arrow.right()); ++x)
            brightest = std::max(brightest, qGray(shown.pixel(x, y)));
    EXPECT_GT(brightest, 150) << "the light arrow";
    SaveWindowArtefact(panel);
    popUp->setCurrentIndex(1);
    EXPECT_EQ(popUp->currentText(), "Portraits");
    EXPECT_EQ(popUp->itemText(0), "Skin tones") << "items keep their plain titles";
}

TEST(ZVWRollOverButton, LooksByState)
{
    ZVWTestApp();
    ZVWRollOverButton button;
    button.setText("Full control");
    ASSERT_TRUE(ZVWShown(button, QSize(120, 24)));
    EXPECT_EQ(GreyAt(button, 8, 12), 47) << "the normal plate";
    // Set by hand, so the check does not depend on where the real pointer is.
    button.Look().mouseOverFlag = true;
    EXPECT_NEAR(GreyAt(button, 8, 12), 24, 1) << "under the mouse";
    button.Look().mouseOverFlag = false;
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(GreyAt(button, 8, 12), 0) << "pressed: black";
    SaveWindowArtefact(button, "pressed");
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 12));
    // The pressed fill is one point shorter than the outline.
    EXPECT_EQ(button.Look().HighlightedBackgroundPath().boundingRect().top(),
              button.Look().BackgroundPath().boundingRect().top() + 1);
}

TEST(ZVWRollOverButton, ToggledOnWithoutRollOverUsesHighlightedColoursAndTheAlternateTitle)
{
    ZVWTestApp();
    ZVWRollOverButton button;
    button.setText("Off");
    button.SetAlternateTitle("On");
    button.SetRollOver(false);
    button.SetState(1);
    // With roll-over off, state 1 selects the toggled-on look. Switching roll-over on again gives
    // the normal look although the state is still 1.
    EXPECT_EQ(button.Look().Which(false, 1), ZVWRollOverLook::Look::ToggledOn);
    EXPECT_EQ(button.Look().RealTitle("Off", "On", 1), "On");
    ASSERT_TRUE(ZVWShown(button, QSize(120, 24)));
    EXPECT_EQ(GreyAt(button, 8, 12), 0);
    button.SetRollOver(true);
    EXPECT_EQ(button.Look().Which(false, 1), ZVWRollOverLook::Look::Normal);
}

TEST(ZVWRollOverButton, MenuOpensAtOnceRightOfTheTitleAndAfterTheDelayWhenHeld)
{
    ZVWTestApp();
    ManualClock clock;
    ZVWRollOverButton button;
    button.setText("Presets");
    button.SetClock(clock.Function());
    QMenu menu;
    menu.addAction("First");
    button.SetPopUpMenu(&menu);
    ASSERT_TRUE(ZVWShown(button, QSize(140, 24)));
    QSignalSpy shown(&button, &ZVWRollOverButton::menuShown);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(137, 12));
    // Checked before the event loop is run again: the menu has to open within the press itself.
    EXPECT_EQ(shown.count(), 1) << "right of the title: at once";
    menu.hide();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(137, 12));

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 12));
    clock.now += 0.5;
    // Real time doesn't count towards the delay; the wait only lets the event loop run so that the
    // button sees the new clock value.
    QTest::qWait(40);
    EXPECT_EQ(shown.count(), 1) << "not before 0.6 s";
    QTest::mouseMove(&button, QPoint(32, 12));
    // The clock now reads 1.0 s after the press but 0.5 s after the drag, so the menu must stay
    // shut. The next 0.15 s makes 0.65 s since the drag, which passes the 0.6 s limit.
    clock.now += 0.5;
    QTest::qWait(40);
    EXPECT_EQ(shown.count(), 1) << "a drag starts the delay anew";
    clock.now += 0.15;
    QTest::qWait(40);
    EXPECT_EQ(shown.count(), 2);
    menu.hide();
    // The release that followed the first menu sent no click: a press that opens the menu does not
    // also trigger the action.
    EXPECT_EQ(clicked.count(), 0);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 12));
    clock.now += 0.3;
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(clicked.count(), 1) << "released before the delay: the action";
    EXPECT_EQ(shown.count(), 2);
}

TEST(ZVWRollOverButton, OnOffTypeSendsTheActionBeforeItsStateAdvances)
{
    ZVWTestApp();
    ZVWRollOverButton button;
    button.setText("Switch");
    button.SetButtonType(ZVWRollOverLook::kOnOffType);
    ASSERT_TRUE(ZVWShown(button, QSize(100, 24)));
    // Neither of the two states, so the check for 0 fails if the click handler never runs.
    int stateSeen = -1;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { stateSeen = button.State(); });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(stateSeen, 0);
    EXPECT_EQ(button.State(), 1);
}

TEST(ZVWRollOverButton, TheMenuOpensOverTheButtonFivePointsAndAHalfBelowItsTop)
{
    ZVWTestApp();
    ZVWRollOverButton button;
    button.setText("Presets");
    QMenu menu;
    menu.addAction("First");
    button.SetPopUpMenu(&menu);
    ASSERT_TRUE(ZVWShown(button, QSize(140, 24)));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(137, 12));
    // The menu's position is read only once the window is up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QPoint top = button.mapToGlobal(QPoint(0, 0));
    // Whole pixels: 5.5 points down come out as 6. With a button 24 high, the menu therefore
    // covers its lower part.
    EXPECT_EQ(menu.geometry().topLeft(), top + QPoint(1, 6));
    EXPECT_LT(menu.geometry().top(), button.mapToGlobal(QPoint(0, button.height())).y()) << "not below the button";
    menu.hide();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(137, 12));
}

TEST(ZVWRollOverButton, WithoutRollOverAnOnOffButtonStillAdvancesAfterItsAction)
{
    ZVWTestApp();
    ZVWRollOverButton button;
    button.setText("Switch");
    button.SetRollOver(false);
    button.SetButtonType(ZVWRollOverLook::kOnOffType);
    ASSERT_TRUE(ZVWShown(button, QSize(100, 24)));
    std::vector<int> statesSeen;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { statesSeen.push_back(button.State()); });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(button.State(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(button.State(), 0);
    // The handler reads the state during the click, so the first click records 0 and the second 1,
    // although the button holds 1 and then 0 afterwards.
    EXPECT_EQ(statesSeen, (std::vector<int>{0, 1})) << "each action sees the state before";
    // Released outside: no click, no change.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 12));
    // x = 300 lies well outside the button's width of 100.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 12));
    EXPECT_EQ(button.State(), 0);
}

TEST(ZVWRollOverButton, LayoutFollowsStyleAndMenuAndSizingAddsTheArrow)
{
    ZVWTestApp();
    ZVWRollOverLook look;
    const QFont font = QApplication::font();
    look.Layout(QRectF(0, 0, 100, 24), font);
    EXPECT_EQ(look.LastFrameSize(), QSizeF(100, 24));
    look.SetBezelStyle(ZVWRollOverLook::kRoundedBezel);
    // A zero width marks the stored layout as stale. Changing the style must void it, or the next
    // draw at the same size would keep the old geometry.
    EXPECT_EQ(look.LastFrameSize().width(), 0) << "laid out again on the next draw";
    const QRectF frame(0, 0, 100, 24);
    const qreal plain = look.WidthForFrame(frame, font, "Title");
    look.SetHasMenu(true);
    // Half the height less 1.5 is 10.5. The menu arrow adds half of that, 5.25, plus 0.6 of the
    // font size: with a 10-point font 6 more, 11.25 in all.
    const qreal radius = 24 / 2.0 - 1.5;
    EXPECT_NEAR(look.WidthForFrame(frame, font, "Title") - plain, radius / 2 + 0.6 * font.pointSizeF(), 1e-9);
    // Measuring a width does not count as a layout, so the stored size stays void.
    EXPECT_EQ(look.LastFrameSize().width(), 0);
}

// A frame lower than the ascender: the round end's inset stays finite.
TEST(ZVWRollOverButton, LowFramesLayOutWithoutANegativeRoot)
{
    ZVWTestApp();
    ZVWRollOverLook look;
    const QFont font = QApplication::font();
    look.Layout(QRectF(0, 0, 80, 5), font);
    // The square root of a negative number is NaN, which isfinite rejects just as it rejects
    // infinity.
    EXPECT_TRUE(std::isfinite(look.TextRect().x()));
    EXPECT_TRUE(std::isfinite(look.WidthForFrame(QRectF(0, 0, 80, 5), font, "Title")));
}

TEST(ZVWRollOverButton, DisabledButtonIgnoresTheMouseOverLook)
{
    ZVWTestApp();
    ZVWRollOverButton button;
    button.setText("Title");
    ASSERT_TRUE(ZVWShown(button, QSize(100, 24)));
    QTest::mouseMove(&button, QPoint(20, 12));
    // Set explicitly, so there is a flag to clear even if the simulated move brought no enter
    // event.
    button.Look().mouseOverFlag = true;
    button.setEnabled(false);
    EXPECT_FALSE(button.Look().mouseOverFlag) << "disabling clears the mouse-over look";
    QEnterEvent enter(QPointF(20, 12), QPointF(20, 12), QPointF(20, 12));
    // sendEvent delivers at once, so the flag can be checked straight after it.
    QApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.Look().mouseOverFlag);
}
