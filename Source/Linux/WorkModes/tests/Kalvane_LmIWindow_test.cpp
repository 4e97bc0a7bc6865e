// The framed family: the window's bars, edges and title, its content below
// the title bar, and its controls' faces by state.
#include "Kalvane_LmIWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "Kalvane_LmIControls.h"
#include "KVSkinnedUiLoader.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "support/PlainPictures.h"

namespace {

// A window as an interface file leaves it: 200 x 100 of content, one label
// at (10, 10), the bars from the file's dynamic properties.
std::unique_ptr<Kalvane_LmIWindow> MadeFramedWindow(int midBar, int midOrigin, int bottomBar)
{
    auto window = std::make_unique<Kalvane_LmIWindow>();
    window->resize(200, 100);
    window->setWindowTitle("Presets");
    window->setProperty("midBarHeight", midBar);
    window->setProperty("midBarOriginY", midOrigin);
    window->setProperty("bottomBarHeight", bottomBar);
    auto* label = new QLabel("content", window.get());
    label->setObjectName("content");
    label->move(10, 10);
    // The size, the properties and the label have to be in place before this call, which turns the
    // content into the framed window: 200 x 100 becomes 200 x 125 and the label goes from (10, 10)
    // to (10, 35).
    window->AwakeFromUi(KV_FILTER_RESOURCES);
    return window;
}

// For a pixel whose red, green and blue are equal, qGray gives that same value, so the drawn greys
// compare directly with the expected numbers.
int GreyAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

TEST(FramedWindow, ItsContentLiesBelowTheTitleBarWhateverItsHeight)
{
    QtTestApp();
    auto window = MadeFramedWindow(0, 0, 0);
    // The title bar adds 25 above the content and nothing at the sides: 100 + 25 = 125 high, and
    // the label's y goes from 10 to 35.
    EXPECT_EQ(window->size(), QSize(200, 125));
    EXPECT_EQ(window->findChild<QLabel*>("content")->pos(), QPoint(10, 35));
    window->SetTitleBarHeight(40);
    // The rectangle conversions are static and know nothing of the 40 just set on this window.
    // They still take 25 off the top, and the window itself is expected to stay 125 high.
    EXPECT_EQ(Kalvane_LmIWindow::ContentRectForFrameRect(window->rect()), QRect(0, 25, 200, 100));
    EXPECT_EQ(Kalvane_LmIWindow::FrameRectForContentRect(QRect(0, 25, 200, 100)), window->rect());
}

struct FramedBarCase {
    const char* name;
    int midBar, midOrigin, bottomBar;
    int row;    // looked at in the middle column
    int grey;   // expected there
};

TEST(FramedWindow, BarsAndEdgesAreDrawnInTheirGreys)
{
    QtTestApp();
    // Rows count down from 0 to 124 in a window 125 high. A bottom bar of 22 fills rows 103 to
    // 124. The mid bar's origin counts up from the bottom: with origin 30 its last row is 124 - 30
    // = 94, and with height 20 its first is 94 - 19 = 75.
    const FramedBarCase cases[] = {
        {"the title bar's top edge", 0, 0, 0, 0, 222},
        {"the title bar's bottom edge", 0, 0, 0, 24, 102},
        {"the body", 0, 0, 0, 80, 224},
        {"no bottom bar", 0, 0, 0, 124, 224},
        {"the bottom bar's bottom edge", 0, 0, 22, 124, 65},
        {"the bottom bar's top edge", 0, 0, 22, 103, 102},
        {"the bottom bar's light edge", 0, 0, 22, 104, 226},
        {"the mid bar's bottom edge", 20, 30, 0, 94, 65},
        {"the mid bar's top edge", 20, 30, 0, 75, 102},
    };
    for (const FramedBarCase& bar : cases) {
        SCOPED_TRACE(bar.name);
        auto window = MadeFramedWindow(bar.midBar, bar.midOrigin, bar.bottomBar);
        const QImage drawn = RenderedAlone(*window);
        EXPECT_EQ(GreyAt(drawn, 100, bar.row), bar.grey);
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << "a rounded corner stays clear";
    }
    // Inside the bars the gradient runs from light at the top to dark.
    auto window = MadeFramedWindow(0, 0, 22);
    const QImage drawn = RenderedAlone(*window);
    // Rows 3 and 21 lie inside the title bar, 106 and 122 inside the bottom bar. They keep clear
    // of the edge lines at rows 0, 24, 103, 104 and 124, which have greys of their own and would
    // upset the comparison.
    EXPECT_GT(GreyAt(drawn, 100, 3), GreyAt(drawn, 100, 21));
    EXPECT_GT(GreyAt(drawn, 100, 3), 139);
    EXPECT_LT(GreyAt(drawn, 100, 21), 197);
    EXPECT_GT(GreyAt(drawn, 100, 106), GreyAt(drawn, 100, 122));
}

TEST(FramedWindow, TheTitleIsFainterWhileTheWindowIsNotActive)
{
    QtTestApp();
    auto window = MadeFramedWindow(0, 0, 22);
    // The family's controls on it, with their generated pictures (the
    // screenshot).
    auto* save = new Kalvane_LmIButton(window.get());
    save->setText("Save");
    save->setGeometry(110, 60, 80, 20);
    auto* check = new Kalvane_LmIButton(window.get());
    check->setText("Creator");
    check->setCheckable(true);
    check->setChecked(true);
    check->setGeometry(10, 60, 90, 20);
    auto* popUp = new Kalvane_LmIPopUpButton(window.get());
    popUp->addItem("Landscapes");
    popUp->setGeometry(10, 80, 120, 20);
    save->SetPicturesFolder(KV_FILTER_RESOURCES);
    check->SetPicturesFolder(KV_FILTER_RESOURCES);
    popUp->SetPicturesFolder(KV_FILTER_RESOURCES);
    // Not shown yet, the window cannot be active, so this is the faint colour. The tolerance is
    // needed because QColor keeps alpha as an integer: one half stored as 128 of 255 reads back as
    // 0.502.
    EXPECT_NEAR(window->TitleColor().alphaF(), 0.5, 0.01);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    // Without a window manager the window may never become active.
    if (QTest::qWaitForWindowActive(window.get())) {
        EXPECT_NEAR(window->TitleColor().alphaF(), 0.9, 0.01);
    }
    SaveWindowArtefact(*window, "FramedWindow");
}

struct FramedButtonCase {
    const char* name;
    bool checkable, on, pressed, enabled;
    const char* picture;
    // The pixel looked at, in the button's own coordinates. It has to fall inside the named piece:
    // x = 4 is within the left piece, 6 wide, x = 40 is past it in the fill, and x = 8 is within
    // the check box, 14 wide.
    QPoint at;
};

TEST(FramedControls, EachStateDrawsItsFace)
{
    QtTestApp();
    PlainPictureFolder pictures;
    // The suffix is the state: N for normal, P for pressed, D for disabled. A piece left out here
    // would have no colour to compare with.
    for (const char* suffix : {"N", "P", "D"}) {
        for (const char* piece : {"ButtonLeft", "ButtonRight", "PopUpLeft"})
            pictures.Add(std::string(piece) + suffix, {6, 20});
        for (const char* piece : {"ButtonFill", "PopUpFill"})
            pictures.Add(std::string(piece) + suffix, {1, 20});
        pictures.Add(std::string("PopUpRight") + suffix, {18, 20});
        for (const char* state : {"CheckboxOn", "CheckboxOff"})
            pictures.Add(std::string(state) + suffix, {14, 14});
    }
    // Disabled wins over pressed: the button that is both is expected to show a D picture. A check
    // box picks its picture by on or off first and by state second.
    const FramedButtonCase cases[] = {
        {"push button", false, false, false, true, "ButtonFillN", {40, 10}},
        {"pressed", false, false, true, true, "ButtonFillP", {40, 10}},
        {"disabled", false, false, false, false, "ButtonFillD", {40, 10}},
        {"disabled and pressed", false, false, true, false, "ButtonLeftD", {4, 10}},
        {"check box on", true, true, false, true, "CheckboxOnN", {8, 10}},
        {"disabled check box on", true, true, false, false, "CheckboxOnD", {8, 10}},
        {"pressed check box off", true, false, true, true, "CheckboxOffP", {8, 10}},
    };
    for (const FramedButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Kalvane_LmIButton button;
        PutSkinnedButtonInState(button, pictures, {c.checkable, c.on, c.pressed, c.enabled});
        EXPECT_EQ(RenderedAlone(button).pixel(c.at), pictures.Colour(c.picture));
    }
    Kalvane_LmIPopUpButton popUp;
    popUp.SetPicturesFolder(pictures.Path());
    popUp.resize(100, 20);
    popUp.addItem("Landscapes");
    EXPECT_EQ(RenderedAlone(popUp).pixel(4, 10), pictures.Colour("PopUpLeftN"));
    // Disabling alone has to change the face: the folder is not set again, and the same pixel in
    // the left piece now has the D colour.
    popUp.setEnabled(false);
    EXPECT_EQ(RenderedAlone(popUp).pixel(4, 10), pictures.Colour("PopUpLeftD"));
    // The loader makes every class of the family.
    KVSkinnedUiLoader loader(pictures.Path());
    for (const char* name : {"Kalvane_LmIWindow", "Kalvane_EtchedText", "Kalvane_LmIButton", "Kalvane_LmIPopUpButton"}) {
        // Made without a parent, so the pointer owns the widget and deletes it before the next
        // class is tried.
        std::unique_ptr<QWidget> made(loader.createWidget(name, nullptr, "made"));
        ASSERT_NE(made, nullptr) << name;
    }
    Kalvane_EtchedText etched("Etched");
    EXPECT_EQ(etched.ShadowColor(), QColor(Qt::white));
}

} // namespace
