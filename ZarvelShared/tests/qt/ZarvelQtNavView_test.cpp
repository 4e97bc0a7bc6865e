/*
 * Shows the navigation view in a window and checks the messages it posts. The recorder is attached
 * after the first show, so the reshape and draw it sees come from the later resize and grab. It is
 * then emptied, and synthetic input is sent straight to the view.
 */
#include "ZarvelQtNavView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "MessageRecorder.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"

namespace {

void SendMouse(QWidget* view, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

TEST(QtNavView, PostsItsOwnPointsForPressDragAndReleaseAndNothingElse)
{
    QtTestApp();
    ZarvelQtNavView view;
    MessageRecorder recorder;
    view.resize(160, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SetEventHandler(&recorder);
    view.resize(150, 110);
    SaveWindowArtefact(view.grabFramebuffer());
    const std::vector<int> ids = recorder.Ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), kZarvelMsgNavReshape), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), kZarvelMsgNavDraw), ids.end());

    recorder.messages.clear();
    SendMouse(&view, QEvent::MouseButtonPress, {12, 34}, Qt::LeftButton, Qt::LeftButton);
    // Points are rounded and stored vertical first: (20.6, 40.2) arrives as {40, 21}.
    SendMouse(&view, QEvent::MouseMove, {20.6, 40.2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(&view, QEvent::MouseButtonRelease, {25, 45}, Qt::LeftButton, Qt::NoButton);
    // A move without a button, a key and the wheel must add nothing, so six inputs leave three
    // messages.
    SendMouse(&view, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
    QTest::keyClick(&view, Qt::Key_Left);
    QWheelEvent wheel(QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);

    const std::vector<MessageRecorder::Message> input = recorder.Input();
    ASSERT_EQ(input.size(), 3u);
    EXPECT_EQ(input[0].id, kZarvelMsgNavMouseDown);
    EXPECT_EQ(input[0].point, (VPoint{34, 12}));
    EXPECT_EQ(input[1].id, kZarvelMsgNavMouseDragged);
    EXPECT_EQ(input[1].point, (VPoint{40, 21})); // the view's own coordinates, not the image's
    EXPECT_EQ(input[2].id, kZarvelMsgNavMouseUp);
    EXPECT_EQ(input[2].point, (VPoint{45, 25}));
}

} // namespace
