#pragma once

#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KVProMenuCommands.h"
#include "KVQtModeWindowParts.h"
#include "Kalvane_MenuHelper.h"
#include "Kalvane_ProDialog.h"
#include "ZVWCollapsibleView.h"

class QDialog;
class QLineEdit;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;
class KVDropperDialogController;
class KVQtControl;
class KVQtFramedWidget;
class KVQtOwnerHandledView;
class KVQtPresetList;
class ZVWNumbersOnlyFormatter;
class ZarvelQtNavView;
class ZarvelQtPreviewView;

// The full-control window on Qt: "KVProDialog.ui" with the six pane files
// stacked in its panes view, loaded through the widget framework. Every
// user action posts one message to the handler (KVProWindowActions); the
// window keeps one of the four adjustment panes shown, the tools
// exclusive, and its frame ("ProWindowFrame"), the navigator's state and
// every pane's state in the product's preferences across runs.
class Kalvane_ProDialogQt final : public Kalvane_ProDialog,
                                  public ZVWPaneAnimationDelegate,
                                  public Kalvane_MenuOwner {
public:
    // The window's panes, in stack order.
    enum Pane : int { kInstructions = 0, kTone, kColor, kEpiblend, kDetail, kPresets, kPaneCount };
    static const char* const kPaneFiles[kPaneCount];
    // The view-mode button's pictures, one a view mode in their order.
    static constexpr int kViewModeCount = 5;
    static const char* const kViewModePictures[kViewModeCount];

    // Null (logged) when the window's interface file cannot be loaded. The
    // pictures (the preview controls', the view-mode faces, the logo) are
    // read from the folder given, else from the filter bundle's resources.
    static std::unique_ptr<Kalvane_ProDialogQt> Make(const std::string& picturesFolder = {});
    ~Kalvane_ProDialogQt() override;

    void setEventHandler(ZarvelMessageHandler* handler) override;
    int doModal() override;
    void doAutoPilot() override;
    void hideWindow() override;
    void setOpacity(double opacity) override;
    std::string windowTitle() const override { return m_baseTitle; }
    void setWindowTitle(const std::string& title) override;
    void setDocNameInMenu(const std::string& text) override;
    // One item acts as undo or redo: each call retitles it and sets
    // whether it may act.
    void enableUndo(bool enabled) override { ShowUndoItem(false, enabled); }
    void enableRedo(bool enabled) override { ShowUndoItem(true, enabled); }
    ZarvelControl* control(const std::string& outlet) override;
    ZarvelGLViewPlatform* previewView() override;
    ZarvelGLViewPlatform* navView() override;
    Kalvane_OwnerHandledView* previewControlView() override;
    KVFramedView* previewFrame() override;
    VPoint currentPreviewMouse() const override;
    void resetPreviewTrackingRect() override;
    KVPresetListView& presetList() override;
    void setCursor(int cursor) override;
    int currentCursor() const override { return m_cursor; }
    int popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled) override;
    void initColorReadout(ColorQuery colorAt) override;
    void showColorReadout(bool show) override;
    void updateColorReadout(VPoint point) override;
    void runPresetDialog(KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                         const std::string* name) override;
    void runPreferences() override;
    // The toolbox's about box and update check.
    int doAbout() override;
    int doCheckUpdate(bool userInitiated) override;

    // Shows the adjustment pane of a mode (0 tone .. 3 detail): the others
    // hidden, its button the only one on, the pane between the
    // instructions and the presets with 1-point gaps. Any other mode hides
    // all four and turns every mode button off.
    void SetupControlPanes(int mode);
    int SelectedMode() const { return m_selectedMode; }

    // The navigator pane's animation (Kalvane_ProDialogQtNavigator.cpp):
    // the navigator and the panes' well below it change height together
    // for a quarter of a second, so the well gives up what the navigator
    // gains; the navigator's foot panel and mini spacer are hidden
    // meanwhile and come back when the navigator ends collapsed. Answers
    // false: the animation is done.
    bool ShouldAnimateToFrame(ZVWCollapsibleView& pane, const QRect& frame, bool expanding) override;
    void AnimateNavigator(ZVWCollapsibleView& navigator, QWidget& panesWell, const QRect& target);

    // The menus (Kalvane_ProDialogQtMenus.cpp). A host menu command by its
    // code: false, with nothing done, for a code the window does not
    // answer or whose condition fails (OK while ApplyButton is disabled,
    // undo while undo is disabled, batch while the batch is disabled).
    bool handleMenuCommand(std::string_view code, int itemIndex = -1);
    // Whether the preset items of the list's menu (those that act on the
    // chosen preset) may act: always with no selected row; never on a
    // category; on a preset only inside a category.
    bool validatePresetMenuItem() const;
    // Whether an item of the window's menus is enabled: the menu helper's
    // answer when it decides, else whether its command may act now.
    bool validateMenuItem(const QAction& item) const;
    // Enables or disables every item of the window's menus and of the
    // preset list's menu by those rules: as a menu is about to show, and
    // whenever what they depend on changes (the chosen preset, Apply,
    // undo, batch), so that the items' shortcuts follow too.
    void ValidateMenuItems() const;
    // The menu interface file for the host's version.
    const char* getMenuString() const override;
    int ownerDialogConst() const override { return 1; }
    QWidget* menuWindow() const override;
    const QWidget* applyButton() const override { return Outlet("ApplyButton"); }
    void enableBatchMenuItem(bool enabled);
    // The item index of the last menu command handled.
    int MenuItemIndex() const { return m_menuItemIndex; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QMenu* PresetsListMenu() const { return m_presetsListMenu; }
    // The colour-readout panel once shown (tests).
    KVDropperDialogController* ColorReadout() const { return m_readout.get(); }

    // The window itself and its parts (tests).
    QDialog* Window() const { return m_window.get(); }
    ZVWCollapsiblePanesView* PanesView() const { return m_panes; }
    ZVWCollapsibleView* NavigatorPane() const { return m_navigator; }
    // The outlet of that name; null when the window has none.
    QWidget* Outlet(const std::string& name) const;

private:
    Kalvane_ProDialogQt() = default;
    bool Build();
    void BuildPanes();
    void ShowPictures();
    void BindActions();
    // A value field posts its number when an edit ends (Return or the focus
    // leaving it).
    void BindValueField(QLineEdit& field, int message);
    void RestoreFrame();
    void RestorePaneStates();
    void StoreFrameAndPaneStates();
    long Post(int message, long parameter = 0);
    void End(int result);
    void OnTool(int index);
    void OnCursorTick();
    // Makes the colour-readout panel when there is none (placed as it
    // shows).
    void MakeColorReadout();
    // Menus and the window-side work of their actions.
    void BuildMenus();
    bool CommandMayAct(const KVProMenuCommand& command) const;
    void TogglePane(int pane);
    void ToggleNavigator();
    // Holds the navigator at the height of its state in the window's
    // layout, with its foot shown only while it is collapsed.
    void FitNavigatorToState();
    void OnModeMenuItem(int mode, int message);
    void OnSavePreset();
    void ShowUndoItem(bool redo, bool enabled);
    void OnApply();
    void OnWizard();
    void OnBatch();

    std::unique_ptr<QDialog> m_window;
    QObject* m_events = nullptr; // the window's, owned by it
    ZVWCollapsiblePanesView* m_panes = nullptr;
    ZVWCollapsibleView* m_navigator = nullptr;
    ZVWCollapsibleView* m_paneViews[kPaneCount] = {};
    ZarvelQtPreviewView* m_previewView = nullptr;
    ZarvelQtNavView* m_navView = nullptr;
    KVQtOwnerHandledView* m_previewControl = nullptr;
    std::unique_ptr<KVQtFramedWidget> m_previewFrame;
    std::unique_ptr<KVQtPresetList> m_presetList;
    std::unique_ptr<KVDropperDialogController> m_readout;
    ColorQuery m_readoutColors;
    KVQtControls m_controls;
    QObject* m_fieldKeepsReturn = nullptr; // the window's, owned by it
    std::vector<std::unique_ptr<ZVWNumbersOnlyFormatter>> m_formatters;
    QTimer m_cursorTimer;
    ZarvelMessageHandler* m_handler = nullptr;
    std::string m_picturesFolder;
    std::string m_baseTitle;
    std::string m_docName;
    std::unique_ptr<Kalvane_MenuHelper> m_menuHelper;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_presetsListMenu = nullptr;
    bool m_undoEnabled = false;
    bool m_batchEnabled = true;
    int m_menuItemIndex = -1;
    int m_cursor = 0;
    int m_selectedMode = -1;
    int m_drc = 0;
};
