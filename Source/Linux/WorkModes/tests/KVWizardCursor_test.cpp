#include "KVWizardCursor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>

#include "QtTestApp.h"

namespace {

class WizardCursor : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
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
        int shownAs;  // the index whose cursor is active
    } const cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {5, 5}, {0, 0}, {7, 0}, {-1, 0}, {6, 6}, {100, 0}};
    for (const Case& c : cases) {
        cursors.setCurrentCursor(c.index);
        EXPECT_EQ(cursors.getCurrentCursor(), c.index);
        ASSERT_NE(Active(), nullptr);
        const QCursor& expected = *cursors.CursorAt(c.shownAs);
        EXPECT_EQ(Active()->shape(), expected.shape()) << c.index;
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
    EXPECT_EQ(cursors.getCurrentCursor(), -1);
    EXPECT_FALSE(cursors.CursorAt(1).has_value());
}

} // namespace
