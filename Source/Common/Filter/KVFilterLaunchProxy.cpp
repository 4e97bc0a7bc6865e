/*
 * Runs one filter call of the host, interactively or silently. DoFilter picks the path from the
 * host's play option: a display call passes one launch record through a loop of mode runs, and
 * other play options replay the recorded settings without a window. Each mode run leaves its
 * result and the next mode in the record, and the loop reads them to go on or stop. Replays and
 * batches share the same last steps, in which a sized model gets its settings and a controller
 * renders them. Two file-wide flags carry the no-UI state and the Epiblend choice between
 * functions.
 */
#include "KVFilterLaunchProxy.h"

#include <functional>
#include <memory>
#include <new>
#include <type_traits>

#include "FilterPluginMain.h"
#include "KVBatchStackSource.h"
#include "KVFilterServices.h"
#include "KVIdentifiers.h"
#include "KVPreferences.h"
#include "KVPresetLibrary.h"
#include "KVProDialogModel.h"
#include "KVProductDocuments.h"
#include "KVScriptParams.h"
#include "KVWindowsModule.h"
#include "KVWizardDialogModel.h"
#include "SuiteHouse.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelItemNames.h"
#include "ZarvelPhotoshopUtils.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelStatusText.h"
#include "ZarvelStringUtils.h"
#include "ZarvelUtils.h"

namespace {

constexpr const char* kStringsTable = "KVLocalizable";

// Set from the welcome choice in RunMainDialog or RunProDialog and copied into the wizard model by
// the next RunWizardDialog.
int sSkipEpiblend = 0;
// Starts at 1, so alerts are only logged until DoFilter meets a display call and clears it.
// BatchFilterApplyStack sets it back to 1.
int sDoNotShowUI = 1;

KVFilterServices Services() { return KVFilterServices::Installed(); }

std::string Localized(const char* key)
{
    // A key without a text in the table is shown as the key itself.
    return ZarvelStringUtils::CopyLocalizedString(KVIdentifiers::kFilterBundle, kStringsTable, key).value_or(key);
}

// A modal alert, or a log line while no window may open.
void Alert(int code)
{
    if (IsSilentPlay() || !Services().doAlert) {
        ZarvelErrors::LogEntry("KVFilterLaunchProxy::Alert> %s\n", ZarvelStatusText(code).c_str());
        return;
    }
    Services().doAlert(code);
}

struct ImageGeometry {
    long width = 0;
    long height = 0;
    int modeMask = 0;
};

ImageGeometry RecordGeometry()
{
    const FilterRecord* record = SuiteHouse::m_pFilterRecord;
    if (record == nullptr)
        return {};
    const int mode = record->imageMode;
    // The host's mode number becomes a bit: mode 3 gives 1 << 3 = 8. Modes outside 0 to 30 give an
    // empty mask, because a negative shift is undefined and a shift by 31 would reach the sign
    // bit.
    return {record->wholeSize.h, record->wholeSize.v, mode >= 0 && mode < 31 ? 1 << mode : 0};
}

template <class Model>
int InitModel(Model& model, const ImageGeometry& image)
{
    model.m_filterRecord = SuiteHouse::m_pFilterRecord;
    return model.Init(static_cast<int>(image.width), static_cast<int>(image.height), image.modeMask);
}

// A preference of the product's domain; the default when it is missing or
// unreadable.
template <class T>
T ReadPreference(const char* key, T fallback)
{
    T value = fallback;
    KVPreferences prefs;
    int status = 0;
    // The getter is picked at compile time and the other branch is dropped, so T only has to suit
    // its own getter. Types other than bool go to getInt.
    if constexpr (std::is_same_v<T, bool>)
        status = prefs.getBool(key, value);
    else
        status = prefs.getInt(key, value);
    // A failed read yields the default, whatever it may have left in value.
    return status == 0 ? value : fallback;
}

int StartInWizardMode()
{
    return ReadPreference(KVPreferences::kStartInWizardMode, KVPreferences::kStartInWizardModeDefault);
}

// Runs the welcome chooser: 0 with the choice, -128 when cancelled, or
// Init's code (logged).
int ChooseStart(KVWelcomeChoice& choice)
{
    std::unique_ptr<KVWelcomeDialogController> chooser =
        Services().makeWelcomeChooser ? Services().makeWelcomeChooser() : nullptr;
    if (!chooser)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    if (const int status = chooser->Init(); status != 0)
        return ZARVEL_LOGGED(status);
    // Run results other than 1 count as a cancel. The choice is written only after a 1, so the
    // caller's initial value survives a cancel or failure.
    if (chooser->Run() != 1)
        return kUserCanceledErr;
    choice = chooser->Choice();
    return 0;
}

// Renders the model's settings at full resolution and writes them to the
// host, without a window. 0 or the failing code (logged where it was met).
template <class Model, class Controller>
int RenderWithoutWindow(Model& model, Controller& controller)
{
    // The controller gets its model before Init, in the same order as in ShowModeWindow;
    // RunAutoPilot then takes the place of Run.
    controller.SetModel(&model);
    if (const int status = controller.Init(); status != 0)
        return ZARVEL_LOGGED(status);
    return controller.RunAutoPilot();
}

// The shape of both replays: model, controller, recorded settings, render.
template <class Model, class Controller>
long RunReplay(std::unique_ptr<Model> model, std::unique_ptr<Controller> controller, PIActionDescriptor descriptor)
{
    // A controller whose factory is not installed arrives here as null and ends as out of memory.
    if (!model || !controller)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    // Exceptions from the steps below become status codes, and each handler takes down the
    // progress window that the calling replay put up.
    try {
        if (const int status = InitModel(*model, RecordGeometry()); status != 0)
            return ZARVEL_LOGGED(status);
        if (const int status = model->ReadScriptParams(descriptor); status != 0)
            return ZARVEL_LOGGED(status);
        return RenderWithoutWindow(*model, *controller);
    } catch (int code) {
        HideProgress();
        // A thrown 0 is replaced, since returning it would report the failure as success.
        return ZARVEL_LOGGED(code != 0 ? code : kZarvelUnexpected);
    } catch (const std::bad_alloc&) {
        // A render's buffers outgrew the memory the process may have.
        HideProgress();
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    } catch (...) {
        HideProgress();
        return ZARVEL_LOGGED(kZarvelUnexpected);
    }
}

// The settings a batch applies: the handed-in record, or its stack preset.
// 0 with settings null when there is nothing to apply.
int ChooseBatchSettings(KVBatchStackSource& batch, KVProDialogModel& model, const ProStateData*& settings)
{
    settings = nullptr;
    // The handed-in record wins over a preset. The settings pointer only borrows: it leads to the
    // batch's record or to the model's own preview data, so the caller must not outlive either
    // with it.
    if (ProStateData* handed = batch.HandedInState(); handed != nullptr) {
        batch.ClearOwnsStack();
        settings = handed;
        return 0;
    }
    if (batch.StackType() <= 0)
        return 0;
    // A preset that cannot be read is logged: a batch plays silently.
    model.PresetLibrary().SetAlertHandler(&Alert);
    std::string folder, path;
    // This status does not end the call; the check that counts is StackPresetPath's, whose false
    // becomes kZarvelErrPARM.
    static_cast<void>(GetStackPresetFolderPath(folder));
    if (!KVPresetLibrary::StackPresetPath(folder, batch.StackPresetName(), path))
        return ZARVEL_LOGGED(kZarvelErrPARM);
    if (const int status = model.LoadPreset(path, false); status != 0)
        return ZARVEL_LOGGED(status);
    settings = &model.mCurrentPreviewData;
    return 0;
}

} // namespace

// Does not ask whether the call is silent: the replays use it too, with their processing text.
void ShowProgress(const char* key)
{
    if (Services().progress)
        Services().progress->Show(Localized(key));
}

void HideProgress()
{
    if (Services().progress)
        Services().progress->Hide();
}

// Either cause is enough: the host's play option or the filter's own flag. Without a filter record
// only the flag counts.
bool IsSilentPlay()
{
    const FilterRecord* record = SuiteHouse::m_pFilterRecord;
    const bool silent = record != nullptr && record->descriptorParameters != nullptr &&
                        record->descriptorParameters->playInfo == kPlayOptionSilent;
    return silent || sDoNotShowUI != 0;
}

long DoFilter(PIActionDescriptor descriptor)
{
    const FilterRecord* record = SuiteHouse::m_pFilterRecord;
    // With no descriptor parameters there is no play option to go by, so the call ends as success
    // and the no-UI flag keeps its value.
    if (record == nullptr || record->descriptorParameters == nullptr)
        return 0;
    if (record->descriptorParameters->playInfo == kPlayOptionDisplay) {
        // Cleared before the dialogs run, because Alert asks IsSilentPlay and would otherwise only
        // log.
        sDoNotShowUI = 0;
        // The windows are loaded only now, and only with a display: a
        // silent run never loads them.
        static_cast<void>(KVLoadWindowsModule());
        ZarvelPhotoshopUtils::showHideHostWindows(false, gFilterHostVersion);
        // The status is kept in a local so that the second host window call also runs after a
        // cancel or a failing code.
        const long status = RunMainDialog(descriptor);
        ZarvelPhotoshopUtils::showHideHostWindows(true, gFilterHostVersion);
        return status;
    }
    sDoNotShowUI = 1;
    // The recorded Pro settings key alone decides which mode replays the descriptor.
    if (KVScriptParams(record).HasKey(descriptor, keyProSettings))
        return RunNonUIProDialog(descriptor);
    return RunNonUIWizardDialog(descriptor);
}

long RunMainDialog(PIActionDescriptor descriptor)
{
    // The product's scheduled update check: at most once per interval, and
    // silent unless a newer build exists.
    if (Services().scheduledUpdateCheck &&
        ReadPreference(KVPreferences::kCheckForUpdate, KVPreferences::kCheckForUpdateDefault) != 0)
        Services().scheduledUpdateCheck();
    const int startInWizard = StartInWizardMode();
    ShowProgress("STR_LAUNCHING_WIZARD");
    const ImageGeometry image = RecordGeometry();
    // Done before ChooseStart, so that the chooser can come above the progress window.
    if (Services().progress)
        Services().progress->MoveBack();
    // The flag outlives a launch, so without this reset the last launch's choice would leak into
    // this one.
    sSkipEpiblend = 0;
    bool startPro = startInWizard == 0;
    if (startInWizard != 0) {
        KVWelcomeChoice choice = kWelcomeChoiceWithPeople;
        // A cancel here ends the launch without an alert; other codes are shown as a failed
        // launch.
        if (const int status = ChooseStart(choice); status != 0) {
            HideProgress();
            if (status != kUserCanceledErr)
                Alert(kAlertLaunchFailed);
            return status;
        }
        startPro = choice == kWelcomeChoicePro;
        if (choice == kWelcomeChoiceWithoutPeople)
            sSkipEpiblend = 1;
    }
    tagLaunchData launch;
    launch.width = image.width;
    launch.height = image.height;
    launch.modeMask = image.modeMask;
    launch.nextMode = startPro ? kLaunchModePro : kLaunchModeWizard;
    launch.result = kDialogResultSwitchMode;
    launch.descriptor = descriptor;
    // Each turn runs the mode named by nextMode. Starting with the wizard (1), a switch there sets
    // nextMode to 2 and returns 0, so the next turn runs Pro; an OK in that window returns 0 with
    // another result and ends the loop.
    for (;;) {
        long status = 0;
        if (launch.nextMode == kLaunchModePro) {
            status = RunProDialog(launch);
            // Later runs get neither the surrounding layers nor the
            // recorded settings.
            launch.descriptor = nullptr;
        } else if (launch.nextMode == kLaunchModeWizard) {
            status = RunWizardDialog(launch);
        } else {
            return 0;
        }
        // A switch counts only together with status 0. When the user asks to leave Pro but cancels
        // the chooser, the result still says switch while the status is -128, and the launch ends
        // as a cancel.
        if (status == 0 && launch.result == kDialogResultSwitchMode)
            continue;
        if (status == 0 || status == kUserCanceledErr)
            return status;
        HideProgress();
        Alert(status == kMemFullErr ? kAlertOutOfMemory : kAlertLaunchFailed);
        return status;
    }
}

namespace {

// A fresh model and controller of one mode run, the model sized and
// holding the surrounding layers. 0 or the failing code (logged).
template <class Model, class Controller>
int PrepareModeRun(tagLaunchData& launch, const char* progressKey, std::unique_ptr<Model>& model,
                   std::unique_ptr<Controller>& controller,
                   const std::function<std::unique_ptr<Controller>()>& makeController)
{
    // Set up front so that an early return does not leave the previous run's switch result in the
    // record.
    launch.result = kDialogResultCancel;
    ShowProgress(progressKey);
    // The model arrives ready made because the callers set its background compression before
    // InitModel runs.
    if (!model)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    controller = makeController ? makeController() : nullptr;
    if (!controller)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    if (const int status = InitModel(*model, {launch.width, launch.height, launch.modeMask}); status != 0)
        return ZARVEL_LOGGED(status);
    // Does nothing once a Pro run has cleared the launch's descriptor.
    if (const long status = SetSurroundingLayers(model.get(), launch.descriptor); status != 0)
        return static_cast<int>(status);
    return 0;
}

// Shows the window; the dialog result lands in the launch record. 0 or
// the failing Init's code (logged): a window that cannot be made is a
// failure, not a cancel.
template <class Model, class Controller>
int ShowModeWindow(tagLaunchData& launch, Model& model, Controller& controller)
{
    controller.SetModel(&model);
    if (const int status = controller.Init(); status != 0)
        return ZARVEL_LOGGED(status);
    // Reached only after a working Init; otherwise the result stays at the cancel set by
    // PrepareModeRun.
    launch.result = controller.Run();
    return 0;
}

} // namespace

long RunWizardDialog(tagLaunchData& launch)
{
    // A null model is passed on, hence the guard below; PrepareModeRun reports it as out of
    // memory.
    std::unique_ptr<KVWizardDialogModel> model = Services().makeWizardModel();
    // The window opens while the compressed copy is being made.
    if (model)
        model->SetCompressInBackground(true);
    // Declared after the model so that it is destroyed first, while the model it holds by plain
    // pointer still exists.
    std::unique_ptr<KVWizardModeController> controller;
    if (const int status =
            PrepareModeRun(launch, "STR_LAUNCHING_WIZARD", model, controller, Services().makeWizardController);
        status != 0)
        return status;
    model->skipEpiblendStep = sSkipEpiblend != 0;
    ShowProgress("STR_LAUNCHING_WIZARD");
    if (const int status = ShowModeWindow(launch, *model, *controller); status != 0)
        return status;
    switch (launch.result) {
    // Settings are recorded only on OK; a switch or cancel writes no script parameters.
    case kDialogResultOK:
        if (const int status = model->WriteScriptParams(); status != 0)
            return ZARVEL_LOGGED(status);
        return 0;
    case kDialogResultSwitchMode:
        // The result still says switch, which together with status 0 makes RunMainDialog's loop
        // start the Pro run.
        launch.nextMode = kLaunchModePro;
        return 0;
    default:
        return kUserCanceledErr;
    }
}

long RunProDialog(tagLaunchData& launch)
{
    std::unique_ptr<KVProDialogModel> model = Services().makeProModel();
    // The window opens while the after side's compressed copy is made.
    if (model)
        model->SetCompressInBackground(true);
    // Declared after the model for the same reason as in RunWizardDialog: the controller must go
    // first.
    std::unique_ptr<KVProModeController> controller;
    if (const int status = PrepareModeRun(launch, "STR_LAUNCHING_PRO", model, controller, Services().makeProController);
        status != 0)
        return status;
    // The photo is read from the host while the window is made.
    model->ReadOriginalImageBeside();
    model->PresetLibrary().SetAlertHandler(&Alert);
    // A descriptor without Pro settings is no failure; the window then opens with what the model
    // already holds.
    if (launch.descriptor != nullptr && model->IsProScriptParamsData(launch.descriptor))
        if (const int status = model->ReadScriptParams(launch.descriptor); status != 0)
            return ZARVEL_LOGGED(status);
    if (const int status = ShowModeWindow(launch, *model, *controller); status != 0)
        return status;
    switch (launch.result) {
    case kDialogResultOK:
#ifndef KV_APERTURE_BUILD
        if (const int status = model->WriteScriptParams(); status != 0)
            return ZARVEL_LOGGED(status);
#endif
        return 0;
    // A batch request records its own parameters instead of the script ones, and its result ends
    // the launch loop.
    case kDialogResultBatch:
        if (const int status = model->WriteBatchParams(); status != 0)
            return ZARVEL_LOGGED(status);
        return 0;
    case kDialogResultSwitchMode: {
        // Cleared before the question, so that choosing the start with people does not inherit an
        // earlier skip.
        sSkipEpiblend = 0;
        KVWelcomeChoice choice = kWelcomeChoiceWithPeople;
        if (const int status = ChooseStart(choice); status != 0)
            return status;
        // nextMode is still Pro and the result still says switch, so the loop opens a fresh Pro
        // run, now without the descriptor.
        if (choice == kWelcomeChoicePro)
            return 0;
        if (choice == kWelcomeChoiceWithoutPeople)
            sSkipEpiblend = 1;
        launch.nextMode = kLaunchModeWizard;
        return 0;
    }
    default:
        return kUserCanceledErr;
    }
}

long RunNonUIWizardDialog(PIActionDescriptor descriptor)
{
    ShowProgress("STR_PROCESSING");
    // The model factory is called unchecked because KVFilterServices::Install fills in a missing
    // one. The controller factory may be empty, and calling an empty std::function throws.
    return RunReplay(Services().makeWizardModel(),
                     Services().makeWizardController ? Services().makeWizardController() : nullptr, descriptor);
}

long RunNonUIProDialog(PIActionDescriptor descriptor)
{
    ShowProgress("STR_PROCESSING");
    return RunReplay(Services().makeProModel(), Services().makeProController ? Services().makeProController() : nullptr,
                     descriptor);
}

long BatchFilterApplyStack(KVBatchStackSource* batch)
{
    if (batch == nullptr)
        return 0;
    // Set before the settings are chosen, so that a preset problem reported through Alert goes to
    // the log.
    sDoNotShowUI = 1;  // a batch always applies silently
    std::unique_ptr<KVProDialogModel> model = Services().makeProModel();
    if (!model)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    const ProStateData* settings = nullptr;
    if (const int status = ChooseBatchSettings(*batch, *model, settings); status != 0 || settings == nullptr)
        return status;
    // Copied because settings may point into this very model, and InitModel runs before the values
    // are put back with setCurrentPreviewData.
    const ProStateData chosen = *settings;
    std::unique_ptr<KVProModeController> controller =
        Services().makeProController ? Services().makeProController() : nullptr;
    if (!controller)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    if (const int status = InitModel(*model, RecordGeometry()); status != 0)
        return ZARVEL_LOGGED(status);
    model->setCurrentPreviewData(chosen);
    return RenderWithoutWindow(*model, *controller);
}

long SetSurroundingLayers(ZarvelModel* model, PIActionDescriptor descriptor)
{
    if (model == nullptr || descriptor == nullptr)
        return 0;
    const KVScriptParams params(SuiteHouse::m_pFilterRecord);
    // Both caches are read before the model gets either, so a failure on the second does not leave
    // it with half a pair.
    ZarvelPSImageCache *above = nullptr, *below = nullptr;
    if (const int status = params.ReadCache(descriptor, keyLayersAbove, above); status != 0)
        return status;
    if (const int status = params.ReadCache(descriptor, keyLayersBelow, below); status != 0)
        return status;
    return model->SetSurroundingLayers(above, below);
}

namespace {

std::string FilterString(const char* key)
{
    return ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, kStringsTable, key);
}

void DoWelcome(bool showAtStartup)
{
    if (!Services().welcomePage)
        return;
    // The page path is itself a localised string, so each language can name its own page.
    const auto page = KVFindProductDocument(FilterString("(STR_WELCOME_HTML_PATH)"));
    if (!page) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return;
    }
    Services().welcomePage(FilterString("(STR_WELCOME_DIALOG_TITLE)"), showAtStartup, page->URL());
}

bool ShowWelcomePreference()
{
    return ReadPreference(KVPreferences::kShowWelcomeDialog, KVPreferences::kShowWelcomeDialogDefault);
}

} // namespace

// Opens the window whatever the preference says; the preference is only passed on as the start-up
// flag. DoWelcomeDialog, in contrast, opens it only when the preference is on.
void ShowWelcomeDialog() { DoWelcome(ShowWelcomePreference()); }

void DoWelcomeDialog()
{
    if (ShowWelcomePreference())
        DoWelcome(true);
}

int LaunchFile(const std::string& key)
{
    // A help page shows in the welcome window, without its start-up box.
    const auto welcomePage = Services().welcomePage;
    // Stays empty when no welcome window is installed. The lambda keeps its own copy of the
    // function, so it does not depend on the temporary services copy.
    KVShowPage showPage;
    if (welcomePage)
        showPage = [welcomePage](const std::string& title, const std::string& url) { welcomePage(title, false, url); };
    return KVOpenProductDocument(KVIdentifiers::kFilterBundle, key.c_str(), showPage);
}

// Reports the filter's own flag alone; IsSilentPlay also takes the host's play option into
// account.
bool DoNotShowUI() { return sDoNotShowUI != 0; }

bool ApplyToNewLayer() { return false; }
