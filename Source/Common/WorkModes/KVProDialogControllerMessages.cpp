// The one entry of the full-control window's messages: which ids the
// controller answers and where each goes. Ids not listed answer 0 and
// change nothing.
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVProMessages.h"
#include "ZarvelMouse.h"

namespace {

// The position a preview pointer message points to; null for none.
const VPoint* MousePosition(long parameter)
{
    // The message carries the address of the sender's ZarvelMouse as a number. The result points
    // into that struct and is valid only as long as it is.
    const auto* mouse = reinterpret_cast<const ZarvelMouse*>(parameter);
    return mouse != nullptr ? &mouse->position : nullptr;
}

// Navigator messages carry a bare VPoint, not a ZarvelMouse, so the two readers must not be
// exchanged.
const VPoint* NavPoint(long parameter) { return reinterpret_cast<const VPoint*>(parameter); }

} // namespace

long KVProDialogController::HandleMessage(int message, long parameter, double value)
{
    // m_bReady is cleared while the window is being filled, during the render and on release, so
    // messages arriving then are answered 0 and reach neither the model nor the views.
    if (!m_bReady || !m_window || m_model == nullptr)
        return 0;
    return Dispatch(message, parameter, value);
}

long KVProDialogController::Dispatch(int message, long parameter, double value)
{
    // The answer goes back to the window: 1 lets it close, as for OK, batch and the wizard, and 0
    // keeps it open.
    switch (message) {
    // The status is kept for Run, which turns an OK with a non-zero status into a cancel and then
    // does not save the last-used preset.
    case kMsgOK:
        // The window closes all the same; Run reports the failure.
        m_applyStatus = ApplyToHost();
        return 1;
    case kMsgBatch:
    case kMsgWizardMode:
        return 1;
    case kMsgCursorTimer:
        OnCursorTimer();
        return 0;
    case kMsgAbout:
    case kMsgPreferences:
    case kMsgShowPresetsFolder:
    case kMsgFindPresetOnline:
    case kMsgShowWelcome:
    case kMsgGettingStarted:
    case kMsgAdvancedTechniques:
    case kMsgAllTutorials:
    case kMsgHelp:
    case kMsgHelpLaunch:
    case kMsgHelpUsingWizard:
    case kMsgHelpToneControl:
    case kMsgHelpColorControl:
    case kMsgHelpEpiblendControl:
    case kMsgHelpDetailControl:
    case kMsgHelpBatchProcessing:
    case kMsgHelpPresets:
    case kMsgHelpSmartFilter:
    case kMsgHelpLightroom:
    case kMsgHelpAperture:
    case kMsgCheckForUpdates:
    case kMsgLogoButton:
    case kMsgFindMoreOnline:
        // These pass on the answer of HandleCommand instead of a fixed 0, so a command can have
        // its own say about the window.
        return HandleCommand(message);

    case kMsgSavePreset:
    case kMsgAddPreset:
        OnPresetDialog(kPresetDialogAdd);
        return 0;
    case kMsgEditPreset:
        OnPresetDialog(kPresetDialogEdit);
        return 0;
    case kMsgRenamePreset:
        OnPresetDialog(kPresetDialogRename);
        return 0;
    case kMsgDeletePreset:
        OnDeletePreset();
        return 0;
    case kMsgPresetsDoubleClick:
        OnPresetsListDoubleClick();
        return 0;
    case kMsgPresetsMouseMoved:
        OnPresetListMouseMoved(parameter);
        return 0;
    case kMsgSnapshot:
        onSnapshotButton();
        return 0;
    case kMsgPopupMenuItem:
        onPopupMenuItem(parameter);
        return 0;
    case kMsgUndo:
    case kMsgRedo:
    case kMsgUndoRedo:
        // One method serves all three ids and tells them apart by the message it is given.
        OnUndo(message);
        return 0;
    case kMsgResetAll:
        OnResetAll();
        return 0;
    case kMsgRefreshUndoRedoMenu:
        RefreshUndoRedoMenu();
        return 0;
    case kMsgRefreshTitle:
        RefreshDialogTitle();
        return 0;

    case kMsgZoomTool:
        SetTool(kToolZoom);
        return 0;
    case kMsgPanTool:
        SetTool(kToolPan);
        return 0;
    case kMsgSelectTool:
        SetTool(kToolSelect);
        return 0;
    case kMsgColorDropperTool:
        SetTool(kToolDropper);
        return 0;
    case kMsgEpiblendDropperTool:
        SetTool(kToolSkinDropper);
        return 0;
    case kMsgToolButtonUp:
        ShowToolButtons();
        return 0;
    case kMsgDropperWindowClosed:
        OnDropperWindowClosed();
        return 0;
    case kMsgWindowBecameMain:
        OnMainDialogShown();
        return 0;
    case kMsgShowPreviewChanged:
        SetShowPreview(parameter != 0);
        return 0;
    case kMsgTogglePreview:
        // The toggle starts from the model's present state and ignores the parameter, unlike the
        // message above, which carries the wanted state.
        SetShowPreview(!m_model->mShowPreview);
        return 0;
    case kMsgPreviewViewModeChanged:
        OnPreviewViewModeChanged();
        return 0;
    case kMsgSingleImageMode:
        SetViewMode(kViewModeSingle);
        return 0;
    case kMsgSideBySideHorizMode:
        SetViewMode(kViewModeSideBySideHoriz);
        return 0;
    case kMsgSideBySideVertMode:
        SetViewMode(kViewModeSideBySideVert);
        return 0;
    case kMsgSplitHorizMode:
        SetViewMode(kViewModeSplitHoriz);
        return 0;
    case kMsgSplitVertMode:
        SetViewMode(kViewModeSplitVert);
        return 0;
    case kMsgZoomIn:
    case kMsgZoomOut:
        OnZoomStep(message == kMsgZoomIn);
        return 0;
    case kMsgZoomStopChanged:
        OnZoomStopChanged(static_cast<int>(parameter));
        return 0;
    case kMsgZoomToolDoubleClick:
    case kMsgActualPixels:
        OnActualPixels();
        return 0;
    case kMsgPanToolDoubleClick:
    case kMsgFitToScreen:
        OnFit();
        return 0;

    case kMsgToneMode:
    case kMsgColorMode:
    case kMsgEpiblendMode:
    case kMsgDetailMode:
        // The pane index is the distance from kMsgToneMode, so tone gives 0 and the id two above
        // it gives 2. The four ids must stay consecutive and in the order of the panes.
        OnPaneMode(message - kMsgToneMode);
        return 0;

    case kMsgPreviewDispose:
        m_previewView.Dispose();
        return 0;
    case kZarvelMsgPreviewReshape:
        OnPreviewSizeChanged();
        return 0;
    case kZarvelMsgPreviewDraw:
        m_previewView.OnDraw();
        // A readout of the after side still being made would wait for it
        // here, before this frame reaches the screen: the tick that takes
        // it in draws again, and the readouts come with that frame.
        if (!m_previewView.Renderer().AfterEffect().CompressionUnderWay())
            UpdateNavInfoAndDropper(m_window->currentPreviewMouse());
        return 0;
    case kZarvelMsgPreviewMouseDown:
    case kZarvelMsgPreviewMouseDragged:
    case kZarvelMsgPreviewMouseUp:
    case kZarvelMsgPreviewMouseMoved: {
        const VPoint* point = MousePosition(parameter);
        // A pointer message without a position is dropped before any of the handlers below, which
        // take the point by value or reference and cannot be given none.
        if (point == nullptr)
            return 0;
        if (message == kZarvelMsgPreviewMouseDown)
            OnPreviewMouseDown(*point);
        else if (message == kZarvelMsgPreviewMouseDragged)
            OnPreviewMouseDragged(*point);
        else if (message == kZarvelMsgPreviewMouseUp)
            OnPreviewMouseUp(*point);
        else {
            // The view gets a copy, so the readouts below use the point as it was sent, whatever
            // OnMouseMoved does with its argument.
            VPoint moved = *point;
            m_previewView.OnMouseMoved(moved);
            UpdateNavInfoAndDropper(*point);
        }
        return 0;
    }
    case kZarvelMsgPreviewMouseEntered:
        OnPreviewEntered();
        return 0;
    case kZarvelMsgPreviewMouseExited:
        m_mouseInPreview = false;
        m_window->setCursor(0);
        // kNoPointer takes the place of a position, as the pointer is no longer over the image.
        UpdateNavInfoAndDropper(kNoPointer);
        return 0;
    case kZarvelMsgPreviewKeyDown:
        // A key press returns its handler's own answer, while a key release is answered 0.
        return OnPreviewKeyDown(parameter);
    case kZarvelMsgPreviewKeyUp:
        OnPreviewKeyUp(parameter);
        return 0;
    case kZarvelMsgPreviewScrollWheel: {
        const auto* signs = reinterpret_cast<const int32_t*>(parameter);
        // The sign of the first value alone decides: 3 makes one step in, -1 one step out, and 0
        // does nothing. The size of the turn has no effect.
        if (signs != nullptr && signs[0] != 0)
            OnZoomStep(signs[0] > 0);
        return 0;
    }

    case kMsgNavRefresh:
        static_cast<void>(m_navView.RefreshFromModel());
        return 0;
    case kMsgNavDispose:
        m_navView.Dispose();
        return 0;
    case kZarvelMsgNavReshape:
        m_navView.OnSize();
        return 0;
    case kZarvelMsgNavDraw:
        m_navView.OnDraw();
        return 0;
    case kZarvelMsgNavMouseDown:
    case kZarvelMsgNavMouseDragged:
    case kZarvelMsgNavMouseUp: {
        const VPoint* point = NavPoint(parameter);
        if (point == nullptr)
            return 0;
        VPoint local = *point;
        if (message == kZarvelMsgNavMouseDown) {
            m_navView.OnMouseDown(local);
            // A press starts a new drag: later moves are measured from this point, and the
            // remainder of an earlier drag is dropped so that it cannot shift this one.
            m_lastNavPoint = *point;
            m_navPanRemainder = Vec2{0.0f, 0.0f};
        } else if (message == kZarvelMsgNavMouseDragged) {
            OnNavMouseDragged(*point);
        } else {
            m_navView.OnMouseUp(local);
        }
        return 0;
    }

    default:
        // Whatever is not listed above is offered to the panes, the one place where value is used.
        // Their result is dropped, so such a message cannot close the window.
        static_cast<void>(HandlePaneMessage(message, parameter, value));
        return 0;
    }
}
