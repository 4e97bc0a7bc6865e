/*
 * Gives a mode window its menu bar and answers which of its items may act. CreateMenuHandler asks
 * the installed query for the host's version and picks one of two helpers: one loads a real menu
 * and tracks its undo state, the other installs nothing. The window, the event handler and the
 * menu bar are referred to, not owned, by the helper.
 */
#include "Kalvane_MenuHelper.h"

#include <QAction>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "KVDialogMessages.h"
#include "KVInterfaceFile.h"
#include "KVQtModeWindowParts.h"
#include "ZarvelInstallSlot.h"
#include "ZarvelMessageHandler.h"
#include "ZarvelPluginTypes.h"

namespace {

ZarvelInstallSlot<Kalvane_MenuHelper::HostVersionQuery> sHostVersionQuery;

// The window's own menu bar from its menu interface file.
class Kalvane_CocoaMenuHelper final : public Kalvane_MenuHelper {
public:
    // Held by reference, so the window has to outlive its helper.
    explicit Kalvane_CocoaMenuHelper(Kalvane_MenuOwner& window) : m_window(window) {}

    QMenuBar* InstallMainMenu() override
    {
        QWidget* window = m_window.menuWindow();
        QWidget* loaded = KVLoadInterfaceFile(m_window.getMenuString(), window);
        // The file may yield nothing or a widget of another kind. Such a widget is deleted at
        // once, since it would otherwise stay behind as a child of the window; deleting null does
        // nothing.
        m_menuBar = qobject_cast<QMenuBar*>(loaded);
        if (m_menuBar == nullptr) {
            delete loaded;
            return nullptr;
        }
        if (window != nullptr && window->layout() != nullptr)
            window->layout()->setMenuBar(m_menuBar);
        // The refresh is sent only to a handler that is already known, so SetEventHandler has to
        // come before this call for the title to be refreshed here.
        if (m_handler != nullptr)
            m_handler->HandleMessage(kMsgRefreshTitle, 0, 0.0);
        return m_menuBar;
    }

    // Answers 1 for enabled, 0 for disabled and -1 when the decision is left to the window.
    int ValidateMenuItem(const QAction& item) const override
    {
        // The full-control window decides for itself.
        if (m_window.ownerDialogConst() == 1)
            return -1;
        const QString name = item.objectName();
        if (name == "_applyMenuItem") {
            // The menu item mirrors the button: no button, or a disabled one, turns the item off.
            const QWidget* apply = m_window.applyButton();
            return apply != nullptr && apply->isEnabled() ? 1 : 0;
        }
        // The guided mode has no presets and no batch.
        if (name == "_savePresetMenuItem" || name == "_batchMenuItem" || name == "_showPresetsFolderMenuItem" ||
            name == "_findPresetsOnlineMenuItem")
            return 0;
        if (name == "_undoMenuItem")
            return m_undoEnabled ? 1 : 0;
        // An item not named above can act.
        return 1;
    }

    void EnableUndo(bool enabled) override { ShowUndo(false, enabled); }
    void EnableRedo(bool enabled) override { ShowUndo(true, enabled); }
    void SetDocumentName(const std::string& name) override { KVSetDocumentItem(m_menuBar, name); }
    void SetEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }

private:
    // Undo and redo share one flag, and the last call sets it: EnableRedo(true) after
    // EnableUndo(false) makes "_undoMenuItem" valid again.
    void ShowUndo(bool redo, bool enabled)
    {
        m_undoEnabled = enabled;
        KVShowUndoItem(m_menuBar, redo, enabled);
    }

    Kalvane_MenuOwner& m_window;
    // Becomes null by itself if the window deletes the menu bar first.
    QPointer<QMenuBar> m_menuBar;
    ZarvelMessageHandler* m_handler = nullptr;
    bool m_undoEnabled = false;
};

// Older hosts keep their own menus: nothing to install, every item acts.
class Kalvane_CarbonMenuHelper final : public Kalvane_MenuHelper {
public:
    QMenuBar* InstallMainMenu() override { return nullptr; }
    int ValidateMenuItem(const QAction&) const override { return 1; }
    void EnableUndo(bool) override {}
    void EnableRedo(bool) override {}
    void SetDocumentName(const std::string&) override {}
    void SetEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }

private:
    ZarvelMessageHandler* m_handler = nullptr;
};

} // namespace

Kalvane_MenuHelper::HostVersionQuery Kalvane_MenuHelper::InstallHostVersionQuery(HostVersionQuery query)
{
    return sHostVersionQuery.Install(query);
}

// Asks the query afresh at each call; with none installed the version is 0.
uint32_t Kalvane_MenuHelper::HostVersion()
{
    const HostVersionQuery query = sHostVersionQuery.Current();
    return query != nullptr ? query() : 0;
}

std::unique_ptr<Kalvane_MenuHelper> Kalvane_MenuHelper::CreateMenuHandler(Kalvane_MenuOwner& window)
{
    // The choice is made once, at creation. A query installed later doesn't change a helper that
    // already exists, so it has to be in place before this call.
    if (HostVersion() >= kHostVersionGate)
        return std::make_unique<Kalvane_CocoaMenuHelper>(window);
    return std::make_unique<Kalvane_CarbonMenuHelper>();
}
