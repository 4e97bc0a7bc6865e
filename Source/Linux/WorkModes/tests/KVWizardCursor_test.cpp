/*
 * Checks which cursor is active as a set of numbered cursors is made, selected from, cleared and
 * destroyed. A set made without a widget shows its choice as Qt's application-wide override
 * cursor, whereas one given a widget leaves that override alone. init() has to come before a
 * selection can show anything, though the selected index is remembered either way. Because the
 * override is shared by the whole process, each set must take back its own when it is destroyed,
 * or the tests that expect none would fail. The last test compares the cursors over the real
 * windows' previews with a reference set.
 */
#include "KVWizardCursor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

#include <memory>

#include "Kalvane_ProDialogQt.h"
#include "Kalvane_WizardDialogQt.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"

namespace {

class WizardCursor : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    // Null when no override cursor is in force, which is how the tests tell that nothing is shown.
    static const QCursor* Active() { return QGuiApplication::overrideCursor(); }
};

TEST_F(WizardCursor, NothingIsMadeBeforeInit)
{
    KVWizardCursor cursors;
    EXPECT_EQ(cursors.getCurrentCursor(), -1);
    cursors.setCurrentCursor(2);
    EXPECT_EQ(cursors.getCurrentCursor(), 2);
    EXPECT_EQ(Active(), nullptr) << "selecting before init shows nothing";
}

TEST_F(WizardCursor, InitMakesEveryCursorAndActivatesTheArrow)
{
    KVWizardCursor cursors;
    cursors.init();
    EXPECT_EQ(cursors.getCurrentCursor(), 0);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->shape(), Qt::ArrowCursor);
    // Index 0 is the standard arrow and has no picture of its own, so the loop starts at 1.
    for (int index = 1; index < KVWizardCursor::kCursorCount; ++index) {
        const std::optional<QCursor>& cursor = cursors.CursorAt(index);
        ASSERT_TRUE(cursor.has_value()) << index;
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        EXPECT_FALSE(cursor->pixmap().isNull());
    }
}

TEST_F(WizardCursor, HotSpotsTable)
{
    KVWizardCursor cursors;
    cursors.init();
    // The position in the table is the cursor index, so it needs an entry for each index below
    // kCursorCount. Entry 0 only fills the arrow's place and is not compared.
    const QPoint expected[] = {{0, 0}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {6, 25}};
    for (int index = 1; index < KVWizardCursor::kCursorCount; ++index)
        EXPECT_EQ(cursors.CursorAt(index)->hotSpot(), expected[index]) << index;
}

TEST_F(WizardCursor, SelectionTable)
{
    KVWizardCursor cursors;
    cursors.init();
    struct Case {
        int index;
        // An index without a cursor shows the arrow: 7, -1 and 100 all give 0 here, while
        // getCurrentCursor() still returns the number that was asked for. The 6 after -1 shows
        // that a picture can be selected again after such a fallback.
        int shownAs; // the index whose cursor is active
    } const cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {5, 5}, {0, 0}, {7, 0}, {-1, 0}, {6, 6}, {100, 0}};
    for (const Case& c : cases) {
        cursors.setCurrentCursor(c.index);
        EXPECT_EQ(cursors.getCurrentCursor(), c.index);
        ASSERT_NE(Active(), nullptr);
        const QCursor& expected = *cursors.CursorAt(c.shownAs);
        EXPECT_EQ(Active()->shape(), expected.shape()) << c.index;
        // The arrow is a standard shape with no hot spot set by this class, so only the pictures
        // have theirs compared.
        if (expected.shape() == Qt::BitmapCursor) {
            EXPECT_EQ(Active()->hotSpot(), expected.hotSpot()) << c.index;
        }
    }
}

TEST_F(WizardCursor, TheSetTakesBackItsCursorWhenItGoes)
{
    const QCursor* before = Active();
    {
        KVWizardCursor cursors;
        cursors.init();
        cursors.setCurrentCursor(6);
        // Calling set() after a selection must not leave a second cursor on Qt's override stack,
        // since one left over would still be active after the block.
        cursors.set();
        EXPECT_NE(Active(), before);
    }
    EXPECT_EQ(Active(), before);
}

TEST_F(WizardCursor, ClearAllForgetsTheCursors)
{
    KVWizardCursor cursors;
    cursors.init();
    cursors.clearAll();
    // The index goes back to -1, the same value as before init().
    EXPECT_EQ(cursors.getCurrentCursor(), -1);
    EXPECT_FALSE(cursors.CursorAt(1).has_value());
}

// Both windows show the product's cursor pictures over their previews,
// with their hot spots, and nowhere else.
TEST_F(WizardCursor, BothWindowsShowTheCursorPicturesOverTheirPreviews)
{
    ScopedTestHome home;
    QWidget elsewhere;
    // This set supplies the pictures to compare with. Tying it to a widget of its own keeps it
    // from setting the override cursor, which must stay null for the last check in the loop.
    KVWizardCursor pictures(&elsewhere);
    pictures.init();
    std::unique_ptr<Kalvane_ModeDialog> windows[] = {Kalvane_WizardDialogQt::Make(), Kalvane_ProDialogQt::Make()};
    QWidget* previews[] = {static_cast<Kalvane_WizardDialogQt&>(*windows[0]).Outlet("PreviewView"),
                           static_cast<Kalvane_ProDialogQt&>(*windows[1]).Outlet("PreviewView")};
    for (int w = 0; w < 2; ++w) {
        ASSERT_NE(windows[w], nullptr);
        ASSERT_NE(previews[w], nullptr);
        for (int index : {1, 2, 3, 4, 6}) {
            SCOPED_TRACE(testing::Message() << "window " << w << " cursor " << index);
            windows[w]->setCursor(index);
            const QCursor shown = previews[w]->cursor();
            ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
            EXPECT_EQ(shown.hotSpot(), KVWizardCursor::HotSpot(index));
            // The pixmaps are turned into images because QImage compares pixel by pixel, and
            // QPixmap has no such comparison.
            EXPECT_EQ(shown.pixmap().toImage(), pictures.CursorAt(index)->pixmap().toImage());
        }
        // 9 is past the last cursor, so the preview must drop the picture shown just before and go
        // back to the arrow.
        windows[w]->setCursor(9);
        EXPECT_EQ(previews[w]->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(Active(), nullptr) << "the window's own cursor, not the application's";
    }
}

} // namespace
