// Where a dialog opens: centred the first time, then where the user left
// it, but never off the screens there are.
#include "KVWindowFrame.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>

#include "KVPreferences.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"

namespace {

constexpr const char* kKey = KVPreferences::kPresetWindowFrame;

class WindowFrame : public ::testing::Test {
protected:
    void SetUp() override { window.resize(400, 240); }
    QRect Screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Saves a frame through the same function a real window would use, from a throwaway widget of
    // the same size as the window under test. The widget is never shown, so no window manager can
    // move it first.
    void Store(QPoint at)
    {
        QWidget placed;
        placed.resize(400, 240);
        placed.move(at);
        KVStoreWindowFrame(placed, kKey);
    }

    ScopedTestHome home;
    // Members are built in the order they are declared, and a QWidget needs an application object,
    // so this has to stand above the window.
    QApplication& application = QtTestApp();
    QWidget window;
};

TEST_F(WindowFrame, WithoutASavedFrameTheWindowIsCentred)
{
    KVPlaceWindow(window, kKey);
    // The tolerance is the horizontal and vertical distances added together, which leaves room for
    // the rounding of whole-pixel centres.
    EXPECT_LE((window.frameGeometry().center() - Screen().center()).manhattanLength(), 2);
}

TEST_F(WindowFrame, ASavedFrameIsWhereTheWindowOpens)
{
    Store(QPoint(100, 120));
    std::string saved;
    ASSERT_EQ(KVPreferences().getString(kKey, saved), 0);
    EXPECT_FALSE(saved.empty());
    KVPlaceWindow(window, kKey);
    EXPECT_EQ(window.pos(), QPoint(100, 120));
}

TEST_F(WindowFrame, AFrameOffEveryScreenComesBackOnOne)
{
    // One point lies past the right and bottom edges, one past the left and one above the top. The
    // same window is placed each time, so it starts from where the previous round left it.
    for (const QPoint far : {QPoint(5000, 4000), QPoint(-3000, 200), QPoint(300, -2000)}) {
        Store(far);
        KVPlaceWindow(window, kKey);
        // The whole frame, not just a corner, must lie within the area the screen leaves
        // available.
        EXPECT_TRUE(Screen().contains(window.frameGeometry())) << far.x() << "," << far.y();
    }
}

TEST_F(WindowFrame, AnUnreadableFrameIsCentred)
{
    KVPreferences preferences;
    ASSERT_EQ(preferences.putString(kKey, "not a frame"), 0);
    // KVPlaceWindow is given only the key and reads the preferences for itself, so the bad text is
    // written out first.
    ASSERT_EQ(preferences.synchronize(), 0);
    KVPlaceWindow(window, kKey);
    EXPECT_LE((window.frameGeometry().center() - Screen().center()).manhattanLength(), 2);
}

} // namespace
