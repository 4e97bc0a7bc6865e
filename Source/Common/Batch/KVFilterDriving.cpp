#include "KVFilterDriving.h"

#include <cstdio>
#include <memory>
#include <type_traits>

#include "HostActions.h"
#include "KVAutomationCall.h"
#include "KVFilterEvent.h"
#include "KVPreferences.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelHostSuite.h"
#include "ZarvelModel.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPhotoshopUtils.h"
#include "ZarvelPlist.h"
#include "ZarvelUtils.h"
#ifndef KV_APERTURE_BUILD
#include "KVConduitSession.h"
#include "KvaneConduitUtils.h"
#endif

namespace {

bool sApplyToNewLayer = false;

constexpr const char* kDefaultCopyName = "Kalvane #999";
constexpr size_t kMaxPluginNameBytes = 256;

const PSActionDescriptorProcs& D() { return HostActionSuites::Descriptor(); }

// Puts the preset file's bytes under kvpd of the step's descriptor, made
// when there is none. A file that cannot be read, or is larger than a
// property list may be (refused before it is read), leaves the run without
// preset bytes.
void PutPresetBytes(PIActionParameters& parameters, const char* presetPath)
{
    ZarvelWholeFile file = ReadWholeFile(presetPath, ZarvelPlist::kMaxBytes);
    if (file.status != ZarvelWholeFileStatus::kOk) {
        ZarvelErrors::LogEntry("DoMainDialog> the preset file %s cannot be read%s\n", presetPath,
                               file.status == ZarvelWholeFileStatus::kTooLarge ? ": it is larger than a preset may be"
                                                                               : "");
        return;
    }
    if (parameters.descriptor == nullptr)
        if (const SPErr status = D().Make(&parameters.descriptor); status != 0) {
            ZARVEL_LOG_EVENT(status);
            return;
        }
    if (const SPErr status = D().PutData(parameters.descriptor, keyProSettings, static_cast<int32_t>(file.bytes.size()),
                                         file.bytes.data());
        status != 0)
        ZARVEL_LOG_EVENT(status);
}

// The preset keys are this run's: the recorded step keeps none of them.
void ErasePresetKeys(PIActionDescriptor descriptor)
{
    for (const DescriptorKeyID key : {keyProSettings, keyPath}) {
        Boolean has = false;
        if (D().HasKey(descriptor, key, &has) == 0 && has)
            static_cast<void>(D().Erase(descriptor, key));
    }
}

// The surrounding-layer caches of one run, released whichever way it ends.
struct SurroundingCaches {
    ZarvelPSImageCache* above = nullptr;
    ZarvelPSImageCache* below = nullptr;
    ~SurroundingCaches()
    {
        ZarvelPSImageCache::Release(above);
        ZarvelPSImageCache::Release(below);
    }
};

// The end of a run: the filter's event with the step's descriptor,
// whose result becomes the step's own.
int32_t PlayFilter(PIActionParameters& parameters, const SurroundingCaches& caches)
{
    DescriptorTypeID event = 0;
    if (const int32_t status = KVFilterEvent::EventID(event); status != 0)
        return status;
    if (parameters.descriptor == nullptr)
        if (const SPErr status = D().Make(&parameters.descriptor); status != 0)
            return ZARVEL_LOGGED(status);
    const auto address = [](const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); };
    if (const SPErr status = D().PutInteger64(parameters.descriptor, keyLayersAbove, address(caches.above));
        status != 0)
        return ZARVEL_LOGGED(status);
    if (const SPErr status = D().PutInteger64(parameters.descriptor, keyLayersBelow, address(caches.below));
        status != 0)
        return ZARVEL_LOGGED(status);
    PIActionDescriptor result = nullptr;
    const SPErr played = HostActionSuites::Control().Play(&result, event, parameters.descriptor, parameters.playInfo);
    static_cast<void>(D().Free(parameters.descriptor));
    parameters.descriptor = result;
    // The filter or the host logged a failure where it met it.
    return played;
}

// Plays an event on the target layer unless it is a smart object, which
// stays as it is (0).
template <class Play>
int32_t UnlessSmartObject(Play play)
{
    try {
        bool smart = false;
        if (const int status = IsSmartObject(smart); status != 0)
            return ZARVEL_LOGGED(status);
        return smart ? 0 : play();
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelUnexpected);
    }
}

SPErr RunSuspended(void* data)
{
    auto* record = static_cast<SuspendHistoryData*>(data);
    record->result = DoKalvane(nullptr);
    return record->result;
}

// The preset the run applies: the one given, else the step's Path, else
// the one the bridge names; a preset makes the play silent. The bridge
// hands its preset over once: the host it started resolved the name the
// bridge was given (a name, Category/Name or a path) into the file given
// here, so the bridge's raw name is used only when none was.
std::string ChoosePreset(const char* presetPath, PIActionParameters& parameters)
{
    std::string preset = presetPath != nullptr ? presetPath : "";
    if (preset.empty())
        static_cast<void>(ZarvelPhotoshopUtils::GetPresetPathActionsPluginMessage(KVAutomationCall::Message(), preset));
#ifndef KV_APERTURE_BUILD
    // The Aperture host keeps its own play option.
    if (!preset.empty())
        parameters.playInfo = kPlayOptionSilent;
    if (KvaneConduitUtils::IsAnyConduitRunning()) {
        std::string fromConduit;
        if (GetPresetFromConduit(fromConduit) == 0 && !fromConduit.empty()) {
            if (preset.empty()) {
                preset = fromConduit;
                parameters.playInfo = GetConduitPlayMode();
            }
            KVConduitSession::ClearPresetName();
        }
    }
#endif
    return preset;
}

} // namespace

int32_t DoMainDialog(const char* presetPath)
{
    SetupApplyToNewLayerStatus();
    PIActionParameters* parameters = KVAutomationCall::Parameters();
    std::string preset;
    if (parameters != nullptr) {
        preset = ChoosePreset(presetPath, *parameters);
        if (!preset.empty())
            PutPresetBytes(*parameters, preset.c_str());
    }
    SuspendHistoryData record;
    const int32_t result = SuspendHistory(&RunSuspended, &record);
    if (!preset.empty() && parameters != nullptr && parameters->descriptor != nullptr)
        ErasePresetKeys(parameters->descriptor);
    return result;
}

int32_t DoKalvane(void*)
{
    const HiddenLayerSolver solver;
    if (solver.Result() != 0)
        return ZARVEL_LOGGED(solver.Result());
    if (const int32_t status = RasterIfTextLayer(); status != 0)
        return status;
    PIActionParameters* parameters = KVAutomationCall::Parameters();
    if (parameters == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    // An interactive run never passes recorded keys.
    if (parameters->playInfo == kPlayOptionDisplay && parameters->descriptor != nullptr) {
        static_cast<void>(D().Free(parameters->descriptor));
        parameters->descriptor = nullptr;
    }
    if (const int32_t status = KVFilterEvent::StripPointerKeys(parameters->descriptor); status != 0)
        return status;
    if (const int32_t status = CreateCopyLayerIfRequired(); status != 0)
        return status;
    SurroundingCaches caches;
    if (parameters->playInfo == kPlayOptionDisplay)
        static_cast<void>(GetSurroundingLayers(caches.above, caches.below));
    return PlayFilter(*parameters, caches);
}

#ifndef KV_APERTURE_BUILD

int32_t SuspendHistory(SPErr (*callback)(void*), SuspendHistoryData* record)
{
    try {
        const std::string name = KVAutomationCall::PluginName();
        const PSActionReferenceProcs& r = HostActionSuites::Reference();
        PIActionReference reference = nullptr;
        if (const SPErr status = r.Make(&reference); status != 0)
            throw ZARVEL_LOGGED(status);
        const std::unique_ptr<std::remove_pointer_t<PIActionReference>, SPErr (*)(PIActionReference)> owned(reference,
                                                                                               r.Free);
        if (const SPErr status = r.PutEnumerated(reference, classDocument, typeOrdinal, enumTarget); status != 0)
            throw ZARVEL_LOGGED(status);
        const ASZStringSuite& z = HostActionSuites::ZString();
        ASZString zname = nullptr;
        if (!name.empty())
            static_cast<void>(z.MakeFromCString(name.c_str(), name.size(), &zname));
        const SPErr status = HostActionSuites::Control().SuspendHistory(reference, callback, record, zname);
        if (zname != nullptr)
            static_cast<void>(z.Release(zname));
        if (status != 0 && record->result == 0)
            record->result = ZARVEL_LOGGED(status);
    } catch (int code) {
        record->result = code;
    } catch (...) {
        record->result = -1;
    }
    return record->result;
}

bool ApplyToNewLayerStatus()
{
    int applyTo = KVPreferences::kApplyToDefault;
    {
        KVPreferences prefs;
        if (prefs.getInt(KVPreferences::kApplyTo, applyTo) != 0)
            applyTo = KVPreferences::kApplyToDefault;
    }
    constexpr int kCommand = 1, kShift = 2;
    const int keys = ZarvelUtils::modifierKeys() & (kCommand | kShift);
    if (keys == kCommand)
        return true;
    if (keys == kShift)
        return false;
    return applyTo == 1;
}

void SetupApplyToNewLayerStatus() { sApplyToNewLayer = ApplyToNewLayerStatus(); }

int32_t CreateCopyLayerIfRequired()
{
    if (!sApplyToNewLayer)
        return 0;
    bool smart = false;
    if (IsSmartObject(smart) == 0 && smart)
        return 0;
    std::string name = kDefaultCopyName;
    const std::string pluginName = KVAutomationCall::PluginName();
    if (!pluginName.empty() && pluginName.size() <= kMaxPluginNameBytes) {
        for (int n = 1;; ++n) {
            char candidate[kMaxPluginNameBytes + 16];
            std::snprintf(candidate, sizeof candidate, "%s #%d", pluginName.c_str(), n);
            int id = 0;
            if (GetLayerID(candidate, id) != 0) {
                name = candidate;
                break;
            }
        }
    }
    return ZARVEL_LOGGED(DuplicateLayer(name.c_str()));
}

int32_t RasterIfTextLayer()
{
    // Only the key counts: the filter answers at once, and a type layer
    // makes the host ask to rasterise it before the call.
    return UnlessSmartObject([] { return KVFilterEvent::PlayWithInteger(keyRasterizeText, 0, kPlayOptionDisplay); });
}

int32_t GetSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below)
{
    above = below = nullptr;
    int target = 0;
    if (const int status = GetTargetLayerID(target); status != 0)
        return ZARVEL_LOGGED(status);
    int copy = 0;
    int32_t result = 0;
    unsigned char selection = 0;
    if (IsAnySelection(selection) == 0 && selection != 0) {
        // The unselected part of the target layer belongs to the composite
        // of the layers above: a rasterised copy without the selection.
        result = DuplicateLayer(nullptr, copy);
        if (result == 0)
            result = RasterizeLayer();
        if (result == 0)
            result = PlayEventDelete();
        if (result == 0)
            result = SetLayerVisible(1, copy);
        if (result != 0)
            ZARVEL_LOG_EVENT(result);
    }
    if (result == 0)
        result = ZARVEL_LOGGED(SetTargetLayerID(target, false));
    if (result == 0) {
        ZarvelModel model;
        result = model.GetSurroundingLayers(above, below);
        if (result == 0) {
            if (above != nullptr)
                above->Retain();
            if (below != nullptr)
                below->Retain();
        } else {
            above = below = nullptr;
            ZARVEL_LOG_EVENT(result);
        }
    }
    if (copy > 1)
        static_cast<void>(ZARVEL_LOGGED(DeleteLayer(copy)));
    static_cast<void>(SetTargetLayerID(target, false));
    return result;
}

HiddenLayerSolver::HiddenLayerSolver()
{
    unsigned char visible = 1;
    m_result = GetLayerVisible(visible, -1);
    if (m_result != 0 || visible != 0 || !sApplyToNewLayer)
        return;
    int id = 0;
    m_result = GetTargetLayerID(id);
    if (m_result == 0)
        m_result = SetLayerVisible(1, -1);
    m_layerID = id;
    m_active = m_result == 0;
}

HiddenLayerSolver::~HiddenLayerSolver()
{
    if (m_active)
        static_cast<void>(ZARVEL_LOGGED(SetLayerVisible(0, m_layerID)));
    m_active = false;
}

#else // The Aperture plug-in host: one layer, no history step, no bridge.

int32_t SuspendHistory(SPErr (*callback)(void*), SuspendHistoryData* record)
{
    record->result = callback(record);
    return record->result;
}

bool ApplyToNewLayerStatus() { return false; }
void SetupApplyToNewLayerStatus() { sApplyToNewLayer = false; }
int32_t CreateCopyLayerIfRequired() { return 0; }
int32_t RasterIfTextLayer() { return 0; }

int32_t GetSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below)
{
    above = below = nullptr;
    return 0;
}

HiddenLayerSolver::HiddenLayerSolver() = default;
HiddenLayerSolver::~HiddenLayerSolver() = default;

#endif

int32_t BatchApplyStack(void* batchProcess)
{
    return UnlessSmartObject(
        [batchProcess] { return KVFilterEvent::PlayWithAddress(keyBatchSettings, batchProcess, kPlayOptionSilent); });
}
