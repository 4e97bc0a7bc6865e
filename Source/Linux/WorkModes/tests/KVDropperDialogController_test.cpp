// The colour-readout panel: its swatches and text at the image's edge and
// over the gap between images, the close message and the kept frame.
#include "KVDropperDialogController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "Kalvane_LmHUDWindow.h"
#include "WindowArtefacts.h"
#include "support/ProWindowDriving.h"

namespace {

// A 10 x 10 image at the origin: red follows the column, green the row.
bool SmallImage(VPoint at, uint8_t rgb[3])
{
    // Outside rows and columns 0 to 9 there is no colour, and the panel is expected to show black
    // there.
    if (at.h < 0 || at.v < 0 || at.h >= 10 || at.v >= 10)
        return false;
    // Red and green run from 10 to 190 in steps of 20 and blue is fixed at 100, so no pixel of the
    // image can be mistaken for the black of the gap.
    rgb[0] = static_cast<uint8_t>(20 * at.h + 10);
    rgb[1] = static_cast<uint8_t>(20 * at.v + 10);
    rgb[2] = 100;
    return true;
}

// Finds the swatch by its object name, row before column and both counted from 0, and reads the
// middle pixel of its rendered picture.
QColor Swatch(KVDropperDialogController& readout, int row, int column)
{
    QWidget* swatch = readout.Panel()->findChild<QWidget*>(QString("_prviewView%1x%2").arg(row).arg(column));
    EXPECT_NE(swatch, nullptr);
    return swatch->grab().toImage().pixelColor(swatch->width() / 2, swatch->height() / 2);
}

// The pointer is given as row, then column: {5, 0} is row 5 at the left edge, which reads red 10
// and green 110.
struct ReadoutCase {
    const char* name;
    VPoint pointer;
    int blackColumns;  // from the left
    const char* text;
};

// The panel shows 5 x 5 pixels centred on the pointer. At column 0 the swatches cover columns -2
// to 2, so two are black; at column 40 they cover 38 to 42, all outside the image.
TEST(ColorReadout, SwatchesAndTextAtTheImageEdgeAndOverTheGap)
{
    QtTestApp();
    ScopedTestHome home;
    KVDropperDialogController readout(nullptr, KV_FILTER_RESOURCES);
    ASSERT_NE(readout.Panel(), nullptr);
    ASSERT_EQ(readout.Init(), 0);
    readout.SetColorSource(&SmallImage);
    const ReadoutCase cases[] = {
        {"inside", {5, 5}, 0, "R 110 G 110 B 100"},
        {"at the left edge", {5, 0}, 2, "R  10 G 110 B 100"},
        {"over the gap", {5, 40}, 5, "R   0 G   0 B   0"},
    };
    for (const ReadoutCase& pointer : cases) {
        SCOPED_TRACE(pointer.name);
        readout.UpdateViewFromDropperAt(pointer.pointer);
        EXPECT_EQ(readout.Panel()->findChild<QLabel*>("_pixelInfoLabel")->text().toStdString(), pointer.text);
        for (int column = 0; column < 5; ++column) {
            const bool black = column < pointer.blackColumns;
            // Compares in both directions: a swatch inside the image must not be black either. Row
            // 2 is the pointer's own row.
            EXPECT_EQ(Swatch(readout, 2, column) == QColor(0, 0, 0), black) << "column " << column;
        }
    }
    readout.UpdateViewFromDropperAt({5, 5});
    // The corners fix the direction of the grid. With the pointer at (5, 5) the first swatch is
    // pixel (3, 3), 20 * 3 + 10 = 70, and the last is pixel (7, 7), 150.
    EXPECT_EQ(Swatch(readout, 0, 0), QColor(70, 70, 100));
    EXPECT_EQ(Swatch(readout, 4, 4), QColor(150, 150, 100));
    readout.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(readout.Panel()));
    SaveWindowArtefact(*readout.Panel());
}

// The first controller is closed by its button and destroyed; a second one in the same test home
// must then take up the frame the first one left.
TEST(ColorReadout, ClosingPostsTheMessageAndThePanelReopensWhereItWas)
{
    QtTestApp();
    ScopedTestHome home;
    RecordingHandler handler;
    {
        KVDropperDialogController readout(nullptr);
        ASSERT_EQ(readout.Init(), 0);
        readout.SetEventHandler(&handler);
        readout.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(readout.Panel()));
        readout.Panel()->setGeometry(200, 150, 146, 166);
        // The panel's own close button.
        auto* close = readout.Panel()->findChild<QAbstractButton*>(Kalvane_LmHUDWindow::kCloseButtonName);
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(readout.IsVisible());
    }
    // Read after the controller is gone, so closing and destruction together may post the message
    // just once.
    EXPECT_EQ(handler.Messages(), std::vector<int>{kMsgDropperWindowClosed});
    KVDropperDialogController again(nullptr);
    ASSERT_EQ(again.Init(), 0);
    // The kept frame is already in place after Init, before any Show.
    EXPECT_EQ(again.Panel()->geometry(), QRect(200, 150, 146, 166));
}

struct PlacementCase {
    const char* name;
    QRect window;  // as a part of the screen's available area, in eighths
    const char* where;
};

// Without a frame of an earlier run the panel opens beside the window,
// never off the screen nor over its menu bar.
TEST(ColorReadout, OpensBesideTheWindowInsideTheScreen)
{
    QtTestApp();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Multiplies before dividing, so that little is lost to integer rounding. On an area 1920
    // wide, {1, 1, 4, 5} starts 240 from the left, is 960 wide and leaves 720 free on the right.
    const auto eighths = [&](const QRect& part) {
        return QRect(area.x() + part.x() * area.width() / 8, area.y() + part.y() * area.height() / 8,
                     part.width() * area.width() / 8, part.height() * area.height() / 8);
    };
    const PlacementCase cases[] = {
        {"room on the right", {1, 1, 4, 5}, "right"},
        {"against the right edge", {3, 1, 5, 5}, "left"},
        {"the whole screen", {0, 0, 8, 8}, "inside"},
    };
    for (const PlacementCase& placement : cases) {
        SCOPED_TRACE(placement.name);
        // A new home for each case, since a frame kept from the case before would take the place
        // of the computed position.
        ScopedTestHome home;
        QWidget window;
        window.setGeometry(eighths(placement.window));
        QWidget preview(&window);
        preview.setGeometry(10, 30, window.width() / 2, window.height() / 2);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        KVDropperDialogController readout(&window, KV_FILTER_RESOURCES);
        ASSERT_EQ(readout.Init(), 0);
        // The position is set before Show, so the panel appears where it belongs. With no room on
        // either side it has to lie within the preview, which is why the preview is passed too.
        readout.PlaceBeside(window, &preview);
        readout.Show();
        // The frame geometry includes the window manager's decoration, which must also fit on the
        // screen.
        const QRect panel = readout.Panel()->frameGeometry();
        EXPECT_TRUE(area.contains(panel)) << "inside the available area";
        EXPECT_GT(panel.top(), window.geometry().top()) << "below the window's top";
        const std::string where = placement.where;
        if (where == "right")
            EXPECT_GT(panel.left(), window.frameGeometry().right());
        else if (where == "left")
            EXPECT_LT(panel.right(), window.frameGeometry().left());
        else
            EXPECT_TRUE(QRect(preview.mapToGlobal(QPoint(0, 0)), preview.size()).contains(panel));
    }
}

} // namespace
