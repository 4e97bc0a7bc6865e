#pragma once

#include <QTimer>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "KVClickSound.h"
#include "KVQtModeWindowParts.h"
#include "Kalvane_MenuHelper.h"
#include "Kalvane_WizardDialog.h"

class QDialog;
class QMenuBar;
class QWidget;
class KVQtStepInfoPanel;
class ZarvelQtPreviewView;

// The guided window on Qt: "KVWizardDialog.ui" loaded through the widget
// framework, its step inspector ("KVWizardInfoDialog.ui") beside it and its
// menu bar ("KVCocoaMenu.ui"). It decides nothing but when to close: every
// control, menu item and timer tick posts one message to the handler; Apply
// and the full-control button close only when the handler answers 1,
// Cancel and a close by the window manager always (result 2). Its frame is
// kept under "WizardWindowFrame" across runs, on an available screen.
class Kalvane_WizardDialogQt final : public Kalvane_WizardDialog, public Kalvane_MenuOwner {
public:
    // Every outlet the window and its controller reach by name.
    static std::span<const char* const> Outlets();

    // Null (logged, with the name of a missing outlet) when the window's
    // interface file cannot be loaded whole. The logo and the inspector's
    // close button come from the pictures folder (empty: the filter
    // bundle's resources).
    static std::unique_ptr<Kalvane_WizardDialogQt> Make(const std::string& picturesFolder = {});
    ~Kalvane_WizardDialogQt() override;

    void setEventHandler(ZarvelMessageHandler* handler) override;
    int doModal() override;
    void doAutoPilot() override;
    void hideWindow() override;
    void setOpacity(double opacity) override;
    std::string windowTitle() const override { return m_baseTitle; }
    void setWindowTitle(const std::string& title) override;
    void setDocNameInMenu(const std::string& text) override;
    void enableUndo(bool enabled) override { ShowUndoItem(false, enabled); }
    void enableRedo(bool enabled) override { ShowUndoItem(true, enabled); }
    ZarvelControl* control(const std::string& outlet) override;
    ZarvelGLViewPlatform* previewView() override;
    VPoint currentPreviewMouse() const override;
    void resetPreviewTrackingRect() override;
    void setCursor(int cursor) override;
    int currentCursor() const override { return m_cursor; }
    void runPreferences() override;
    int doAbout() override;
    int doCheckUpdate(bool userInitiated) override;

    void SetupStepInfo(int step, bool midStep, bool skipEpiblend, bool choseAutoColor) override;
    void setupStepMoreInfo(int step, bool midStep) override;
    void initStepInspector() override;
    void toggleStepInspector() override;
    void playClickSound() override { (void)m_click.Play(); }
    bool runAfter(double seconds, std::function<void()> work) override;

    // A host menu command by its code (Kalvane_WizardDialogQtMenus.cpp):
    // false, with nothing done, for a code the window does not answer, for
    // "ok" while Apply is disabled and for "undo" while undo is disabled.
    bool handleMenuCommand(std::string_view code, int itemIndex = -1);
    // The menu interface file for the host's version.
    const char* getMenuString() const override;
    int ownerDialogConst() const override { return 0; }
    QWidget* menuWindow() const override;
    const QWidget* applyButton() const override { return Outlet("ApplyButton"); }
    int MenuItemIndex() const { return m_menuItemIndex; }
    QMenuBar* MenuBar() const { return m_menuBar; }

    // The window, its parts and its inspector (tests and the test hook).
    QDialog* Window() const { return m_window.get(); }
    QWidget* Outlet(const std::string& name) const;
    KVQtStepInfoPanel* Inspector() const { return m_inspector.get(); }

private:
    Kalvane_WizardDialogQt() = default;
    bool Build();
    void ShowLogo();
    void BindActions();
    void BindTools();
    void BuildMenus();
    void RestoreFrame();
    long Post(int message, long parameter = 0);
    void End(int result);
    void OnClosingAction(int message, int result);
    void OnTool(const char* outlet, int message);
    void OnCursorTick();
    void ShowUndoItem(bool redo, bool enabled);

    std::unique_ptr<QDialog> m_window;
    std::unique_ptr<KVQtStepInfoPanel> m_inspector;
    ZarvelQtPreviewView* m_previewView = nullptr;
    KVQtControls m_controls;
    KVClickSound m_click;
    QTimer m_cursorTimer;
    ZarvelMessageHandler* m_handler = nullptr;
    std::string m_baseTitle;
    std::string m_picturesFolder;
    std::unique_ptr<Kalvane_MenuHelper> m_menuHelper;
    QMenuBar* m_menuBar = nullptr;
    bool m_undoEnabled = false;
    int m_menuItemIndex = -1;
    int m_cursor = 0;
    int m_drc = 0;
};
