#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DialogBaseController.h"
#include "KVModeController.h"
#include "KVColorPreviewControl.h"
#include "KVDetailPreviewControl.h"
#include "KVEpiblendPreviewControl.h"
#include "KVModeDialogHost.h"
#include "KVPreviewPointer.h"
#include "KVProNavView.h"
#include "KVProPreviewView.h"
#include "KVTonePreviewControl.h"
#include "Kalvane_ProDialog.h"
#include "ZarvelGeometry.h"

class KVProDialogModel;
class ZarvelControl;
struct KVProSliderRow;

// One use of the full-control mode: the logic behind its window. The
// launch code constructs it, hands it the model (SetModel; the caller keeps
// the model and deletes it after the controller), calls Init, then Run (the
// modal window: 1 applied, 2 cancelled, 3 switch to the guided mode, 4 hand
// the settings to a batch) or RunAutoPilot (render and write the model's
// settings without showing the window), then deletes it.
//
// Every action of the window, its views and its preview controls arrives as
// one HandleMessage call (KVProMessages.h), answered only while the ready
// flag is set: changes go to the model through its setters, one undo state
// is recorded per discrete change or per finished drag, and the window is
// brought in line with the model. The window is reached only through its
// services (Kalvane_ProDialog), made by the factory given here; the host
// only through KVModeDialogHost.
//
// Run and RunAutoPilot leave nothing behind on any path: the views are
// disposed, the window's timer stopped with its release, its handler
// cleared and the window released before they return.
class KVProDialogController final : public DialogBaseController, public KVProModeController {
public:
    // The model's tools (ZarvelModel::m_tool), zoom stops and view modes as
    // this mode uses them.
    static constexpr int kToolZoom = 0;
    static constexpr int kToolPan = 1;
    static constexpr int kToolSelect = 4;
    static constexpr int kToolDropper = 5;
    static constexpr int kToolSkinDropper = 6;
    static constexpr int kZoomStopFit = ::kZoomStopFit;
    static constexpr int kZoomStopQuarter = ::kZoomStopQuarter;
    static constexpr int kZoomStopHalf = ::kZoomStopHalf;
    static constexpr int kZoomStopActual = ::kZoomStopActual;
    static constexpr int kZoomStopOther = ::kZoomStopOther;
    static constexpr int kViewModeSingle = 0;
    static constexpr int kViewModeSideBySideHoriz = 1;
    static constexpr int kViewModeSplitHoriz = 2;
    static constexpr int kViewModeSideBySideVert = 3;
    static constexpr int kViewModeSplitVert = 4;
    static constexpr int kViewModeCount = 5;
    // A button of a group of which one is selected: the value it stands for.
    struct OutletChoice {
        int value;
        const char* outlet;
    };
    // The point that stands for no pointer.
    static constexpr VPoint kNoPointer{-10000, -10000};

    // The compression library is the filter bundle's unless a path is given.
    KVProDialogController(Kalvane_ProDialogFactory makeWindow, KVModeDialogHost host,
                          const std::string& dravikLibraryPath = {});
    ~KVProDialogController() override;

    void SetModel(KVProDialogModel* model) override;
    // 1002 when no window can be made; the failing view's code.
    [[nodiscard]] int Init() override;
    // The window's result; 2 (nothing applied) also when the preview cannot
    // be shown (alerted) or the apply failed (alerted once, after the window
    // was hidden), and then no last-used preset is written.
    int Run() override;
    // 0, or the render's or the write's failure code (logged; alerted
    // only when the call does not play silently).
    [[nodiscard]] int RunAutoPilot() override;
    long HandleMessage(int message, long parameter, double value) override;

    // For the tests: the window (null outside Init .. the end of a run) and
    // the views.
    Kalvane_ProDialog* Window() const { return m_window.get(); }
    KVProPreviewView& PreviewView() { return m_previewView; }
    KVProNavView& NavView() { return m_navView; }
    KVTonePreviewControl& ToneControl() { return m_toneControl; }
    KVColorPreviewControl& ColorControl() { return m_colorControl; }
    KVEpiblendPreviewControl& EpiblendControl() { return m_epiblendControl; }
    KVDetailPreviewControl& DetailControl() { return m_detailControl; }

private:
    // Life and results (KVProDialogController.cpp).
    void ResetValues();
    // Hides the window, renders at full resolution and writes to the host.
    // 0 or the failing code (logged, alerted unless silent).
    int ApplyToHost();
    int RenderAndWrite();
    // Disposes the views, clears the handler and releases the window.
    void ReleaseWindow();


    // Dispatch helpers (KVProDialogControllerMessages.cpp).
    long Dispatch(int message, long parameter, double value);

    // Panes (KVProDialogControllerPanes.cpp).
    ZarvelControl* Outlet(const char* name) const;
    // Selects the button of the chosen value and deselects the others.
    void ShowChosen(std::span<const OutletChoice> buttons, int chosen);
    void ShowValue(const char* outlet, long value);
    void ShowEnabled(const char* outlet, bool enabled);
    void InitPanes();
    void RefreshPane(int pane);
    void RefreshAllFromModel();
    // The front pane's preview control in place, and shown from the model.
    void RefreshPreviewControls();
    void RefreshPreviewControlsFromModel();
    // The preview control of a pane; null for a pane without one.
    KVPreviewControl* PreviewControlOf(int pane);
    void InitPreviewControls();
    void ReleasePreviewControls();
    bool HandlePaneMessage(int message, long parameter, double value);
    void OnSliderChanged(const KVProSliderRow& row, long parameter);
    void OnTextChanged(const KVProSliderRow& row, long parameter, double value);
    void OnPaneMode(int pane);
    void CheckToolbarButtons();
    void OnSliderControlValueChanged();
    void OnPreviewControlValueChanged();
    void OnPreviewControlColorValueChanged(long parameter);
    void ChangePreViewControlValue(int dx, int dy);
    bool ChangeColourControlByMovement(int dx, int dy);
    void RecordUndoState();

    // Presets list (KVProDialogControllerPresets.cpp).
    void OnPresetDialog(KVPresetDialogMode mode);
    void OnDeletePreset();
    void OnPresetsListDoubleClick();
    void OnPresetListMouseMoved(long parameter);

    // Snapshots, undo and title (KVProDialogControllerSnapshots.cpp).
    void onSnapshotButton();
    void HandlePreviewEffectChange(bool before);
    void onPopupMenuItem(long index);
    void onSnapshotReplace(int slot);
    void onSnapshotPreview(int slot);
    bool AskShouldSaveSnapshot();
    void ShowMenu(const std::vector<std::string>& titles, const std::vector<int>& enabled);
    void OnUndo(int message);
    void OnResetAll();
    void RefreshUndoRedoMenu();
    void RefreshDialogTitle();

    // Tools, pointer and keys (KVProDialogControllerPreview.cpp).
    void SetTool(int tool);
    void ShowToolButtons();
    void RefreshToolbarButtons();
    void RefreshDropperFromModel();
    void OnDropperWindowClosed();
    long OnPreviewKeyDown(long character);
    void OnPreviewKeyUp(long character);
    void OnPreviewMouseDown(VPoint point);
    void OnPreviewMouseDragged(VPoint point);
    void OnPreviewMouseUp(VPoint point);
    void OnPreviewEntered();
    void OnCursorTimer();
    void OnMainDialogShown();
    void UpdateNavInfoAndDropper(VPoint point);
    // The before and after readouts of the point (empty off the image).
    void UpdateNavInfo(VPoint point);
    bool isValidPortForEpiblendDropper(VPoint point);
    bool PointInPreview(VPoint point) const;
    int EnteringCursor(VPoint point);
    int TimerCursor(VPoint point);

    // Zoom, view modes and navigator (KVProDialogControllerZoom.cpp).
    void SetViewMode(int mode);
    void OnPreviewViewModeChanged();
    void SetShowPreview(bool show);
    void OnZoomStep(bool in);
    void OnZoomStopChanged(int stop);
    void OnActualPixels();
    void OnFit();
    void OnPreviewSizeChanged();
    void SetZoomStopFromMagnification(bool testFit);
    void RefreshZoomStop();
    void UpdateNavROI();
    void OnNavMouseDragged(VPoint point);

    // Commands (KVProDialogControllerCommands.cpp).
    long HandleCommand(int message);

    Kalvane_ProDialogFactory m_makeWindow;
    KVModeDialogHost m_host;
    std::unique_ptr<Kalvane_ProDialog> m_window;
    KVProDialogModel* m_model = nullptr;
    KVProPreviewView m_previewView;
    VPoint m_lastPreviewPoint{0, 0};
    KVProNavView m_navView;
    VPoint m_lastNavPoint{0, 0};
    Vec2 m_navPanRemainder{0.0f, 0.0f};  // preview pixels a navigator drag has still to pan
    bool m_timerSuspended = true;
    int m_toolBeforeSpace = 1;  // pan
    bool m_mouseInPreview = false;
    std::string m_documentName;
    uint32_t m_imageModeMask = 0;
    bool m_popupIsReplace = false;
    bool m_popupForBefore = false;
    std::vector<int> m_popupSlots;
    bool m_controlChanged = false;
    KVTonePreviewControl m_toneControl;
    KVColorPreviewControl m_colorControl;
    KVEpiblendPreviewControl m_epiblendControl;
    KVDetailPreviewControl m_detailControl;
    bool m_sliderDirty = false;
    int m_hoverRow = -1;
    int m_applyStatus = 0;  // of the last apply of the modal run
};
