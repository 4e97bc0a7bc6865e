// The full-control window's menus: the menu bar of its menu interface
// file, the host menu commands, the preset list's menu, and the actions
// whose window-side work goes with them.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "KVInterfaceFile.h"
#include "KVMenuEditing.h"
#include "KVProMenuCommands.h"
#include "KVProMessages.h"
#include "KVQtModeWindowParts.h"
#include "KVQtPresetList.h"
#include "Kalvane_ListView.h"
#include "Kalvane_ProDialogQt.h"
#include "ZVWCollapsibleView.h"

namespace {

// Calls back on a double click of the watched widgets.
class DoubleClickWatcher final : public QObject {
public:
    DoubleClickWatcher(QObject* parent, std::function<void(QObject*)> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_onDoubleClick(watched);
        return false;
    }

private:
    std::function<void(QObject*)> m_onDoubleClick;
};

QString CommandOf(const QAction& action) { return action.property("command").toString(); }

} // namespace

const char* Kalvane_ProDialogQt::getMenuString()
{
    // The host this product runs in reports 12.0.1: the Cocoa menus.
    return KVProMenuFile(0xC01);
}

void Kalvane_ProDialogQt::BuildMenus()
{
    m_menuBar = qobject_cast<QMenuBar*>(KVLoadInterfaceFile(getMenuString(), m_window.get()));
    if (m_menuBar != nullptr) {
        m_window->layout()->setMenuBar(m_menuBar);
        for (QAction* action : m_menuBar->findChildren<QAction*>()) {
            const QString code = CommandOf(*action);
            if (code.isEmpty())
                continue;
            QObject::connect(action, &QAction::triggered, [this, action, code] {
                const auto* menu = qobject_cast<QMenu*>(action->parent());
                handleMenuCommand(code.toStdString(), menu != nullptr ? static_cast<int>(menu->actions().indexOf(action)) : -1);
            });
        }
        // Items whose command may not act now are shown disabled.
        for (QMenu* menu : m_menuBar->findChildren<QMenu*>())
            QObject::connect(menu, &QMenu::aboutToShow, [this, menu] { ValidateMenuItems(*menu); });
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
        action->setProperty("needsPreset", item.needsPreset);
        const int message = item.message;
        QObject::connect(action, &QAction::triggered, [this, message] { Post(message); });
    }
    QObject::connect(m_presetsListMenu, &QMenu::aboutToShow, [this] {
        for (QAction* action : m_presetsListMenu->actions())
            if (action->property("needsPreset").toBool())
                action->setEnabled(validatePresetMenuItem());
    });
    // On a preset row only: the list selects the row first and shows no
    // menu on a category or on empty space.
    list->SetContextMenu(m_presetsListMenu);

    // A double click on the hand or the zoom tool.
    auto* watcher = new DoubleClickWatcher(m_window.get(), [this](QObject* watched) {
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

void Kalvane_ProDialogQt::ValidateMenuItems(QMenu& menu) const
{
    for (QAction* action : menu.actions()) {
        const std::string code = CommandOf(*action).toStdString();
        if (code.empty())
            continue;
        const std::optional<KVProMenuCommand> command = KVProMenuCommandOf(code);
        action->setEnabled(command && validateMenuItem(*command));
    }
}

bool Kalvane_ProDialogQt::validateMenuItem(const KVProMenuCommand& command) const
{
    if (!CommandMayAct(command))
        return false;
    // The editing actions go to the field being edited, not to the window.
    return command.work == KVProMenuWork::kEdit || validatePresetMenuItem();
}

bool Kalvane_ProDialogQt::CommandMayAct(const KVProMenuCommand& command) const
{
    switch (command.work) {
    case KVProMenuWork::kApply: {
        const QWidget* apply = Outlet("ApplyButton");
        return apply != nullptr && apply->isEnabled();
    }
    case KVProMenuWork::kUndoRedo: return m_undoEnabled;
    case KVProMenuWork::kBatch: return m_batchEnabled;
    default: return true;
    }
}

bool Kalvane_ProDialogQt::handleMenuCommand(std::string_view code, int itemIndex)
{
    const std::optional<KVProMenuCommand> found = KVProMenuCommandOf(code);
    if (!found || !CommandMayAct(*found))
        return false;
    const KVProMenuCommand& command = *found;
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
    if (mode == m_selectedMode) {
        TogglePane(kTone + mode);
        return;
    }
    SetupControlPanes(mode);
    Post(kMsgToneMode + mode);
}

void Kalvane_ProDialogQt::OnSavePreset()
{
    if (m_paneViews[kPresets] != nullptr && !m_paneViews[kPresets]->IsExpanded())
        TogglePane(kPresets);
    Post(kMsgSavePreset);
}

void Kalvane_ProDialogQt::setDocNameInMenu(const std::string& text)
{
    m_docName = text;
    KVSetDocumentItem(m_menuBar, text);
}

void Kalvane_ProDialogQt::ShowUndoItem(bool redo, bool enabled)
{
    m_undoEnabled = enabled;
    KVShowUndoItem(m_menuBar, redo, enabled);
}
