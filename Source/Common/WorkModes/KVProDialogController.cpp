// The full-control controller's life: construction, the window's making
// and release, the modal run and its results, the replay, and the apply
// path that writes the full-resolution result to the host.
#include "KVProDialogController.h"

#include "HostQueryActions.h"
#include "KVPresetListView.h"
#include "KVProDialogModel.h"
#include "KVWorkWithProgress.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"

KVProDialogController::KVProDialogController(Kalvane_ProDialogFactory makeWindow, KVModeDialogHost host,
                                             const std::string& dravikLibraryPath)
    : m_makeWindow(std::move(makeWindow)), m_host(std::move(host)), m_previewView(dravikLibraryPath),
      m_navView(dravikLibraryPath)
{
    ResetValues();
}

KVProDialogController::~KVProDialogController()
{
    ReleaseWindow();
    ResetValues();
}

void KVProDialogController::ResetValues()
{
    m_model = nullptr;
    m_bReady = true;
    m_timerSuspended = true;
    m_imageModeMask = 0;
    m_documentName.clear();
    m_mouseInPreview = false;
    m_lastNavPoint = VPoint{0, 0};
    m_popupIsReplace = false;
    m_popupForBefore = false;
    m_popupSlots.clear();
    m_hoverRow = -1;
    m_controlChanged = false;
    m_sliderDirty = false;
    m_toolBeforeSpace = ZarvelModel::kToolPan;
}

void KVProDialogController::SetModel(KVProDialogModel* model)
{
    m_model = model;
    m_previewView.SetModel(model);
    m_navView.SetModel(model);
}

int KVProDialogController::Init()
{
    if (m_model == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    m_window = m_makeWindow ? m_makeWindow() : nullptr;
    if (!m_window)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    m_window->setEventHandler(this);
    m_bReady = false;

    m_window->presetList().SetLibrary(&m_model->PresetLibrary());

    ZarvelScene scene = m_model->m_imageScene;
    if (const int status = m_previewView.Init(m_window->previewView(), scene); status != 0)
        return ZARVEL_LOGGED(status);
    scene = m_model->m_imageScene;
    if (const int status = m_navView.Init(m_window->navView(), scene); status != 0)
        return ZARVEL_LOGGED(status);
    ShowValue("PreviewViewModeButton", m_model->m_viewMode);

    InitPanes();
    InitPreviewControls();

    m_model->m_tool = kToolSelect;
    m_bReady = true;

    // Without a host to ask the title stays empty.
    if (GetDocumentName(m_documentName) != 0)
        m_documentName.clear();
    m_imageModeMask = static_cast<uint32_t>(m_model->m_imageModeMask);
    return 0;
}

int KVProDialogController::Run()
{
    if (!m_window || m_model == nullptr)
        return kDialogResultCancel;
    static_cast<void>(m_model->LoadPersistentValues());
    m_timerSuspended = false;
    m_bReady = false;

    RefreshZoomStop();
    RefreshToolbarButtons();
    RefreshDialogTitle();
    ShowValue("PreviewViewModeButton", m_model->m_viewMode);
    ShowValue("ShowPreviewCheckBox", m_model->mShowPreview ? 1 : 0);
    for (int pane = KVProDialogModel::kPaneTone; pane <= KVProDialogModel::kPaneDetail; ++pane)
        RefreshPane(pane);
    RefreshPreviewControls();

    if (const int status = m_previewView.RefreshFromModel(); status != 0) {
        m_host.ReportPreviewFailure(status);
        ReleaseWindow();
        return kDialogResultCancel;
    }
    static_cast<void>(m_navView.RefreshFromModel());
    RefreshDialogTitle();
    UpdateNavROI();

    if (m_host.hideProgress)
        m_host.hideProgress();
    m_bReady = true;
    static_cast<void>(m_previewView.RefreshFromModel());
    static_cast<void>(m_navView.RefreshFromModel());

    m_applyStatus = 0;
    int result = m_window->doModal();
    ReleaseWindow();

    // A failed apply wrote nothing: it is neither recorded nor remembered.
    if (result == kDialogResultOK && m_applyStatus != 0)
        result = kDialogResultCancel;
    if (result == kDialogResultOK || result == kDialogResultBatch)
        static_cast<void>(m_model->SaveLastUsedPreset());
    static_cast<void>(m_model->StorePersistentValues());
    return result;
}

int KVProDialogController::RunAutoPilot()
{
    if (!m_window || m_model == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    // The full-resolution render runs on the CPU: a window without a
    // display has no preview to refresh.
    if (m_window->previewView() != nullptr)
        static_cast<void>(m_previewView.RefreshFromModel());
    const int status = ApplyToHost();
    ReleaseWindow();
    if (m_host.hideProgress)
        m_host.hideProgress();
    return status;
}

int KVProDialogController::ApplyToHost()
{
    return m_host.Apply(*m_window, [this] { return RenderAndWrite(); });
}

int KVProDialogController::RenderAndWrite()
{
    ZarvelPSImageCache* original = nullptr;
    if (const int status = m_model->GetOriginalImage(original); status != 0)
        return status; // logged by the model
    ZarvelPSImageCache* rendered = nullptr;
    // A long render shows the progress window with its text; the render
    // runs beside the waiting main thread, so no message may reach the
    // model or the views meanwhile.
    KVWorkWithProgress progress;
    progress.silent = m_host.Silent();
    if (m_host.showProgress)
        progress.showProgress = [this] { m_host.showProgress("STR_PROCESSING"); };
    progress.hideProgress = m_host.hideProgress;
    progress.clock = m_host.clock;
    const bool ready = m_bReady;
    m_bReady = false;
    // The render needs no GL, but it lets go of the layers' textures;
    // they go here, on the thread that owns their context.
    m_previewView.ReleaseTextures();
    // The window closes after the write: nothing reads the unedited pixels
    // after this render.
    const int renderStatus = progress.Run(
        [this, &rendered] { return m_previewView.ReadImage(rendered, KVProRenderer::UneditedUse::kLastUse); });
    m_bReady = ready;
    // The window is hidden and closes after the write: the preview's layers
    // go before the host makes room for the rendered image.
    m_previewView.ReleaseRenderer();
    return m_host.WriteRendered(rendered, renderStatus);
}

void KVProDialogController::ReleaseWindow()
{
    if (!m_window)
        return;
    m_bReady = false;
    ReleasePreviewControls();
    m_previewView.Dispose();
    m_navView.Dispose();
    m_previewView.Reset();
    m_previewView.ZarvelGLView::Reset();
    m_navView.Reset();
    m_navView.ZarvelGLView::Reset();
    m_window->setEventHandler(nullptr);
    m_window.reset();
}
