/*
 * Tests the Qt view that leaves its drawing and mouse handling to an owner, using the tone,
 * colour, skin-tone and detail preview controls as owners. Own links a control to the view, the
 * recorder and the framed preview, and the tests then compare drawn pixels, the preview's frame
 * and the recorded messages. Presses go to the view, which offers them to its owner, and those the
 * owner declines reach the window around it. The controls count y upwards from the view's bottom
 * while Qt counts downwards, so both directions appear in the numbers.
 */
#include "KVQtOwnerHandledView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>

#include "KVColorPreviewControl.h"
#include "KVDetailPreviewControl.h"
#include "KVEpiblendPreviewControl.h"
#include "KVPreviewControlMessages.h"
#include "KVQtFramedWidget.h"
#include "KVTonePreviewControl.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "ZarvelMessageHandler.h"

namespace {

// Keeps the messages in the order they arrive, which the press test relies on.
class Recorder : public ZarvelMessageHandler {
public:
    long HandleMessage(int message, long parameter, double value) override
    {
        messages.push_back({message, parameter, value});
        return 0;
    }
    struct Message {
        int id;
        long parameter;
        double value;
    };
    std::vector<Message> messages;
};

// The window round the view: it counts the presses that reach it.
class Window : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

// A 740 x 650 window holding the 700 x 600 preview-control view at (20, 30)
// and, inside the view, a 200 x 150 blue-grey preview.
class QtPreviewArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        window = std::make_unique<Window>();
        window->resize(740, 650);
        view = new KVQtOwnerHandledView(window.get(), KV_FILTER_RESOURCES);
        view->setGeometry(20, 30, 700, 600);
        preview = new QWidget(view);
        // A plain child widget does not paint its own background, so without this the preview's
        // colour would not be found in the grabbed image.
        preview->setAutoFillBackground(true);
        QPalette palette = preview->palette();
        palette.setColor(QPalette::Window, kPreviewColour);
        preview->setPalette(palette);
        preview->setGeometry(0, 0, 200, 150);
        framed = std::make_unique<KVQtFramedWidget>(preview);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The owner is a local of the test body and is already gone here, so the view must drop its
    // pointer before it is used or destroyed.
    void TearDown() override { view->setViewOwner(nullptr); }

    // The control gets its view, handler and preview before it becomes the owner, so it is
    // complete when the view first calls it. Update then draws it and places the preview.
    template <class Control> void Own(Control& control)
    {
        control.SetContainingView(view);
        control.setEventHandler(&recorder);
        control.SetInnerPreviewView(framed.get());
        view->setViewOwner(&control);
        control.Update();
    }

    // The view as shown, and a pixel of it at a point with y up.
    QImage Shown()
    {
        // Lets pending moves and repaints happen before the picture is taken.
        QCoreApplication::processEvents();
        return view->grab().toImage();
    }
    static QColor At(const QImage& image, double x, double yUp)
    {
        // Turns y around: in a picture 600 high, y 0 is row 599 and y 590 is row 9.
        return image.pixelColor(static_cast<int>(x), image.height() - 1 - static_cast<int>(yUp));
    }
    static bool IsBlack(const QColor& c) { return c.red() < 8 && c.green() < 8 && c.blue() < 8; }

    void Press(QPointF local, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // Follows Qt's rules for mouse events: a move names no button but reports the left one as
        // held, and a release no longer counts it as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    static inline const QColor kPreviewColour{90, 120, 160};
    std::unique_ptr<Window> window;
    KVQtOwnerHandledView* view = nullptr;
    QWidget* preview = nullptr;
    // Declared after the window, so it is destroyed first, while the preview it refers to still
    // exists. The view and the preview are raw pointers because their Qt parents delete them.
    std::unique_ptr<KVQtFramedWidget> framed;
    Recorder recorder;
};

TEST_F(QtPreviewArea, ToneDrawsItsStripsRoundTheMovingPreview)
{
    KVTonePreviewControl tone;
    tone.SetContrastRange(-50, 50);
    tone.SetBrightnessValue(40);
    Own(tone);
    const QImage shown = Shown();
    SaveWindowArtefact(shown);
    EXPECT_TRUE(IsBlack(At(shown, 690, 590))) << "the area is black";
    EXPECT_TRUE(IsBlack(At(shown, 80, 300))) << "between the strip and the preview";
    EXPECT_FALSE(IsBlack(At(shown, 40, 450))) << "the brightness strip's face";
    EXPECT_FALSE(IsBlack(At(shown, 200, 30))) << "the contrast strip's face";
    // The track runs from y 85 to 515, 430 units for the 200 steps of -100 to 100, so 2.15 a step.
    // Brightness 40 is 140 steps up: 85 + 301 = 386.
    EXPECT_EQ(At(shown, 45, 85 + 140 * 2.15), QColor(Qt::white)) << "the brightness thumb at 40";
    // Contrast 0 of -50..50 and brightness 40 of -100..100 in the movement
    // area (90, 70, 410, 380).
    EXPECT_EQ(framed->Frame(), (KVRect{280, 70 + 266 - 10, 200, 150}));
    // Near the middle of the preview, which covers x 280 to 480 and y 326 to 476, so the widget
    // really moved along with its frame.
    EXPECT_EQ(At(shown, 380, 400), kPreviewColour);
}

TEST_F(QtPreviewArea, ColourDrawsItsDotsAndLeansThePreview)
{
    KVColorPreviewControl color;
    color.SetupColorValue({.red = 30});
    Own(color);
    const QImage shown = Shown();
    SaveWindowArtefact(shown);
    const QColor red = At(shown, 350, 575);
    EXPECT_GT(red.red(), red.green() + 80) << "the red dot at the top";
    const QColor cyan = At(shown, 350, 25);
    EXPECT_GT(cyan.blue(), cyan.red() + 80) << "the cyan dot at the bottom";
    EXPECT_TRUE(IsBlack(At(shown, 10, 590)));
    // The preview is 150 high, so it now covers y 400 to 550, and the point (350, 500) checked
    // next lies on it.
    EXPECT_EQ(framed->Frame().MaxY(), 550) << "50 below the top, towards red";
    EXPECT_EQ(At(shown, 350, 500), kPreviewColour);
}

TEST_F(QtPreviewArea, SkinToneDrawsItsWarmthStripAndHueCells)
{
    KVEpiblendPreviewControl skin;
    skin.SetHueRange(1, 31);
    skin.SetHueValue(16);
    skin.SetSaturationRange(0, 100);
    skin.SetSaturationValue(50);
    Own(skin);
    const QImage shown = Shown();
    SaveWindowArtefact(shown);
    EXPECT_FALSE(IsBlack(At(shown, 40, 300))) << "the warmth strip";
    // The strip's 500 units from x 100 are shared by 31 hues, about 16.1 each. 2.5 cells in is the
    // middle of the third cell, near x 140.
    const QColor cell = At(shown, 100 + 2.5 * 500 / 31, 28);
    EXPECT_GT(cell.red(), cell.blue() + 30) << "a skin-coloured cell under the overlay";
    EXPECT_TRUE(IsBlack(At(shown, 690, 590)));
}

TEST_F(QtPreviewArea, DetailDrawsOneStripAndKeepsThePreviewAtMidHeight)
{
    KVDetailPreviewControl detail;
    detail.SetSharpenRange(0, 300);
    detail.SetSharpenValue(150);
    Own(detail);
    const QImage shown = Shown();
    SaveWindowArtefact(shown);
    EXPECT_FALSE(IsBlack(At(shown, 200, 30))) << "the sharpening strip";
    EXPECT_TRUE(IsBlack(At(shown, 45, 300))) << "no vertical strip";
    // Sharpening 150 is half of 0 to 300, hence 200 across. The height has no value of its own and
    // stays at half of 380, which is 190.
    EXPECT_EQ(framed->Frame(), (KVRect{100 + 200 - 50, 70 + 190 - 10, 200, 150}));
}

// The count grows by one for each kind of refusal: no owner, an owner without handling of its own,
// and a control that has no values yet. No message may come from any of them.
TEST_F(QtPreviewArea, EventsTheOwnerDeclinesReachTheWindow)
{
    Press({300, 300});
    EXPECT_EQ(window->presses, 1) << "no owner";
    KVViewContainer base;
    view->setViewOwner(&base);
    Press({300, 300});
    EXPECT_EQ(window->presses, 2) << "an owner that declines";
    KVEpiblendPreviewControl skin;
    Own(skin);
    Press({45, 300});
    EXPECT_EQ(window->presses, 3) << "the skin-tone control before a sample";
    EXPECT_TRUE(recorder.messages.empty());
}

// Press and move each report the brightness under the pointer and the release reports the finished
// change. Qt's y 515 is 85 from the bottom and gives -100; Qt's y 85 is 515 from the bottom and
// gives 100.
TEST_F(QtPreviewArea, PressesReachTheOwnerInItsOwnCoordinates)
{
    KVTonePreviewControl tone;
    Own(tone);
    // The bottom of the brightness track, y 85 up from the view's bottom.
    Press({45, 600 - 85});
    Press({45, 600 - 515}, QEvent::MouseMove);
    Press({45, 600 - 515}, QEvent::MouseButtonRelease);
    EXPECT_EQ(window->presses, 0);
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[0].id, KVPreviewControlMessage::kMsgToneBrightnessText);
    EXPECT_EQ(recorder.messages[0].parameter, -100);
    EXPECT_EQ(recorder.messages[1].parameter, 100);
    EXPECT_EQ(recorder.messages[2].id, KVPreviewControlMessage::kMsgTonePreviewControlChanged);
}

TEST_F(QtPreviewArea, TheInnerFrameIsKeptWithYUp)
{
    framed->SetFrame({10, 20, 200, 150});
    // The widget's top is the view's height less the frame's y and height: 600 - 20 - 150 = 430.
    EXPECT_EQ(preview->geometry(), QRect(10, 600 - 20 - 150, 200, 150));
    EXPECT_EQ(framed->Frame(), (KVRect{10, 20, 200, 150}));
    // The view's lower left corner is at (20, 20) in the window, since 650 - 30 - 600 = 20 remains
    // below it. The point (25, 27) is therefore (5, 7) in the view.
    const KVPoint inView = view->ConvertPointFromWindow({20 + 5, 650 - 30 - 600 + 7});
    EXPECT_EQ(inView, (KVPoint{5, 7})) << "window points are counted from the window's lower left";
}

} // namespace
