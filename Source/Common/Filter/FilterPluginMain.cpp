// The filter's entry point and its hidden requests: a cache to fill (GetI)
// or to write back (SetI), a type layer to rasterise (Istx), a batch to
// apply (BaAS); anything else runs the filter through the launch code.
#include "FilterPluginMain.h"

#include <cstdio>
#include <optional>

#include "KVBatchStackSource.h"
#include "KVFilterHostActions.h"
#include "KVFilterLaunchProxy.h"
#include "KVFilterWorkModes.h"
#include "KVScriptParams.h"
#include "SuiteHouse.h"
#include "ZarvelErrors.h"
#include "ZarvelGLContext.h"
#include "ZarvelHostSuite.h"
#include "ZarvelLiveObjects.h"
#include "ZarvelMemoryAllocator.h"
#include "ZarvelPSFilterIO.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"
#include "ZarvelStatusText.h"

uint32_t gFilterHostVersion = 0;
const char* kTempChannelName = "__Kalvone_Temp__";

namespace {

#ifdef KV_APERTURE_BUILD
constexpr int16_t kGetImageAnswer = 0;
#else
constexpr int16_t kGetImageAnswer = ZarvelPSImageIO::kGetImageServed;
#endif

int sGenuineImageData = 0;

// A failure on its way to the host's result, logged where it was found.
struct Failure {
    int code;
};

#ifndef KV_APERTURE_BUILD
void ShareHostBuffers(FilterRecord* record)
{
    static const PSBufferSuite1* sBufferSuite = nullptr;
    if (sBufferSuite == nullptr && record != nullptr && record->sSPBasic != nullptr &&
        record->sSPBasic->AcquireSuite != nullptr) {
        const void* suite = nullptr;
        if (record->sSPBasic->AcquireSuite(kPSBufferSuiteName, kPSBufferSuiteVersion, &suite) == 0)
            sBufferSuite = static_cast<const PSBufferSuite1*>(suite);
    }
    if (sBufferSuite != nullptr)
        static_cast<void>(ZarvelMemoryAllocator::SetPSBufferSuite(sBufferSuite));
}
#endif

// The scripting descriptor of a start call, freed with the object.
class CallDescriptor {
public:
    explicit CallDescriptor(const FilterRecord* record) : m_params(record) {}
    ~CallDescriptor()
    {
        if (m_descriptor != nullptr && m_suite && *m_suite)
            (*m_suite)->Free(m_descriptor);
    }
    CallDescriptor(const CallDescriptor&) = delete;
    CallDescriptor& operator=(const CallDescriptor&) = delete;

    // Makes the descriptor from the handle; the suite's code.
    int Make(const FilterRecord* record, PIDescriptorHandle handle)
    {
        // Held until the descriptor is freed: the suite is used after Make.
        m_suite.emplace(record->sSPBasic, kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion);
        if (!*m_suite)
            return kSPSuiteNotFoundError;
        return (*m_suite)->HandleToDescriptor(handle, &m_descriptor);
    }
    // Whether key is present; a failing question is thrown.
    bool Has(DescriptorKeyID key) const
    {
        Boolean has = 0;
        if (const SPErr error = (*m_suite)->HasKey(m_descriptor, key, &has); error != 0)
            throw Failure{ZARVEL_LOGGED(error)};
        return has != 0;
    }
    PIActionDescriptor get() const { return m_descriptor; }
    const KVScriptParams& Params() const { return m_params; }

private:
    KVScriptParams m_params;
    std::optional<ZarvelHostSuite<PSActionDescriptorProcs>> m_suite;
    PIActionDescriptor m_descriptor = nullptr;
};

// The hidden requests of one descriptor, in their order; true when one
// was found and the filter is not to run.
bool ServeHiddenRequests(const CallDescriptor& call, FilterRecord* record, int16_t& result)
{
    bool served = false;
    if (call.Has(keyGetImage)) {
        ZarvelPSImageCache* cache = nullptr;
        if (const int status = call.Params().ReadCache(call.get(), keyGetImage, cache); status != 0)
            throw Failure{status};
        if (cache != nullptr) {
            cache->m_readResult = ZarvelPSFilterIO::GetImage(cache, record);
            result = kGetImageAnswer;
            served = true;
        }
    }
    if (call.Has(keySetImage) && sGenuineImageData != 0) {
        ZarvelPSImageCache* cache = nullptr;
        if (const int status = call.Params().ReadCache(call.get(), keySetImage, cache); status != 0)
            throw Failure{status};
        if (cache != nullptr) {
            sGenuineImageData = 0;
            if (const int status = ZarvelPSFilterIO::SetImage(cache, record); status != 0)
                throw Failure{status};
            result = 0;
            served = true;
        }
    }
    if (call.Has(keyRasterizeText)) {
        result = 0;
        served = true;
    }
    return served;
}

// BaAS: the running batch's settings applied silently. True when present.
bool ServeBatchRequest(const CallDescriptor& call, int16_t& result)
{
    if (!call.Has(keyBatchSettings))
        return false;
    int64_t address = 0;
    const ZarvelHostSuite<PSActionDescriptorProcs> suite(SuiteHouse::m_pFilterRecord->sSPBasic,
                                                         kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion);
    if (!suite)
        throw Failure{ZARVEL_LOGGED(kSPSuiteNotFoundError)};
    if (const SPErr error = suite->GetInteger64(call.get(), keyBatchSettings, &address); error != 0)
        throw Failure{ZARVEL_LOGGED(error)};
    void* batch = nullptr;
    if (const int status = ZarvelLiveObjects::Resolve(KVBatchStackSource::kKind, static_cast<uint64_t>(address), batch);
        status != 0)
        throw Failure{status};
    if (const long status = BatchFilterApplyStack(static_cast<KVBatchStackSource*>(batch)); status != 0)
        throw Failure{static_cast<int>(status)};
    result = 0;
    return true;
}

void RunStart(FilterRecord* record, int16_t& result)
{
    result = kParamErr;
    if (record->descriptorParameters == nullptr || record->descriptorParameters->descriptor == nullptr)
        return;
    CallDescriptor call(record);
    if (const int status = call.Make(record, record->descriptorParameters->descriptor); status != 0)
        throw Failure{ZARVEL_LOGGED(status)};
    const bool served = ServeHiddenRequests(call, record, result);
    if (ServeBatchRequest(call, result) || served)
        return;
    uint32_t version = 0;
    static_cast<void>(ZarvelFilterPluginUtilities::GetHostVersion(record, version));
    gFilterHostVersion = version;
    const long status = DoFilter(call.get());
    if (status == kUserCanceledErr) {
        result = kUserCanceledErr;
        return;
    }
    if (status != 0)
        throw Failure{static_cast<int>(status)};  // logged by the launch code
    result = 0;
}

// A failure code, logged already, on its way to the host.
int16_t Bail(int code)
{
    const int16_t result = HostResultOfCode(code);
    ZarvelErrors::LogEntry("FilterPluginMain> the filter stopped: %s; the host is told %d\n",
                           ZarvelStatusText(code).c_str(), result);
    return result;
}

// The shared foundation and the filter's host action functions speak to
// the host through the same basic suite.
void UseBasicSuite(SPBasicSuite* basic)
{
    ZarvelHostBasicSuite::Set(basic);
    KVFilterHostActions::SetBasicSuite(basic);
}

// The basic suite is process-wide: a call nested in another plug-in's
// call (an event it played) hands back that caller's suite, so a
// top-level call ends with none.
void EndCall(FilterRecord* record, const ZarvelGLContext& context, SPBasicSuite* callersBasicSuite)
{
    static_cast<void>(context.Restore());
    if (record != nullptr)
        record->inRect = record->outRect = record->maskRect = VRect{};
    UseBasicSuite(callersBasicSuite);
}

} // namespace

const char* InterpretSelector(int16_t selector)
{
    static constexpr const char* kNames[] = {"About", "Parameters", "Prepare", "Start", "Continue", "Finish"};
    return selector >= 0 && selector <= 5 ? kNames[selector] : "UNKNOWN SELECTOR";
}

int16_t HostResultOfCode(int code)
{
    const auto low = static_cast<int16_t>(code & 0xFFFF);
    return code != 0 && low == 0 ? int16_t{-1} : low;
}

void PassingGenuineImageData(int value) { sGenuineImageData = value; }

void FilterPluginMain(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result)
{
    static_cast<void>(data);
    const ZarvelGLContext context = ZarvelGLContext::Current();
    SPBasicSuite* const callersBasicSuite = ZarvelHostBasicSuite::Get();
    int16_t answer = 0;
    try {
        char banner[64];
        std::snprintf(banner, sizeof banner, "Kalvane 3 Filter [%s]", InterpretSelector(selector));
        ZarvelErrors::LaunchMessage(banner, true);
        SuiteHouse::m_pFilterRecord = record;
        SuiteHouse::m_plugInRef = record != nullptr ? record->plugInRef : nullptr;
        static_cast<void>(ZarvelMemoryAllocator::Init());
        KVFilterHostActions::Install();
        InstallWorkModeServices();
        if (record != nullptr) {
#ifdef KV_APERTURE_BUILD
            if (selector == kFilterSelectorStart)
                UseBasicSuite(record->sSPBasic);
#else
            UseBasicSuite(record->sSPBasic);
            ShareHostBuffers(record);
#endif
        }
        if (selector == kFilterSelectorStart) {
            if (record == nullptr)
                answer = kParamErr;
            else
                RunStart(record, answer);
        }
    } catch (const Failure& failure) {
        answer = Bail(failure.code);
    } catch (int code) {
        answer = Bail(ZARVEL_LOGGED(code));  // thrown by code that does not log
    } catch (...) {
        ZarvelErrors::LogEntry(
            "FilterPluginMain> the filter stopped on an unforeseen exception; the host is told -1\n");
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        answer = -1;
    }
    EndCall(record, context, callersBasicSuite);
    if (result != nullptr)
        *result = answer;
}
