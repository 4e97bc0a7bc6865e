// The guided controller's life: construction, the window's making and
// release, the modal run and its result, the replay, and the apply path
// that writes the accepted variation at full resolution to the host.
#include "KVWizardDialogController.h"
#include "KVWizardDialogControllerPick.h"

#include "HostQueryActions.h"
#include "KVWizardDialogModel.h"
#include "ZarvelControl.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelTexLayer.h"

namespace {

// The skin step skipped, the first step starts at a 70 % opacity.
constexpr int kFirstKeyWithoutSkin = 6;
constexpr int kFirstKey = 1;

} // namespace

KVWizardDialogController::KVWizardDialogController(Kalvane_WizardDialogFactory makeWindow, KVModeDialogHost host)
    : m_makeWindow(std::move(makeWindow)), m_host(std::move(host))
{
    ResetValues();
}

KVWizardDialogController::~KVWizardDialogController()
{
    ReleaseWindow();
    ResetValues();
}

void KVWizardDialogController::ResetValues()
{
    m_model = nullptr;
    m_bReady = true;
    m_cursorSuspended = true;
    m_savedTool = kToolPan;
    m_mouseOverPreview = false;
    m_documentName.clear();
    m_imageModeMask = 0;
    m_applyStatus = 0;
}

void KVWizardDialogController::SetModel(KVWizardDialogModel* model)
{
    m_model = model;
    m_previewView.SetModel(model);
}

int KVWizardDialogController::Init()
{
    if (m_model == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    m_window = m_makeWindow ? m_makeWindow() : nullptr;
    if (!m_window)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    m_window->setEventHandler(this);
    m_bReady = false;

    if (ZarvelControl* slider = Outlet("StepSlider"))
        slider->SetRange(0, 100);
    m_model->m_tool = kToolSelect;
    ZarvelScene scene = m_model->m_imageScene;
    if (const int status = m_previewView.Init(m_window->previewView(), scene); status != 0)
        return ZARVEL_LOGGED(status);
    m_previewView.SetClickSound([this] {
        if (m_window)
            m_window->playClickSound();
    });
    m_bReady = true;

    // Without a host to ask the title stays empty.
    if (GetDocumentName(m_documentName) != 0)
        m_documentName.clear();
    m_imageModeMask = static_cast<uint32_t>(m_model->m_imageModeMask);
    return 0;
}

void KVWizardDialogController::FirstStep()
{
    m_model->FirstStep(m_model->skipEpiblendStep ? kFirstKeyWithoutSkin : kFirstKey);
}

int KVWizardDialogController::Run()
{
    if (!m_window || m_model == nullptr)
        return kDialogResultCancel;
    static_cast<void>(m_model->LoadPersistentValues());
    FirstStep();
    m_cursorSuspended = false;
    m_bReady = false;

    RefreshToolbarButtons();
    RefreshControlPane();
    RefreshDialogTitle();
    if (const int status = m_previewView.RefreshFromModel(); status != 0) {
        m_host.ReportPreviewFailure(status);
        ReleaseWindow();
        return kDialogResultCancel;
    }
    RefreshDialogTitle();
    if (m_host.hideProgress)
        m_host.hideProgress();
    m_bReady = true;
    static_cast<void>(m_previewView.RefreshFromModel());

    m_applyStatus = 0;
    int result = m_window->doModal();
    ReleaseWindow();
    static_cast<void>(m_model->StorePersistentValues());
    // A failed apply wrote nothing: it is not recorded as applied.
    if (result == kDialogResultOK && m_applyStatus != 0)
        result = kDialogResultCancel;
    return result;
}

int KVWizardDialogController::RunAutoPilot()
{
    if (!m_window || m_model == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    // The full-resolution render runs on the CPU: a window without a
    // display has nothing to refresh.
    if (m_window->previewView() != nullptr)
        static_cast<void>(m_previewView.RefreshFromModel());
    const int status = ApplyToHost();
    ReleaseWindow();
    if (m_host.hideProgress)
        m_host.hideProgress();
    return status;
}

int KVWizardDialogController::ApplyToHost()
{
    return m_host.Apply(*m_window, [this] { return RenderAndWrite(); });
}

int KVWizardDialogController::RenderAndWrite()
{
    KVWizardFinalRender::Options options;
    options.silent = m_host.Silent();
    if (m_host.showProgress)
        options.showProgress = [this] { m_host.showProgress("STR_PROCESSING"); };
    options.hideProgress = m_host.hideProgress;
    ZarvelPSImageCache* rendered = nullptr;
    const int renderStatus = m_previewView.ReadImage(rendered, options);
    return m_host.WriteRendered(rendered, renderStatus);
}

void KVWizardDialogController::ReleaseWindow()
{
    if (!m_window)
        return;
    m_bReady = false;
    // A window closed during a pick's blink: the pick is not taken.
    AbandonPick();
    // Once, while the window and its context still live; then the view
    // lets go of the window's surface.
    m_previewView.Dispose();
    m_previewView.Reset();
    m_previewView.ZarvelGLView::Reset();
    m_window->setEventHandler(nullptr);
    m_window.reset();
}
