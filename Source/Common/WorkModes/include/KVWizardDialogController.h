#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "DialogBaseController.h"
#include "KVModeController.h"
#include "KVModeDialogHost.h"
#include "KVWizardPreviewView.h"
#include "Kalvane_WizardDialog.h"
#include "ZarvelGeometry.h"

class KVWizardDialogModel;
class ZarvelControl;

// One use of the guided mode: the logic behind its window. The launch code
// constructs it, hands it the model (SetModel; the caller keeps the model
// and deletes it after the controller), calls Init, then Run (the modal
// window: 1 applied, 2 cancelled, 3 switch to full control) or
// RunAutoPilot (render and write the model's accepted variation without
// showing the window), then deletes it.
//
// Every action of the window and its preview arrives as one HandleMessage
// call (KVWizardMessages.h), answered only while the ready flag is set:
// a click on a variation commits it and moves to the next step, the slider
// changes the current step's key, and each such change records one undo
// state; the window is then brought in line with the model. The window is
// reached only through its services (Kalvane_WizardDialog), made by the
// factory given here; the host only through KVModeDialogHost.
//
// Run and RunAutoPilot leave nothing behind on any path: the preview is
// disposed once while its context lives, the window's handler cleared and
// the window released before they return.
class KVWizardDialogController final : public DialogBaseController, public KVWizardModeController {
public:
    // The model's tools (ZarvelModel::m_tool) as this mode uses them.
    static constexpr int kToolZoom = 0;
    static constexpr int kToolPan = 1;
    static constexpr int kToolSelect = 4;
    static constexpr int kToolDropper = 5;
    // The view modes: one image, or the two variations side by side.
    static constexpr int kViewModeSingle = 0;
    static constexpr int kViewModeSideBySide = 1;

    KVWizardDialogController(Kalvane_WizardDialogFactory makeWindow, KVModeDialogHost host);
    ~KVWizardDialogController() override;

    void SetModel(KVWizardDialogModel* model) override;
    // 1002 when no window can be made; the preview's failing code.
    [[nodiscard]] int Init() override;
    // The window's result; 2 (nothing applied) also when the apply failed
    // (alerted once): the launch code then records nothing.
    int Run() override;
    // 0, or the render's or the write's failure code (logged; alerted
    // only when the call does not play silently).
    [[nodiscard]] int RunAutoPilot() override;
    long HandleMessage(int message, long parameter, double value) override;

    // For the tests: the window (null outside Init .. the end of a run) and
    // the preview.
    Kalvane_WizardDialog* Window() const { return m_window.get(); }
    KVWizardPreviewView& PreviewView() { return m_previewView; }

private:
    // Life and results (KVWizardDialogController.cpp).
    void ResetValues();
    // Hides the window, renders the accepted variation at full resolution
    // and writes it to the host. 0 or the failing code (logged, alerted
    // unless silent).
    int ApplyToHost();
    int RenderAndWrite();
    void ReleaseWindow();

    // The pick's blink and the step it leads to
    // (KVWizardDialogControllerPick.cpp).
    struct Pick;
    struct WaitingMessage;
    void BeginPick(bool left);
    void OnBlinkTimer();
    void FinishPick();
    void AbandonPick();
    // Whether the message waits for the pick under way (kept to be played
    // after it, or, for Apply and the switch, not answered).
    bool WaitsForPick(int message, long parameter);
    void PlayWaitingMessages();

    // Messages, tools, zoom, keys and the pointer
    // (KVWizardDialogControllerMessages.cpp).
    long Dispatch(int message, long parameter);
    void SetTool(int tool);
    void OnZoomStep(bool in);
    void OnActualPixels();
    void OnFit();
    void OnZoomStopChanged(int stop);
    long OnPreviewKeyDown(long character);
    void OnPreviewKeyUp(long character);
    void OnPreviewMouseUp(VPoint point);
    void OnPreviewEntered();
    void OnCursorTimer();
    void OnWindowBecameMain();
    void OnPreviewReshape();
    bool PointerInPreview(VPoint point) const;
    int EnteringCursor(VPoint point) const;
    int TimerCursor(VPoint point) const;
    int DropperCursor(VPoint point) const;

    // The step flow and the window's controls
    // (KVWizardDialogControllerSteps.cpp).
    void FirstStep();
    void OnPreviewMouseDown(VPoint point);
    void OnChooseVariation(VPoint point);
    void OnSampleSkin(VPoint point);
    void OnStepSliderChanged(long value);
    void OnForwardButton();
    void OnBackwardButton();
    void OnUndoRedo();
    void OnUndo(bool redo);
    void OnResetAll();
    void DoCurrentStepInitialization();
    void LeaveDropperOutsideSkinStep();
    bool IsMidStep() const;
    void RefreshAllFromModel();
    void RefreshDialogTitle();
    void RefreshToolbarButtons();
    void RefreshControlPane();
    void RefreshUndoMenu();
    ZarvelControl* Outlet(const char* name) const;

    Kalvane_WizardDialogFactory m_makeWindow;
    KVModeDialogHost m_host;
    std::unique_ptr<Kalvane_WizardDialog> m_window;
    KVWizardDialogModel* m_model = nullptr;
    KVWizardPreviewView m_previewView;
    bool m_cursorSuspended = true;
    int m_savedTool = kToolPan;
    bool m_mouseOverPreview = false;
    std::string m_documentName;
    uint32_t m_imageModeMask = 0;
    int m_applyStatus = 0;  // of the last apply of the modal run
    std::unique_ptr<Pick> m_pick;  // while a pick blinks
    std::deque<WaitingMessage> m_waiting;
};
