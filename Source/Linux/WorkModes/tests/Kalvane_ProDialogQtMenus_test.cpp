// The full-control window's menus: the host menu commands and their
// conditions, the pane commands, the preset list's menu validation, the
// tools' double click and the menu file's name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KVInterfaceFile.h"
#include "KVPresetLibrary.h"
#include "KVPresetListView.h"
#include "KVProMenuCommands.h"
#include "Kalvane_MenuHelper.h"
#include "Kalvane_WizardDialogQt.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "ZVWCollapsibleView.h"
#include "ZVWListViews.h"
#include "ZarvelPluginTypes.h"
#include "support/EmulatedHost.h"
#include "support/ProWindowDriving.h"

namespace fs = std::filesystem;

namespace {

// Drives a full-control window through its menu command codes and checks what comes out: the
// messages recorded in handler.posted, the panes' folding and the menu items' text and enabled
// state. Most tests use one window from the fixture, call handleMenuCommand or act on a widget,
// then compare the recorded messages with an exact list. The record only grows, so a test empties
// it just before the step it measures. WindowsMenusByHostVersion stands apart: it builds both
// kinds of window anew for each host version and compares their menu bars.
class ProWindowMenus : public ProWindowWithRecorder {
protected:
    bool Expanded(int pane) const { return window->PanesView()->CollapsibleViewAtIndex(pane)->IsExpanded(); }
};

// One command and its whole expected effect. posted is compared as a complete, ordered list, so an
// extra message fails the case as much as a missing one, and a refused command must leave it
// empty.
struct CommandCase {
    const char* name;
    const char* code;
    // Runs on the window that all the cases share, so what it sets stays set for the later cases.
    // The undo rows therefore each set their own state instead of relying on the default.
    std::function<void(Kalvane_ProDialogQt&)> before;
    bool handled;
    std::vector<int> posted;
};

TEST_F(ProWindowMenus, CommandsPostTheirMessagesOnlyWhileTheyMayAct)
{
    const auto nothing = [](Kalvane_ProDialogQt&) {};
    const CommandCase cases[] = {
        {"zoom in", "Zin ", nothing, true, {kMsgZoomIn}},
        {"OK while OK is disabled",
         "ok  ",
         [](Kalvane_ProDialogQt& w) { OutletOf(w, "ApplyButton").setEnabled(false); },
         false,
         {}},
        {"undo while undo is disabled", "undo", [](Kalvane_ProDialogQt& w) { w.enableUndo(false); }, false, {}},
        {"undo while enabled", "undo", [](Kalvane_ProDialogQt& w) { w.enableUndo(true); }, true, {kMsgUndoRedo}},
        {"batch while disabled", "Bach", [](Kalvane_ProDialogQt& w) { w.enableBatchMenuItem(false); }, false, {}},
        {"unknown code", "xyzw", nothing, false, {}},
        {"help item", "UsTC", nothing, true, {53}},
        {"screen mode", "SMBk", nothing, true, {35}},
    };
    for (const CommandCase& command : cases) {
        SCOPED_TRACE(command.name);
        handler.posted.clear();
        // Puts the item index at a known 7, so the call below shows either 3, when the command was
        // handled, or still 7, when it was refused. Whatever this command itself posts is dropped
        // by the clear that follows.
        window->handleMenuCommand("Fit ", 7);
        handler.posted.clear();
        command.before(*window);
        EXPECT_EQ(window->handleMenuCommand(command.code, 3), command.handled);
        EXPECT_EQ(window->MenuItemIndex(), command.handled ? 3 : 7) << "unchanged when not handled";
        EXPECT_EQ(handler.Messages(), command.posted);
    }
}

TEST_F(ProWindowMenus, PaneCommandsToggleTheShownPaneOrSwitchToItsMode)
{
    // The tone item in tone mode folds the tone pane.
    ASSERT_EQ(window->SelectedMode(), 0);
    // The state is read first and later compared for a change, so the test holds whether the pane
    // starts open or folded.
    const bool toneExpanded = Expanded(Kalvane_ProDialogQt::kTone);
    EXPECT_TRUE(window->handleMenuCommand("Tone"));
    // The mode is already tone, so only the command's own message is expected; kMsgToneMode must
    // not appear here.
    EXPECT_EQ(handler.Messages(), std::vector<int>{46});
    EXPECT_NE(Expanded(Kalvane_ProDialogQt::kTone), toneExpanded);

    // In colour mode it shows the tone pane and says so as the button does.
    window->SetupControlPanes(1);
    // Drops anything the change to colour mode posted, leaving only the command's messages to
    // compare.
    handler.posted.clear();
    EXPECT_TRUE(window->handleMenuCommand("Tone"));
    // The order counts: the menu item's message comes first, then the one for the mode change.
    EXPECT_EQ(handler.Messages(), (std::vector<int>{46, kMsgToneMode}));
    EXPECT_EQ(window->SelectedMode(), 0);
    EXPECT_TRUE(OutletOf<QAbstractButton>(*window, "ToneModeButton").isChecked());

    // Instructions post and toggle; presets only toggle.
    handler.posted.clear();
    const bool instructions = Expanded(Kalvane_ProDialogQt::kInstructions);
    const bool presets = Expanded(Kalvane_ProDialogQt::kPresets);
    window->handleMenuCommand("Inst");
    window->handleMenuCommand("Pres");
    // Both commands ran without a clear between them, so a list holding just the one message
    // proves that "Pres" posted nothing.
    EXPECT_EQ(handler.Messages(), std::vector<int>{45});
    EXPECT_NE(Expanded(Kalvane_ProDialogQt::kInstructions), instructions);
    EXPECT_NE(Expanded(Kalvane_ProDialogQt::kPresets), presets);
}

TEST_F(ProWindowMenus, SavePresetOpensTheFoldedPresetsPaneFirst)
{
    // The second pass starts with the pane open and catches a save command that merely toggles the
    // pane: that would pass the folded case and then close the pane here.
    for (const bool folded : {true, false}) {
        SCOPED_TRACE(folded);
        window->PanesView()->CollapsibleViewAtIndex(Kalvane_ProDialogQt::kPresets)->SetExpanded(!folded, false);
        handler.posted.clear();
        EXPECT_TRUE(window->handleMenuCommand("save"));
        EXPECT_TRUE(Expanded(Kalvane_ProDialogQt::kPresets));
        EXPECT_EQ(handler.Messages(), std::vector<int>{kMsgSavePreset});
    }
}

TEST_F(ProWindowMenus, EveryMenuItemCarriesACommandTheWindowAnswers)
{
    ASSERT_NE(window->MenuBar(), nullptr);
    int commands = 0;
    // findChildren searches the whole tree below the bar, so items inside nested menus are reached
    // too.
    for (QAction* action : window->MenuBar()->findChildren<QAction*>()) {
        const std::string code = action->property("command").toString().toStdString();
        // An action without the property yields an empty string; such entries, for instance
        // separators, have no command to check.
        if (code.empty())
            continue;
        ++commands;
        // The code is only looked up, not run, so no command takes effect during the walk.
        EXPECT_TRUE(KVProMenuCommandOf(code).has_value()) << code;
    }
    // Without a lower bound the loop would also pass on a bar whose items had lost their command
    // property.
    EXPECT_GE(commands, 50);
    EXPECT_NE(window->MenuBar()->findChild<QAction*>("_documentMenuItem"), nullptr);
    window->setDocNameInMenu("photo.png");
    EXPECT_EQ(window->MenuBar()->findChild<QAction*>("_documentMenuItem")->text(), "photo.png");
}

TEST_F(ProWindowMenus, TheOneUndoItemShowsUndoOrRedo)
{
    QAction* item = window->MenuBar()->findChild<QAction*>("_undoMenuItem");
    ASSERT_NE(item, nullptr);
    // The item is retitled, not replaced, so the pointer fetched above stays good for both titles.
    // The command code is "undo" in either state.
    window->enableRedo(true);
    EXPECT_EQ(item->text(), "Redo");
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(window->handleMenuCommand("undo"));
    window->enableUndo(false);
    EXPECT_EQ(item->text(), "Undo");
    EXPECT_FALSE(item->isEnabled());
    // The code that was accepted while the item read Redo is refused now that the item is
    // disabled.
    EXPECT_FALSE(window->handleMenuCommand("undo"));
}

struct SliderPressCase {
    const char* name;
    int drag; // pixels; 0 a click without a drag
};

TEST_F(ProWindowMenus, ASliderReportsEachReleaseOnceDragOrClick)
{
    window->Window()->show();
    // The slider's size is read below to place the press, so the window has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    QWidget& slider = OutletOf(*window, "ToneContrastSlider");
    for (const SliderPressCase& press : {SliderPressCase{"click on the bar", 0}, SliderPressCase{"drag", 30}}) {
        SCOPED_TRACE(press.name);
        handler.posted.clear();
        // The press lands a quarter of the way along the bar at half its height; the drag case
        // then moves and releases 30 pixels to the right of that point.
        const QPoint from(slider.width() / 4, slider.height() / 2);
        QTest::mousePress(&slider, Qt::LeftButton, {}, from);
        if (press.drag != 0)
            QTest::mouseMove(&slider, from + QPoint(press.drag, 0));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, from + QPoint(press.drag, 0));
        // Only the release messages are counted, since a press or drag may post others. Each match
        // adds one, so a release reported by both the click and the drag handling would give 2.
        int releases = 0;
        for (int message : handler.Messages())
            releases += message == kMsgSliderMouseUp;
        EXPECT_EQ(releases, 1);
    }
}

// Returns the command codes below the bar in sorted order with duplicates kept. Two bars thus
// compare equal when they hold the same codes equally often, whatever order their actions are
// found in.
std::vector<std::string> CommandCodes(QMenuBar& bar)
{
    std::vector<std::string> found;
    for (QAction* action : bar.findChildren<QAction*>())
        if (const QString code = action->property("command").toString(); !code.isEmpty())
            found.push_back(code.toStdString());
    std::sort(found.begin(), found.end());
    return found;
}

struct HostCase {
    const char* name;
    uint32_t reported; // the host's "vers" property
    bool ownMenus;     // the windows' own menu bars, else the host's stay
};

// The windows ask the host for its version, as the filter does: from 12.0
// on they show their own menu files; an older host keeps its menus, and
// every command of the windows may act.
TEST(WindowsMenusByHostVersion, TheHostsVersionChoosesTheMenus)
{
    // This test has no fixture, and Qt needs an application object before any widget is made, so
    // this comes ahead of the windows.
    QtTestApp();
    // 11.15.15 and 12.0.0 lie on either side of the switch, so a limit moved by one step fails a
    // case.
    const HostCase cases[] = {
        {"11.0.2", ZarvelHostVersionProperty(11, 0, 2), false},
        {"11.15.15", ZarvelHostVersionProperty(11, 15, 15), false},
        {"12.0.0", ZarvelHostVersionProperty(12, 0, 0), true},
        {"12.0.1", ZarvelHostVersionProperty(12, 0, 1), true},
        {"13.1.0", ZarvelHostVersionProperty(13, 1, 0), true},
    };
    for (const HostCase& host : cases) {
        SCOPED_TRACE(host.name);
        ScopedTestHome home;
        // Declared before the windows, the reported version is in place when they are made and, as
        // locals are destroyed in reverse order, outlasts them.
        ScopedHostVersion reported(host.reported);
        // The host's property and HostVersion() pack the version differently, so the expected
        // value is converted before comparing.
        EXPECT_EQ(Kalvane_MenuHelper::HostVersion(), ZarvelPackHostVersionProperty(host.reported));

        std::unique_ptr<Kalvane_ProDialogQt> pro = Kalvane_ProDialogQt::Make();
        ASSERT_NE(pro, nullptr);
        std::unique_ptr<Kalvane_WizardDialogQt> guided = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(guided, nullptr);
        EXPECT_EQ(pro->MenuBar() != nullptr, host.ownMenus);
        EXPECT_EQ(guided->MenuBar() != nullptr, host.ownMenus);
        // Looks in the widget tree as well, so a menu bar that is present in the window but not
        // returned by MenuBar() is noticed.
        EXPECT_EQ(pro->Window()->findChild<QMenuBar*>() != nullptr, host.ownMenus);
        EXPECT_EQ(guided->Window()->findChild<QMenuBar*>() != nullptr, host.ownMenus);
        if (host.ownMenus) {
            EXPECT_STREQ(pro->getMenuString(), "KVProCocoaMenu");
            EXPECT_STREQ(guided->getMenuString(), "KVCocoaMenu");
            // The window's menus are that file's, with its commands.
            std::unique_ptr<QMenuBar> named(qobject_cast<QMenuBar*>(KVLoadInterfaceFile(pro->getMenuString())));
            ASSERT_NE(named, nullptr);
            // Two empty lists would compare equal below, so the file must first be shown to hold
            // commands.
            EXPECT_FALSE(CommandCodes(*named).empty());
            EXPECT_EQ(CommandCodes(*pro->MenuBar()), CommandCodes(*named));
        } else {
            EXPECT_STREQ(pro->getMenuString(), "KVProCarbonMenu");
            EXPECT_STREQ(guided->getMenuString(), "KVCarbonMenu");
        }
        // With the host's menus every item acts, even Apply with the button
        // disabled; the window's own menus follow the button.
        OutletOf(*pro, "ApplyButton").setEnabled(false);
        // A window on an older host has no bar to take the item from, so a free action with
        // Apply's object name and command is validated in both situations.
        QAction apply;
        apply.setObjectName("_applyMenuItem");
        apply.setProperty("command", "ok  ");
        EXPECT_EQ(pro->validateMenuItem(apply), !host.ownMenus);
        // Nothing to retitle without a menu bar, and nothing breaks.
        pro->enableRedo(true);
        pro->setDocNameInMenu("photo.png");
        guided->enableRedo(true);
        guided->setDocNameInMenu("photo.png");
    }
}

TEST_F(ProWindowMenus, ADoubleClickOnTheHandOrZoomToolPostsItsMessage)
{
    window->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    // The selection tool is the counter-example: its double click must add neither of the two
    // messages.
    for (const char* tool : {"PanModeButton", "ZoomModeButton", "SelectModeButton"}) {
        QWidget& button = OutletOf(*window, tool);
        QTest::mouseDClick(&button, Qt::LeftButton, {}, button.rect().center());
    }
    // A double click also includes ordinary presses, which may post messages of their own, so only
    // the two of interest are kept, in the order they came.
    std::vector<int> doubleClicks;
    for (int message : handler.Messages())
        if (message == kMsgPanToolDoubleClick || message == kMsgZoomToolDoubleClick)
            doubleClicks.push_back(message);
    EXPECT_EQ(doubleClicks, (std::vector<int>{kMsgPanToolDoubleClick, kMsgZoomToolDoubleClick}));
}

// A row to choose and whether the preset items must then be enabled. Having nothing selected
// enables them, while a category or a top-level preset disables them.
struct PresetRowCase {
    const char* name;
    const char* category; // null: the top level
    const char* row;      // null: nothing selected
    bool presetItems;     // the list menu's items that act on the chosen preset
};

// The list's rule holds for its preset items alone, and follows the chosen
// row at once; the window's commands and their shortcuts keep working
// whatever is chosen.
TEST_F(ProWindowMenus, OnlyThePresetItemsFollowTheChosenRowAndAtOnce)
{
    // Warm lies directly in the folder and becomes a top-level row; Soft lies in the subfolder
    // Portrait, which becomes its category.
    const std::string folder = home.path() + "/Presets";
    fs::create_directories(folder + "/Portrait");
    for (const char* file : {"Warm.kvpe", "Portrait/Soft.kvpe"})
        WriteFileText(folder + "/" + file, "<plist/>");
    KVPresetLibrary library(folder);
    library.LoadPresets();
    window->presetList().SetLibrary(&library);
    auto& list = OutletOf<QTreeView>(*window, "_presetsList");
    window->Window()->show();
    window->Window()->activateWindow();
    // Qt delivers shortcuts only in the active window, so being merely visible would not be enough
    // for the Ctrl++ check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Window()));

    // The order matters: the last row returns to a category after a preset has enabled the items,
    // so a state that is never switched back is caught.
    const PresetRowCase cases[] = {
        {"nothing selected", nullptr, nullptr, true},
        {"a category", nullptr, "Portrait", false},
        {"a top-level preset", nullptr, "Warm", false},
        {"a preset in a category", "Portrait", "Soft", true},
        {"a category again", nullptr, "Portrait", false},
    };
    for (const PresetRowCase& row : cases) {
        SCOPED_TRACE(row.name);
        QAbstractItemModel& model = *list.model();
        QModelIndex parent;
        if (row.category != nullptr)
            parent = model.match(model.index(0, 0), Qt::DisplayRole, row.category, 1, Qt::MatchExactly).value(0);
        QModelIndex chosen;
        if (row.row != nullptr) {
            // The search covers only the siblings of its starting index. Soft is therefore found
            // by starting under Portrait, while Warm uses the invalid parent, the top level. No
            // match gives an invalid index, which the next line stops on.
            chosen = model.match(model.index(0, 0, parent), Qt::DisplayRole, row.row, 1, Qt::MatchExactly).value(0);
            ASSERT_TRUE(chosen.isValid());
        }
        list.setCurrentIndex(chosen);
        EXPECT_EQ(window->validatePresetMenuItem(), row.presetItems);
        // No menu opened: the items are right already.
        for (QAction* action : window->PresetsListMenu()->actions()) {
            // This item makes a preset instead of acting on the chosen one, so the rule for the
            // row does not apply to it.
            if (action->text() != "New Preset…") {
                EXPECT_EQ(action->isEnabled(), row.presetItems) << action->text().toStdString();
            }
        }
        for (QAction* action : window->MenuBar()->findChildren<QAction*>()) {
            // Codes are padded with spaces to four characters, as in "ok  " and "Zin ", so
            // trimming lets them be compared with the short forms.
            const QString code = action->property("command").toString().trimmed();
            if (code == "ok" || code == "clos" || code == "Zin" || code == "Fit" || code == "save" ||
                code == "RstA" || code == "abou" || code == "ahlp" || code == "copy") {
                EXPECT_TRUE(action->isEnabled()) << code.toStdString();
            }
        }
        // A menu opened on this row leaves them so.
        for (QMenu* menu : window->MenuBar()->findChildren<QMenu*>())
            emit menu->aboutToShow();
        // The shortcut of a command acts.
        handler.posted.clear();
        // Sent right after every menu has announced that it will open, so a shortcut switched off
        // by that validation would post nothing and fail.
        QTest::keyClick(window->Window(), Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(handler.Messages(), std::vector<int>{kMsgZoomIn}) << "Ctrl++ zooms in";
        // The list's menu comes up on a preset row only.
        if (chosen.isValid()) {
            // The same outlet as list, fetched as the type that offers MenuForPosition.
            auto& hierList = OutletOf<ZVWHierListView>(*window, "_presetsList");
            QMenu* menu = hierList.MenuForPosition(list.visualRect(chosen).center());
            // Only Soft, the row with a category, gets a menu; Portrait and the top-level Warm get
            // none.
            EXPECT_EQ(menu != nullptr, row.category != nullptr) << "menu on " << row.row;
            if (menu != nullptr) {
                // Being the same menu object, it shows the enabled states already checked above.
                EXPECT_EQ(menu, window->PresetsListMenu());
            }
        }
    }
    // The library is local to this test while the window belongs to the fixture, so the list is
    // detached before the library is destroyed.
    window->presetList().SetLibrary(nullptr);
}

// Apply's item and its Return follow the Apply button at once, not only
// when a menu opens.
TEST_F(ProWindowMenus, ApplysItemFollowsTheApplyButtonAtOnce)
{
    QAction* apply = window->MenuBar()->findChild<QAction*>("_applyMenuItem");
    ASSERT_NE(apply, nullptr);
    QWidget& button = OutletOf(*window, "ApplyButton");
    // Goes through both directions twice with no menu opened in between, so the item has to follow
    // the button's own change each time.
    for (const bool enabled : {false, true, false, true}) {
        button.setEnabled(enabled);
        EXPECT_EQ(apply->isEnabled(), enabled);
    }
}

} // namespace
