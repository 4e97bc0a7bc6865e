/*
 * Checks how the preview view turns Qt events into messages for its event handler, and which
 * events it leaves to its parent widget. The fixture puts the view into a visible parent and
 * attaches a recorder once the window is up. A test sends events straight to the view and compares
 * what was recorded, while the parent counts the keys and moves that were passed on. The
 * recorder's answer decides whether a key counts as consumed.
 */
#include "ZarvelQtPreviewView.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

#include "MessageRecorder.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"

namespace {

using Message = MessageRecorder::Message;

// A parent that counts the keys and moves its child passes on.
class Parent : public QWidget {
public:
    // Presses and releases are counted together, so one passed-on key click adds 2.
    int keys = 0;
    int moves = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void keyReleaseEvent(QKeyEvent*) override { ++keys; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

class QtPreviewView : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        parentWidget = std::make_unique<Parent>();
        Parent& parent = *parentWidget;
        parent.resize(400, 300);
        // Qt does not deliver moves without a held button to a widget that has tracking off, so
        // the parent needs it on to count the moves passed on.
        parent.setMouseTracking(true);
        // The parent owns the view and deletes it; this pointer is valid as long as parentWidget
        // is.
        view = new ZarvelQtPreviewView(&parent);
        view->setGeometry(10, 20, 320, 240);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        parent.activateWindow();
        // The view needs the focus in an active window for the key tests.
        view->setFocus();
        (void)QTest::qWaitForWindowActive(&parent);
        // Attached last, so the messages of the first show and paint are not recorded.
        view->SetEventHandler(&recorder);
    }
    // The parent is null if SetUp failed before making it; then there is no window to save.
    void TearDown() override
    {
        if (parentWidget)
            SaveWindowArtefact(*parentWidget);
    }
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void Wheel(QPointF at, QPoint angleDelta)
    {
        // The pixel delta is left empty, so the angle delta alone carries the movement; 120 is one
        // notch of an ordinary wheel.
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }

    std::unique_ptr<Parent> parentWidget; // made once the application exists
    ZarvelQtPreviewView* view = nullptr;
    MessageRecorder recorder;
};

TEST_F(QtPreviewView, HasACompatibilityContextAndItsOwnFramebufferOnceShown)
{
    ASSERT_NE(view->context(), nullptr);
    EXPECT_EQ(view->format().profile(), QSurfaceFormat::CompatibilityProfile);
    ASSERT_TRUE(view->GLHost().MakeCurrent());
    // A QOpenGLWidget draws into a framebuffer object of its own. Code that bound framebuffer 0
    // would miss the widget, so the host has to report this one.
    EXPECT_NE(view->GLHost().DefaultFramebuffer(), 0u);
    EXPECT_EQ(view->GLHost().DefaultFramebuffer(), view->defaultFramebufferObject());
    EXPECT_EQ(view->PaneWidth(), 320);
    EXPECT_EQ(view->PaneHeight(), 240);
    // The order is top, left, bottom, right: the geometry (10, 20, 320, 240) ends at 20 + 240 =
    // 260 and 10 + 320 = 330.
    EXPECT_EQ(view->FrameInWindow(), (VRect{20, 10, 260, 330}));
}

TEST_F(QtPreviewView, ResizeAndPaintArePosted)
{
    view->resize(300, 200);
    (void)view->grabFramebuffer();
    const std::vector<int> ids = recorder.Ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), kZarvelMsgPreviewReshape), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), kZarvelMsgPreviewDraw), ids.end());
}

TEST_F(QtPreviewView, AClickAndDragPostDownDraggedUpWithTheirPoints)
{
    Mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {30.4, 40.6}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {-5, 50}, Qt::NoButton, Qt::LeftButton); // dragging outside still counts
    Mouse(QEvent::MouseButtonRelease, {-5, 50}, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonDblClick, {7, 8}, Qt::LeftButton, Qt::LeftButton);
    const std::vector<Message> input = recorder.Input();
    ASSERT_EQ(input.size(), 5u);
    EXPECT_EQ(input[0].id, kZarvelMsgPreviewMouseDown);
    EXPECT_EQ(input[0].mouse.position, (VPoint{20, 10}));
    EXPECT_EQ(input[0].value, 1.0);
    EXPECT_FALSE(input[0].mouse.tablet);
    EXPECT_EQ(input[1].id, kZarvelMsgPreviewMouseDragged);
    // Each coordinate has 0.5 added and is then truncated: 40.6 becomes 41 and 30.4 becomes 30,
    // with the vertical one first.
    EXPECT_EQ(input[1].mouse.position, (VPoint{41, 30}));
    EXPECT_EQ(input[2].mouse.position, (VPoint{50, -4})); // -5 + 0.5 truncated toward zero
    EXPECT_EQ(input[3].id, kZarvelMsgPreviewMouseUp);
    // A double click arrives as a further mouse down, told apart by its count of 2.
    EXPECT_EQ(input[4].id, kZarvelMsgPreviewMouseDown);
    EXPECT_EQ(input[4].value, 2.0); // the click count
}

TEST_F(QtPreviewView, MovesArePostedInsideTheBoundsOnlyAndOtherwiseGoToTheParent)
{
    // Without tracking, Qt would drop these moves before the view saw them, since no button is
    // held.
    view->EnableMouseMovedEvents(true);
    EXPECT_TRUE(view->hasMouseTracking());
    Mouse(QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, {320, 240}, Qt::NoButton, Qt::NoButton); // edges included
    // One pixel beyond the right edge: nothing is posted, and the move goes on to the parent
    // instead.
    Mouse(QEvent::MouseMove, {321, 100}, Qt::NoButton, Qt::NoButton);
    const std::vector<Message> input = recorder.Input();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].id, kZarvelMsgPreviewMouseMoved);
    EXPECT_EQ(input[1].mouse.position, (VPoint{240, 320}));
    EXPECT_EQ(parentWidget->moves, 1);
}

TEST_F(QtPreviewView, EnteringAndLeavingArePostedAndEnteringCanTakeTheFocus)
{
    // SetUp gave the view the focus; it is taken away so that only the entering can bring it back.
    // Leaving does not give it up again.
    view->clearFocus();
    view->setMakeSelfFirstResponderOnMouseEntered(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(view, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(recorder.Input().size(), 2u);
    EXPECT_EQ(recorder.Input()[0].id, kZarvelMsgPreviewMouseEntered);
    EXPECT_EQ(recorder.Input()[1].id, kZarvelMsgPreviewMouseExited);
    EXPECT_TRUE(view->hasFocus());
}

// A text of 0 marks a key that is sent by its key code alone; otherwise the click is repeated as a
// character. The last field is the parameter both messages must carry.
struct KeyCase {
    Qt::Key key;
    char text;
    long character;
};

TEST_F(QtPreviewView, KeysCarryTheValuesTheControllersCompare)
{
    // The two enter keys stay distinguishable: Key_Enter gives 3 and Key_Return gives 13.
    const KeyCase cases[] = {
        {Qt::Key_Up, 0, 0xF700},    {Qt::Key_Down, 0, 0xF701}, {Qt::Key_Left, 0, 0xF702},
        {Qt::Key_Right, 0, 0xF703}, {Qt::Key_Enter, 0, 3},     {Qt::Key_Return, 0, 13},
        {Qt::Key_A, 'a', 'a'},      {Qt::Key_Plus, '+', '+'},  {Qt::Key_Space, ' ', ' '},
    };
    for (const KeyCase& c : cases) {
        recorder.messages.clear();
        QTest::keyClick(view, c.key, Qt::NoModifier);
        if (c.text != 0) {
            // Discards the click sent by key code, so that just the one sent as a character is
            // compared.
            recorder.messages.clear();
            QTest::keyClick(view, c.text);
        }
        const std::vector<Message> input = recorder.Input();
        ASSERT_EQ(input.size(), 2u) << c.character;
        EXPECT_EQ(input[0].id, kZarvelMsgPreviewKeyDown);
        EXPECT_EQ(input[0].parameter, c.character);
        EXPECT_EQ(input[1].id, kZarvelMsgPreviewKeyUp);
        EXPECT_EQ(input[1].parameter, c.character);
    }
}

TEST_F(QtPreviewView, KeysTheHandlerDoesNotConsumeGoToTheParent)
{
    // With the answer 0 the handler declines, and both the press and the release reach the parent.
    // With 1 the view keeps them, and the count stays at 2.
    recorder.answer = 0;
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(parentWidget->keys, 2);
    recorder.answer = 1;
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(parentWidget->keys, 2);
    // A lone modifier has no character: nothing is posted.
    recorder.messages.clear();
    QTest::keyClick(view, Qt::Key_Shift);
    EXPECT_TRUE(recorder.Input().empty());
}

TEST_F(QtPreviewView, TheWheelPostsTheDirectionOfEachAxisAndZeroForNone)
{
    // The wheel cases below are meant for an active application, so the test stops here if it is
    // not.
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    Wheel({50, 50}, QPoint(0, 120));
    Wheel({50, 50}, QPoint(0, -240));
    Wheel({50, 50}, QPoint(-15, 0));
    Wheel({50, 50}, QPoint(0, 0));
    Wheel({320, 240}, QPoint(30, 30));
    Wheel({330, 50}, QPoint(0, 120)); // outside: nothing
    const std::vector<Message> input = recorder.Input();
    ASSERT_EQ(input.size(), 5u);
    // The vertical direction comes first, then the horizontal, and the size is dropped: -240 gives
    // -1 just as -15 does. A wheel event without movement is still posted, as two zeros, and the
    // corner (320, 240) still counts as inside.
    const std::array<int32_t, 2> expected[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 0}, {1, 1}};
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(input[i].id, kZarvelMsgPreviewScrollWheel);
        EXPECT_EQ(input[i].wheel, expected[i]) << i;
    }
}

TEST_F(QtPreviewView, NothingIsPostedWithoutAHandler)
{
    // Taking the handler away must leave the view able to receive input; the recorder, no longer
    // attached, stays empty.
    view->SetEventHandler(nullptr);
    Mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
