// The automation plug-in's two host entries: the dispatch of caller and
// selector, and "Do It" of the product's command and of the batch command.
#include "KVAutomationEntries.h"

#include <cstdio>
#include <cstring>

#include "BatchProgress.h"
#include "BatchSavedRun.h"
#include "HostActions.h"
#include "KVAutomationCall.h"
#include "KVAutomationServices.h"
#include "KVBatchTexts.h"
#include "KVBatchWindowsModule.h"
#include "KVFilterDriving.h"
#include "KVFilterHelper.h"
#include "KVIdentifiers.h"
#include "KVScriptParams.h"
#include "ProStateData.h"
#include "ZarvelErrors.h"
#include "ZarvelHostSuite.h"
#include "ZarvelLiveObjects.h"
#include "ZarvelMemoryAllocator.h"
#include "ZarvelPhotoshopUtils.h"
#include "ZarvelStatusText.h"
#ifndef KV_APERTURE_BUILD
#include "KVConduitSession.h"
void InstallConduitDocumentActions();
#endif

// Must be set before a batch starts: RunLoop and BatchDoIt store it, and the dialog command reads
// it for its windows.
uint32_t gBatchHostVersion = 0;

namespace {

constexpr uint32_t kPresetKey = ZarvelFourCC("KaLv");
// Each mode has its own bit, so these are 8 and 2048.
constexpr unsigned kModeRGB8 = 1u << 3;
constexpr unsigned kModeRGB16 = 1u << 11;

// Tells the shared Main and Dispatch which entry the host called; it selects the banner, the log
// text, the access answers and the "Do It" routine.
enum class Entry { kAuto, kBatch };

// An unsupported document or target: an alert, or a log line while no
// window may open.
void Alert(int code)
{
    const PIActionParameters* parameters = KVAutomationCall::Parameters();
    // Without action parameters the call does not count as silent, so the alert is still shown if
    // a service for it is installed.
    const bool silent = parameters != nullptr && parameters->playInfo == kPlayOptionSilent;
    const KVAutomationServices services = KVAutomationServices::Installed();
    if (silent || !services.doAlert) {
        ZarvelErrors::LogEntry("AutoPluginMain> alert: %s\n", ZarvelStatusText(code).c_str());
        return;
    }
    services.doAlert(code);
}

uint32_t HostVersion()
{
    unsigned version = 0;
    static_cast<void>(GetHostVersion(version));
    return version;
}

// The preset path registered under KaLv: the cell is read and nulled, so
// exactly one run takes it. Empty when nothing is registered.
std::string TakeRegisteredPreset()
{
    const ZarvelHostSuite<TkLibICCProcs> registry(KVAutomationCall::Basic(), kZarvelICCSuiteName,
                                                  kZarvelICCSuiteVersion);
    void* value = nullptr;
    // No registry, no Lookup function, a failed lookup and a null cell all mean the same: no
    // preset.
    if (!registry || registry->Lookup == nullptr || !registry->Lookup(kPresetKey, &value) || value == nullptr)
        return {};
    // The registered value is the address of a pointer to the path, not the path itself, which is
    // what allows it to be nulled below.
    auto* cell = static_cast<const char**>(value);
    // The text is copied before the cell is nulled, so the run does not depend on the registered
    // pointer any more.
    const std::string path = *cell != nullptr ? *cell : "";
    *cell = nullptr;
    return path;
}

#ifndef KV_APERTURE_BUILD
void ShareHostBuffers()
{
    const ZarvelHostSuite<PSBufferSuite1> buffers(KVAutomationCall::Basic(), kPSBufferSuiteName,
                                                  kPSBufferSuiteVersion);
    if (buffers)
        static_cast<void>(ZarvelMemoryAllocator::SetPSBufferSuite(buffers.get()));
}
#endif

// -128 after an alert when the document is not RGB of 8 or 16 bits with
// the composite targeted; else 0.
int32_t CheckDocument()
{
    unsigned mode = 0;
    static_cast<void>(GetDocumentMode(mode));
    // The mode is compared whole, so a value left at 0 is refused like any unsupported mode.
    if (mode != kModeRGB8 && mode != kModeRGB16) {
        Alert(kAlertUnsupportedMode);
        return kUserCanceledErr;
    }
    std::string channel;
    // The composite is recognised by its displayed name, and RVB is the French form of RGB. A
    // single targeted channel has another name and is refused.
    if (GetTargetChannel(channel) != 0 || (channel != "RGB" && channel != "RVB")) {
        Alert(kAlertUnsupportedChannel);
        return kUserCanceledErr;
    }
    return 0;
}

// The full-control settings the filter handed back under BaAS, or null.
// The key is erased: the record is this plug-in's from here on.
int32_t TakeHandedSettings(PIActionParameters& parameters, ProStateData*& state)
{
    // Cleared first, so that a return of 0 with a null state means that nothing was handed over,
    // while every error also leaves it null.
    state = nullptr;
    const PSActionDescriptorProcs& d = HostActionSuites::Descriptor();
    Boolean has = false;
    if (const SPErr status = d.HasKey(parameters.descriptor, keyBatchSettings, &has); status != 0)
        return ZARVEL_LOGGED(status);
    if (!has)
        return 0;
    // The descriptor carries the settings as an object's address in a 64-bit integer.
    int64_t address = 0;
    if (const SPErr status = d.GetInteger64(parameters.descriptor, keyBatchSettings, &address); status != 0)
        return ZARVEL_LOGGED(status);
    // Erased before the address is resolved, so the next round of RunLoop cannot take the same
    // record again, even if resolving fails.
    if (const SPErr status = d.Erase(parameters.descriptor, keyBatchSettings); status != 0)
        return ZARVEL_LOGGED(status);
    void* object = nullptr;
    // The number is not cast directly: it is looked up among the live objects under the hand-over
    // kind, and a non-zero status ends the run before any cast.
    if (const int status =
            ZarvelLiveObjects::Resolve(KVSettingsHandOver::kKind, static_cast<uint64_t>(address), object);
        status != 0)
        return status;
    state = static_cast<ProStateData*>(object);
    return 0;
}

// Filter runs until one ends without handing settings to a batch, or a
// batch is not cancelled.
int32_t RunLoop(const std::string& preset)
{
    // Exceptions become result codes here, so that AutoDoIt still goes on to show the host windows
    // again.
    try {
        for (;;) {
            // The same preset is passed in every round, including those after a cancelled batch.
            const int32_t result = DoMainDialog(preset.empty() ? nullptr : preset.c_str());
            PIActionParameters* parameters = KVAutomationCall::Parameters();
            if (parameters == nullptr || parameters->descriptor == nullptr)
                return result;
            ProStateData* state = nullptr;
            if (const int32_t status = TakeHandedSettings(*parameters, state); status != 0)
                return status;
            // The filter ended without asking for a batch, so its own result is the answer.
            if (state == nullptr)
                return result;
            gBatchHostVersion = HostVersion();
            // The batch windows are loaded only now, and only with a display.
            static_cast<void>(KVLoadBatchWindowsModule());
            const int32_t batch = DoBatch(state);
            // The record was taken over from the filter, so it is deleted once the batch is done
            // with it, whatever the batch returned.
            KVSettingsHandOver::Delete(state);
            // Only a cancelled batch dialog leads back to the filter dialog; success and failure
            // both leave the loop.
            if (batch != kBatchDialogCancelled)
                return batch;
        }
    } catch (int code) {
        // A thrown integer is taken as the result code itself.
        return code;
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelUnexpected);
    }
}

SPErr AutoDoIt()
{
    static_cast<void>(ZarvelMemoryAllocator::Init());
#ifndef KV_APERTURE_BUILD
    ShareHostBuffers();
    InstallConduitDocumentActions();
#endif
    // Taken before the document is checked, so a refused document uses up the registration too and
    // the preset cannot turn up in a later run.
    const std::string preset = TakeRegisteredPreset();
    // This return comes before the host windows are hidden, so there is nothing to restore.
    if (const int32_t status = CheckDocument(); status != 0)
        return status;
    const uint32_t version = HostVersion();
    ZarvelPhotoshopUtils::showHideHostWindows(false, version);
    int32_t result = RunLoop(preset);
    // RunLoop reports its failures as codes, so this line also runs after a failed filter or
    // batch. The version is the one used for hiding.
    ZarvelPhotoshopUtils::showHideHostWindows(true, version);
#ifndef KV_APERTURE_BUILD
    // The session receives the run's result and its answer replaces it, so this has to follow
    // RunLoop.
    result = KVConduitSession::HandBack(result);
#endif
    return result;
}

// A saved batch named by the step's Path, played silently: run without
// any window.
bool SavedBatchPath(std::string& path)
{
    // All conditions must hold. A step played with dialogs, or without a path, goes on to the
    // batch dialog instead.
    const PIActionParameters* parameters = KVAutomationCall::Parameters();
    return parameters != nullptr && parameters->playInfo == kPlayOptionSilent &&
           ZarvelPhotoshopUtils::GetPresetPathActionsPluginMessage(KVAutomationCall::Message(), path) &&
           !path.empty();
}

SPErr BatchDoIt()
{
    gBatchHostVersion = HostVersion();
    // Returns before the host windows are hidden and before the windows module is loaded.
    if (std::string path; SavedBatchPath(path))
        return RunSavedBatch(path);
    ZarvelPhotoshopUtils::showHideHostWindows(false, gBatchHostVersion);
    SetupApplyToNewLayerStatus();
    static_cast<void>(KVLoadBatchWindowsModule());
    // Null means that no filter settings were handed over, as opposed to the call in RunLoop.
    int32_t result = DoBatch(nullptr);
    ZarvelPhotoshopUtils::showHideHostWindows(true, gBatchHostVersion);
    // A cancelled dialog is no failure; a batch that could not run is.
    if (result == kBatchDialogCancelled)
        result = 0;
    if (result != 0)
        ZARVEL_LOG_EVENT(result);
    return result;
}

bool Equal(const SPBasicSuite* basic, const char* a, const char* b)
{
    // The host's own comparison is preferred; strcmp stands in when the suite has no IsEqual.
    return basic->IsEqual != nullptr ? basic->IsEqual(a, b) != 0 : std::strcmp(a, b) == 0;
}

SPErr DoAbout()
{
    // The about box is a window: it comes with the windows module.
    static_cast<void>(KVLoadBatchWindowsModule());
    // Read after the module is loaded, since loading it is what brings the about service.
    const KVAutomationServices services = KVAutomationServices::Installed();
    if (!services.showAbout) {
        ZarvelErrors::LogEntry("AutoPluginMain> the about box needs a display\n");
        return static_cast<int16_t>(ZARVEL_LOGGED(kZarvelMissingObject));
    }
    services.showAbout(KVIdentifiers::kProductDomain, KVBatchTexts::kTable);
    return 0;
}

// Sorts by caller first and selector second. Both strings and the suite must be non-null, which
// Main checks before calling.
SPErr Dispatch(Entry entry, const char* caller, const char* selector, SPBasicSuite* basic)
{
    if (Equal(basic, caller, kSPAccessCaller)) {
        // The batch entry answers 0 to every access selector, the other one only to reload and
        // unload.
        if (entry == Entry::kBatch || Equal(basic, selector, kSPAccessReloadSelector) ||
            Equal(basic, selector, kSPAccessUnloadSelector))
            return 0;
        return kAutomationUnknownMessage;
    }
    if (Equal(basic, caller, kSPInterfaceCaller)) {
        if (Equal(basic, selector, kSPInterfaceAboutSelector))
            return DoAbout();
        if (Equal(basic, selector, kSPInterfaceStartupSelector) || Equal(basic, selector, kSPInterfaceShutdownSelector))
            return 0;
        return kAutomationUnknownMessage;
    }
    if (Equal(basic, caller, kPSPhotoshopCaller) && Equal(basic, selector, kPSDoItSelector))
        return entry == Entry::kAuto ? AutoDoIt() : BatchDoIt();
    return kAutomationUnknownMessage;
}

SPErr Main(Entry entry, const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    // Refused before Begin, so no End is needed.
    if (m == nullptr || m->d.basic == nullptr || caller == nullptr || selector == nullptr)
        return kAutomationUnknownMessage;
    SPErr answer = 0;
    try {
        char banner[96];
        // A long selector is cut to fit the 96 bytes, terminator included.
        std::snprintf(banner, sizeof banner,
                      entry == Entry::kAuto ? "Kalvane 3 Automation [%s]" : "Kalvane 3 Batch Automation [%s]",
                      selector);
        ZarvelErrors::LaunchMessage(banner, true);
        // Must precede Dispatch, because the routines below it reach the message and the suites
        // through KVAutomationCall.
        KVAutomationCall::Begin(m);
        answer = Dispatch(entry, caller, selector, m->d.basic);
    } catch (...) {
        ZarvelErrors::LogEntry(entry == Entry::kAuto ? "AutoPluginMain> Caught an unhandled exception. Cancelling...\n"
                                                     : "BatchPluginMain> Caught an unhandled exception. Cancelling...\n");
        // No exception may travel into the host, so an unhandled one is answered as a cancelled
        // command.
        answer = kUserCanceledErr;
    }
    // Placed after the catch so that it runs for normal and failed calls alike.
    KVAutomationCall::End();
    return answer;
}

} // namespace

SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    return Main(Entry::kAuto, caller, selector, message);
}

SPErr BatchPluginMain(const char* caller, const char* selector, void* message)
{
    return Main(Entry::kBatch, caller, selector, message);
}

int32_t SubProgressProc(unsigned long done, unsigned long total, void* progress)
{
    return BatchProgress::SubProgressProc(done, total, progress);
}

// The helper is a temporary that lives for this one call.
int SetPassingGenuineImageData(int value) { return KVFilterHelper().CallFunction(value); }
