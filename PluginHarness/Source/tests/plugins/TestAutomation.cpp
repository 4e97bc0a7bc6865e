// A test automation plug-in: plays the test filter's event with a
// descriptor ("Amnt" 7) and asks for the filter's result descriptor. It
// takes the preset path handed over under "KaLv", and appends every message
// it gets, that path and the filter's "Slct" answer, to a text
// cell that the host test registers under "TLog" in the inter-plug-in
// registry.

#include <cstring>

#include "ZarvelPluginInterface.h"

extern "C" __attribute__((visibility("default"))) SPErr AutoPluginMain(const char* caller, const char* selector,
                                                                       void* message);

namespace {

constexpr uint32_t kLogKey = ZarvelFourCC("TLog");
constexpr size_t kLogSize = 256;  // the registered cell's size, NUL included

template <typename Suite>
const Suite* Acquire(SPBasicSuite* basic, const char* name, int32_t version)
{
    const void* suite = nullptr;
    return basic && basic->AcquireSuite(name, version, &suite) == 0 ? static_cast<const Suite*>(suite) : nullptr;
}

void Log(SPBasicSuite* basic, const char* text)
{
    const auto* registry = Acquire<TkLibICCProcs>(basic, kZarvelICCSuiteName, kZarvelICCSuiteVersion);
    void* cell = nullptr;
    if (!registry || !registry->Lookup(kLogKey, &cell) || !cell)
        return;
    char* log = static_cast<char*>(cell);
    const size_t used = strnlen(log, kLogSize - 1);
    const size_t room = kLogSize - 1 - used;
    const size_t add = strnlen(text, room);
    std::memcpy(log + used, text, add);
    log[used + add] = '\0';
}

// Takes the preset path the host hands over under 'KaLv' (a cell holding
// the path), as the product's automation plug-in does: read it, null it.
void TakePreset(SPBasicSuite* basic)
{
    const auto* registry = Acquire<TkLibICCProcs>(basic, kZarvelICCSuiteName, kZarvelICCSuiteVersion);
    void* value = nullptr;
    if (!registry || !registry->Lookup(ZarvelFourCC("KaLv"), &value) || !value)
        return;
    auto* cell = static_cast<const char**>(value);
    if (!*cell)
        return;
    Log(basic, "KaLv=");
    Log(basic, *cell);
    Log(basic, ";");
    *cell = nullptr;
}

SPErr DoIt(SPBasicSuite* basic)
{
    TakePreset(basic);
    const auto* control =
        Acquire<PSActionControlProcs>(basic, kPSActionControlSuiteName, kPSActionControlSuiteVersion);
    const auto* d = Acquire<PSActionDescriptorProcs>(basic, kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion);
    if (!control || !d)
        return kSPSuiteNotFoundError;
    DescriptorTypeID event = 0;
    if (const SPErr e = control->StringIDToTypeID("kalvaneTestInvert", &event))
        return e;
    PIActionDescriptor descriptor = nullptr;
    if (const SPErr e = d->Make(&descriptor))
        return e;
    static_cast<void>(d->PutInteger(descriptor, ZarvelFourCC("Amnt"), 7));
    PIActionDescriptor result = nullptr;
    const SPErr played = control->Play(&result, event, descriptor, kPlayOptionSilent);
    d->Free(descriptor);
    if (result) {
        char seen[16] = {};
        if (d->GetString(result, ZarvelFourCC("Slct"), seen, sizeof seen) == 0) {
            Log(basic, "Slct=");
            Log(basic, seen);
            Log(basic, ";");
        }
        d->Free(result);
    }
    return played;
}

}  // namespace

SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (!caller || !selector || !m || m->d.SPCheck != kSPCheckCode)
        return kSPBadParameterError;
    Log(m->d.basic, selector);
    Log(m->d.basic, ";");
    if (std::strcmp(caller, kPSPhotoshopCaller) == 0 && std::strcmp(selector, kPSDoItSelector) == 0)
        return DoIt(m->d.basic);
    return kSPNoError;
}
