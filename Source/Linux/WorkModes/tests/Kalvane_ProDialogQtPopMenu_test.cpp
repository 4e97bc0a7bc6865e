// The full-control window's context menu (the snapshot choices): the items
// with their texts, separators and enabled states, the chosen item answered
// and posted, Escape answering nothing, and the menu opening at the
// pointer inside the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KVProMessages.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ProWindowDriving.h"

namespace {

// What the user saw of the menu that popped up.
struct ShownMenu {
    bool shown = false;
    std::vector<QString> texts; // "" for a separator
    std::vector<bool> enabled;
    QRect frame;
};

// Calls act on the next menu that pops up, once it is on screen.
class MenuRobot {
public:
    explicit MenuRobot(std::function<void(QMenu&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    const ShownMenu& seen() const { return m_seen; }

private:
    void Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return;
        m_timer.stop();
        m_seen.shown = true;
        for (const QAction* action : menu->actions()) {
            m_seen.texts.push_back(action->isSeparator() ? QString() : action->text());
            m_seen.enabled.push_back(action->isEnabled());
        }
        m_seen.frame = menu->geometry();
        SaveWindowArtefact(*menu, "menu");
        m_act(*menu);
    }

    std::function<void(QMenu&)> m_act;
    QTimer m_timer;
    ShownMenu m_seen;
};

void ClickItem(QMenu& menu, int index)
{
    QAction* action = menu.actions().at(index);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

class ProWindowPopUpMenu : public ProWindowWithRecorder {
protected:
    void SetUp() override
    {
        ProWindowWithRecorder::SetUp();
        window->Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    }
    // Where the pointer is when the menu is asked for: the preview's middle.
    QPoint PointerOverThePreview()
    {
        QWidget& preview = OutletOf(*window, "PreviewView");
        const QPoint at = preview.mapToGlobal(preview.rect().center());
        QCursor::setPos(at);
        (void)QTest::qWaitFor([&] { return QCursor::pos() == at; }, 1000);
        return at;
    }
    std::vector<std::pair<int, long>> PostedChoices() const
    {
        std::vector<std::pair<int, long>> choices;
        for (const auto& posted : handler.posted)
            if (posted.first == kMsgPopupMenuItem)
                choices.push_back(posted);
        return choices;
    }
};

const std::vector<std::string> kTitles = {"Snapshot 1", "Snapshot 2", "", "Replace Snapshot", "Clear"};
const std::vector<int> kFlags = {1, 0, 1, 1, 1};

TEST_F(ProWindowPopUpMenu, ShowsTheRealTextsAtThePointerAndAnswersTheChosenItem)
{
    const QPoint pointer = PointerOverThePreview();
    // The item after the separator: the separator still counts.
    MenuRobot robot([](QMenu& menu) { ClickItem(menu, 3); });
    const int chosen = window->popMenuWithItems(kTitles, &kFlags);
    const ShownMenu& seen = robot.seen();
    ASSERT_TRUE(seen.shown);
    const std::vector<QString> texts = {"Snapshot 1", "Snapshot 2", "", "Replace Snapshot", "Clear"};
    EXPECT_EQ(seen.texts, texts);
    const std::vector<bool> enabled = {true, false, true, true, true};
    EXPECT_EQ(seen.enabled, enabled);
    EXPECT_EQ(chosen, 3);
    EXPECT_EQ(PostedChoices(), (std::vector<std::pair<int, long>>{{kMsgPopupMenuItem, 3}}));
    // A context menu opens with its corner at the pointer, on the screen.
    EXPECT_EQ(seen.frame.topLeft(), pointer);
    EXPECT_TRUE(window->Window()->screen()->availableGeometry().contains(seen.frame));
}

TEST_F(ProWindowPopUpMenu, EscapeOrADisabledItemAnswersNothingAndPostsNothing)
{
    (void)PointerOverThePreview();
    const std::vector<std::pair<const char*, std::function<void(QMenu&)>>> dismissals = {
        {"escape", [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); }},
        {"disabled item, then escape",
         [](QMenu& menu) {
             ClickItem(menu, 1);
             if (menu.isVisible())
                 QTest::keyClick(&menu, Qt::Key_Escape);
         }},
    };
    for (const auto& [name, dismiss] : dismissals) {
        SCOPED_TRACE(name);
        MenuRobot robot(dismiss);
        EXPECT_EQ(window->popMenuWithItems(kTitles, &kFlags), -1);
        EXPECT_TRUE(robot.seen().shown);
    }
    EXPECT_TRUE(PostedChoices().empty());
}

TEST_F(ProWindowPopUpMenu, NearTheScreensCornerTheMenuStaysOnTheScreen)
{
    const QRect area = window->Window()->screen()->availableGeometry();
    const QPoint corner = area.bottomRight() - QPoint(3, 3);
    QCursor::setPos(corner);
    (void)QTest::qWaitFor([&] { return QCursor::pos() == corner; }, 1000);
    MenuRobot robot([](QMenu& menu) { ClickItem(menu, 0); });
    EXPECT_EQ(window->popMenuWithItems(kTitles, nullptr), 0);
    ASSERT_TRUE(robot.seen().shown);
    EXPECT_TRUE(area.contains(robot.seen().frame)) << robot.seen().frame.x() << "," << robot.seen().frame.y();
    // Without flags every item is enabled.
    EXPECT_EQ(robot.seen().enabled, std::vector<bool>(kTitles.size(), true));
}

TEST_F(ProWindowPopUpMenu, NoTitlesOrFlagsOfAnotherCountShowNoMenu)
{
    (void)PointerOverThePreview();
    const std::vector<int> shortFlags = {1, 1};
    const std::vector<std::string> none;
    for (const auto& [titles, flags] :
         {std::pair{&kTitles, &shortFlags}, std::pair{&none, (const std::vector<int>*)nullptr}}) {
        // Should a menu show, it is dismissed so that the test goes on.
        MenuRobot robot([](QMenu& menu) { menu.close(); });
        EXPECT_EQ(window->popMenuWithItems(*titles, flags), -1);
        QTest::qWait(100);
        EXPECT_FALSE(robot.seen().shown);
    }
    EXPECT_TRUE(PostedChoices().empty());
}

} // namespace
