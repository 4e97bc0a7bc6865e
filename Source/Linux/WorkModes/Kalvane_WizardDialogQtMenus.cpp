// The guided window's menus: the menu bar of its menu interface file and
// the host menu commands. The codes are those of the full-control window;
// the guided window answers fewer of them (it has no panes and no batch).
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include "KVMenuEditing.h"
#include "KVProMenuCommands.h"
#include "KVQtModeWindowParts.h"
#include "KVWizardMessages.h"
#include "Kalvane_WizardDialogQt.h"
#include "ZarvelPluginTypes.h"

namespace {

QString WizardCommandOf(const QAction& action) { return action.property("command").toString(); }

} // namespace

const char* Kalvane_WizardDialogQt::getMenuString() const
{
    // A host version below the gate gets the first menu file; the gate version itself and later
    // ones get the second.
    return Kalvane_MenuHelper::HostVersion() < kHostVersionGate ? "KVCarbonMenu" : "KVCocoaMenu";
}

QWidget* Kalvane_WizardDialogQt::menuWindow() const { return m_window.get(); }

void Kalvane_WizardDialogQt::BuildMenus()
{
    m_menuHelper = Kalvane_MenuHelper::CreateMenuHandler(*this);
    m_menuBar = m_menuHelper->InstallMainMenu();
    if (m_menuBar == nullptr)
        return;
    for (QAction* action : m_menuBar->findChildren<QAction*>()) {
        const QString code = WizardCommandOf(*action);
        if (code.isEmpty())
            continue;
        QObject::connect(action, &QAction::triggered, [this, action, code] {
            // The index is taken at the time of the click and counts separators; -1 stands for an
            // action that does not sit directly in a QMenu.
            const auto* menu = qobject_cast<QMenu*>(action->parent());
            handleMenuCommand(code.toStdString(),
                              menu != nullptr ? static_cast<int>(menu->actions().indexOf(action)) : -1);
        });
    }
    // An item of the window's own, without a host command.
    if (auto* more = m_menuBar->findChild<QAction*>("_findMoreOnlineMenuItem"))
        QObject::connect(more, &QAction::triggered, [this] { Post(kMsgFindMoreOnline); });
    // The helper decides which items may act.
    for (QMenu* menu : m_menuBar->findChildren<QMenu*>())
        QObject::connect(menu, &QMenu::aboutToShow, [this, menu] {
            // An answer of -1 leaves the item's state as it is; 1 enables it and any other value
            // disables it. Items left enabled this way can still be refused by handleMenuCommand.
            for (QAction* action : menu->actions())
                if (m_menuHelper->ValidateMenuItem(*action) != -1)
                    action->setEnabled(m_menuHelper->ValidateMenuItem(*action) == 1);
        });
}

// Returns true when the command was carried out or posted. The item index is stored only on those
// paths and before the work, so a refused command leaves the earlier index in place.
bool Kalvane_WizardDialogQt::handleMenuCommand(std::string_view code, int itemIndex)
{
    const std::optional<KVProMenuCommand> command = KVProMenuCommandOf(code);
    if (!command)
        return false;
    switch (command->work) {
    case KVProMenuWork::kApply:
        // The command follows the button's state, so the menu cannot apply while the button is
        // disabled. Past this test the result is true even if the handler's answer keeps the
        // window open.
        if (!Outlet("ApplyButton")->isEnabled())
            return false;
        m_menuItemIndex = itemIndex;
        OnClosingAction(kMsgOK, 1);
        return true;
    case KVProMenuWork::kCancel:
        m_menuItemIndex = itemIndex;
        End(2);
        return true;
    case KVProMenuWork::kUndoRedo:
        if (!m_undoEnabled)
            return false;
        // Leaves the switch for the shared ending below, which stores the index and posts the
        // command's own message.
        break;
    case KVProMenuWork::kEdit:
        m_menuItemIndex = itemIndex;
        KVEditFocusedField(command->argument);
        return true;
    // The full-control window's pane items: no action here.
    case KVProMenuWork::kModePane:
    case KVProMenuWork::kInstructions:
    case KVProMenuWork::kPresetsPane:
    case KVProMenuWork::kNavigator:
        return false;
    // These have no window-side work here: the message from the command table is all that is sent.
    case KVProMenuWork::kPost:
    case KVProMenuWork::kBatch:
    case KVProMenuWork::kSavePreset:
    case KVProMenuWork::kWizard:
        break;
    }
    m_menuItemIndex = itemIndex;
    Post(command->message);
    return true;
}

void Kalvane_WizardDialogQt::setDocNameInMenu(const std::string& text)
{
    if (m_menuHelper)
        m_menuHelper->SetDocumentName(text);
}

void Kalvane_WizardDialogQt::ShowUndoItem(bool redo, bool enabled)
{
    // Stored before the test for the helper, because handleMenuCommand relies on the flag even
    // when there is no helper to update.
    m_undoEnabled = enabled;
    if (!m_menuHelper)
        return;
    if (redo)
        m_menuHelper->EnableRedo(enabled);
    else
        m_menuHelper->EnableUndo(enabled);
}
