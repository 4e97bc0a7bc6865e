// The full-control window's menus: the menu bar of its menu interface
// file, the host menu commands, the preset list's menu, and the actions
// whose window-side work goes with them.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "KVMenuEditing.h"
#include "KVProMenuCommands.h"
#include "KVProMessages.h"
#include "KVQtModeWindowParts.h"
#include "KVQtPresetList.h"
#include "Kalvane_ListView.h"
#include "Kalvane_ProDialogQt.h"
#include "ZVWCollapsibleView.h"

namespace {

// Calls back on one kind of event of the watched widgets.
class EventWatcher final : public QObject {
public:
    // The parent owns the watcher through Qt's object tree, so it is made with plain new and not
    // deleted by hand. Whatever the callback captures must stay valid for as long as the watcher
    // can still receive events.
    EventWatcher(QObject* parent, QEvent::Type type, std::function<void(QObject*)> onEvent)
        : QObject(parent), m_type(type), m_onEvent(std::move(onEvent))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            m_onEvent(watched);
        // Returning false lets the event go on to the widget, so the watched button still handles
        // its own double click or change of state.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QObject*)> m_onEvent;
};

// An action without the property yields an empty string, which the callers read as "no command on
// this item".
QString CommandOf(const QAction& action) { return action.property("command").toString(); }

} // namespace

const char* Kalvane_ProDialogQt::getMenuString() const { return KVProMenuFile(static_cast<int>(Kalvane_MenuHelper::HostVersion())); }

QWidget* Kalvane_ProDialogQt::menuWindow() const { return m_window.get(); }

void Kalvane_ProDialogQt::BuildMenus()
{
    m_menuHelper = Kalvane_MenuHelper::CreateMenuHandler(*this);
    m_menuBar = m_menuHelper->InstallMainMenu();
    if (m_menuBar != nullptr) {
        // The search goes through the whole object tree, so the items of submenus are connected
        // too.
        for (QAction* action : m_menuBar->findChildren<QAction*>()) {
            const QString code = CommandOf(*action);
            if (code.isEmpty())
                continue;
            QObject::connect(action, &QAction::triggered, [this, action, code] {
                // The position is looked up when the item fires, not when it is connected, so it
                // follows later changes to the menu. Separators count as positions; an action
                // whose parent is no QMenu reports -1.
                const auto* menu = qobject_cast<QMenu*>(action->parent());
                handleMenuCommand(code.toStdString(), menu != nullptr ? static_cast<int>(menu->actions().indexOf(action)) : -1);
            });
        }
        // Items whose command may not act now are shown disabled.
        for (QMenu* menu : m_menuBar->findChildren<QMenu*>())
            QObject::connect(menu, &QMenu::aboutToShow, [this] { ValidateMenuItems(); });
        // A shortcut acts without opening a menu, so aboutToShow alone is not enough: the items
        // must also follow Apply at the moment it is enabled or disabled.
        if (QWidget* apply = Outlet("ApplyButton"))
            apply->installEventFilter(
                new EventWatcher(m_window.get(), QEvent::EnabledChange, [this](QObject*) { ValidateMenuItems(); }));
    }

    // The preset list's own menu.
    auto* list = m_window->findChild<Kalvane_ListView*>("_presetsList");
    if (list == nullptr)
        return;
    m_presetsListMenu = new QMenu(list);
    m_presetsListMenu->setObjectName("_presetsListMenu");
    const struct {
        const char* title;
        int message;
        bool needsPreset;
    } items[] = {{"New Preset…", kMsgAddPreset, false},
                 {"Edit Preset…", kMsgEditPreset, true},
                 {"Rename Preset…", kMsgRenamePreset, true},
                 {"Delete Preset", kMsgDeletePreset, true}};
    for (const auto& item : items) {
        QAction* action = m_presetsListMenu->addAction(QString::fromUtf8(item.title));
        // ValidateMenuItems reads this property back; items that carry false are left as they are,
        // so New Preset stays available without a selection.
        action->setProperty("needsPreset", item.needsPreset);
        // The lambda outlives the local table, so it captures a copy of the number and not a
        // reference to the item.
        const int message = item.message;
        QObject::connect(action, &QAction::triggered, [this, message] { Post(message); });
    }
    QObject::connect(m_presetsListMenu, &QMenu::aboutToShow, [this] { ValidateMenuItems(); });
    m_presetList->SetSelectionChangedHandler([this] { ValidateMenuItems(); });
    // On a preset row only: the list selects the row first and shows no
    // menu on a category or on empty space.
    list->SetContextMenu(m_presetsListMenu);

    // A double click on the hand or the zoom tool.
    auto* watcher = new EventWatcher(m_window.get(), QEvent::MouseButtonDblClick, [this](QObject* watched) {
        // One watcher serves several buttons, so the object name tells which of them was hit.
        const QString name = watched->objectName();
        if (name == "PanModeButton")
            Post(kMsgPanToolDoubleClick);
        else if (name == "ZoomModeButton")
            Post(kMsgZoomToolDoubleClick);
    });
    for (const char* tool : {"PanModeButton", "ZoomModeButton", "SelectModeButton"})
        if (QWidget* button = Outlet(tool))
            button->installEventFilter(watcher);
}

void Kalvane_ProDialogQt::ValidateMenuItems() const
{
    // Either menu may be absent, depending on how far BuildMenus came, so each is tested on its
    // own.
    if (m_menuBar != nullptr)
        for (QAction* action : m_menuBar->findChildren<QAction*>())
            if (!CommandOf(*action).isEmpty())
                action->setEnabled(validateMenuItem(*action));
    if (m_presetsListMenu != nullptr)
        for (QAction* action : m_presetsListMenu->actions())
            if (action->property("needsPreset").toBool())
                action->setEnabled(validatePresetMenuItem());
}

bool Kalvane_ProDialogQt::validateMenuItem(const QAction& item) const
{
    // The helper is asked first: 1 enables the item, -1 leaves the decision to this window, and
    // any other answer disables it. Without a helper the value is -1, so the window decides.
    if (const int decided = m_menuHelper ? m_menuHelper->ValidateMenuItem(item) : -1; decided != -1)
        return decided == 1;
    // A code that the command table does not know gives no command, and its item is disabled.
    const std::optional<KVProMenuCommand> command = KVProMenuCommandOf(CommandOf(item).toStdString());
    return command && CommandMayAct(*command);
}

void Kalvane_ProDialogQt::enableBatchMenuItem(bool enabled)
{
    m_batchEnabled = enabled;
    ValidateMenuItems();
}

// Both the enabling of items and handleMenuCommand ask this method, so a command that arrives by
// another way than a click is refused under the same conditions that grey out its item.
bool Kalvane_ProDialogQt::CommandMayAct(const KVProMenuCommand& command) const
{
    switch (command.work) {
    case KVProMenuWork::kApply: {
        const QWidget* apply = Outlet("ApplyButton");
        return apply != nullptr && apply->isEnabled();
    }
    // One flag stands for undo and redo together; ShowUndoItem sets it from whichever of the two
    // was reported last.
    case KVProMenuWork::kUndoRedo: return m_undoEnabled;
    case KVProMenuWork::kBatch: return m_batchEnabled;
    default: return true;
    }
}

// Returns false, with the stored item index untouched, when the code is unknown or the command may
// not act now. True means that the command was passed on, not that its work succeeded.
bool Kalvane_ProDialogQt::handleMenuCommand(std::string_view code, int itemIndex)
{
    const std::optional<KVProMenuCommand> found = KVProMenuCommandOf(code);
    if (!found || !CommandMayAct(*found))
        return false;
    const KVProMenuCommand& command = *found;
    // Stored before the work starts, so that code reached from the switch already finds the index
    // of the current item.
    m_menuItemIndex = itemIndex;
    switch (command.work) {
    case KVProMenuWork::kPost:
    case KVProMenuWork::kUndoRedo: Post(command.message); break;
    case KVProMenuWork::kApply: OnApply(); break;
    case KVProMenuWork::kCancel: End(2); break;
    case KVProMenuWork::kBatch: OnBatch(); break;
    case KVProMenuWork::kSavePreset: OnSavePreset(); break;
    case KVProMenuWork::kEdit: KVEditFocusedField(command.argument); break;
    case KVProMenuWork::kModePane: OnModeMenuItem(command.argument, command.message); break;
    case KVProMenuWork::kInstructions:
        Post(command.message);
        TogglePane(kInstructions);
        break;
    case KVProMenuWork::kPresetsPane: TogglePane(kPresets); break;
    case KVProMenuWork::kNavigator: ToggleNavigator(); break;
    case KVProMenuWork::kWizard: OnWizard(); break;
    }
    return true;
}

// Without a list or a selection the answer is true; with one, the selected item must be a preset
// that belongs to a category. A selected category row therefore disables Edit, Rename and Delete.
bool Kalvane_ProDialogQt::validatePresetMenuItem() const
{
    if (!m_presetList)
        return true;
    const std::optional<KVPresetListItem> selected = m_presetList->SelectedItem();
    if (!selected)
        return true;
    return !selected->isCategory && selected->category != nullptr;
}

void Kalvane_ProDialogQt::TogglePane(int pane)
{
    if (m_panes != nullptr)
        m_panes->TogglePaneAtIndex(pane);
}

void Kalvane_ProDialogQt::ToggleNavigator()
{
    if (m_navigator != nullptr)
        m_navigator->ToggleExpanded();
}

void Kalvane_ProDialogQt::OnModeMenuItem(int mode, int message)
{
    Post(message);
    // Choosing the mode that is already selected toggles its pane; another mode is set up first
    // and then announced. With mode 1 selected, an item for mode 2 builds the panes for 2 and
    // posts kMsgToneMode + 2, so the mode messages must be numbered in the order of the modes.
    if (mode == m_selectedMode) {
        TogglePane(kTone + mode);
        return;
    }
    SetupControlPanes(mode);
    Post(kMsgToneMode + mode);
}

void Kalvane_ProDialogQt::OnSavePreset()
{
    // The call is a toggle, so it is made only for a collapsed pane; on an expanded one it would
    // hide the presets.
    if (m_paneViews[kPresets] != nullptr && !m_paneViews[kPresets]->IsExpanded())
        TogglePane(kPresets);
    Post(kMsgSavePreset);
}

void Kalvane_ProDialogQt::setDocNameInMenu(const std::string& text)
{
    m_docName = text;
    if (m_menuHelper)
        m_menuHelper->SetDocumentName(text);
}

void Kalvane_ProDialogQt::ShowUndoItem(bool redo, bool enabled)
{
    // Set before the validation below, because CommandMayAct reads the flag to decide on the undo
    // and redo items.
    m_undoEnabled = enabled;
    if (m_menuHelper) {
        if (redo)
            m_menuHelper->EnableRedo(enabled);
        else
            m_menuHelper->EnableUndo(enabled);
    }
    ValidateMenuItems();
}
