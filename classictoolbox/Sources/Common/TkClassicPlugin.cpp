#include "TkClassicPlugin.h"

#include <cstring>
#include <new>

#include "TkResources.h"

namespace {

constexpr DescriptorEventID kEventAll = ZarvelFourCC("All ");
constexpr SPErr kParmError = ZarvelFourCC("Parm");

// One registry entry; the list runs from the newest entry to the oldest.
struct RegistryEntry {
    RegistryEntry* next;
    uint32_t key;
    void* value;
};

RegistryEntry* gICCDataList = nullptr;

void ICCRegister(uint32_t key, void* value)
{
    // An entry that cannot be made registers nothing; the suite has no
    // result to report it through.
    auto* entry = new (std::nothrow) RegistryEntry{gICCDataList, key, value};
    if (entry != nullptr)
        gICCDataList = entry;
}

Boolean ICCLookup(uint32_t key, void** value)
{
    if (value == nullptr)
        return false;
    *value = nullptr;
    for (const RegistryEntry* entry = gICCDataList; entry != nullptr; entry = entry->next)
        if (entry->key == key) {
            *value = entry->value;
            return true;
        }
    return false;
}

void ICCRemove(uint32_t key, void* value)
{
    for (RegistryEntry** link = &gICCDataList; *link != nullptr; link = &(*link)->next)
        if ((*link)->key == key && (*link)->value == value) {
            RegistryEntry* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
}

void FreeRegistry()
{
    while (gICCDataList != nullptr) {
        RegistryEntry* gone = gICCDataList;
        gICCDataList = gone->next;
        delete gone;
    }
}

const TkLibICCProcs gTkLibICCProcsRec = {&ICCRegister, &ICCLookup, &ICCRemove};

TkClassicStrings BuiltInStrings()
{
    return {"Zarvel Software Tutorials...",
            "About Zarvel Software...",
            "Zarvel",
            {"Help", "Aide", "Hilfe"},
            "http://www.zarvelsoftware.com/tutorials/"};
}

TkClassicStrings gStrings = BuiltInStrings();
SPBasicSuite* gSPBasic = nullptr;
SPPluginRef gPlugInRef = nullptr;
const PSActionControlProcs* sPSActionControl = nullptr;
bool gNotifierInstalled = false;

// The host's notifications. In a Mac host the first one built the shared
// menu before the Help menu; nothing here has such a menu bar.
void PhotoshopEventHandler(DescriptorEventID, PIActionDescriptor, int32_t, void*) {}

std::string Item(int index)
{
    return TkIndString(kTkClassicStringsId, index).value_or("");
}

void ReadStrings()
{
    gStrings = {Item(1), Item(2), Item(3), {Item(4), Item(5), Item(6)}, Item(7)};
}

// Offers the registry under both names (one list behind both) through the
// host's suites suite. Neither result is looked at: a host that keeps no
// suites of plug-ins simply has none to offer.
void PublishRegistry()
{
    const void* suite = nullptr;
    if (gSPBasic->AcquireSuite(kSPSuitesSuiteName, kSPSuitesSuiteVersion, &suite) != kSPNoError || suite == nullptr)
        return;
    const auto* suites = static_cast<const SPSuitesSuite*>(suite);
    void* reference = nullptr;
    for (const char* name : {kZarvelICCSuiteOlderName, kZarvelICCSuiteName})
        static_cast<void>(
            suites->AddSuite(nullptr, nullptr, name, kZarvelICCSuiteVersion, 1, &gTkLibICCProcsRec, &reference));
    gSPBasic->ReleaseSuite(kSPSuitesSuiteName, kSPSuitesSuiteVersion);
}

SPErr Startup()
{
    // Version 2 of the action control suite: all this plug-in calls.
    constexpr int32_t kActionControlVersion = 2;
    const void* suite = nullptr;
    SPErr status = gSPBasic->AcquireSuite(kPSActionControlSuiteName, kActionControlVersion, &suite);
    if (status == kSPNoError && suite != nullptr) {
        sPSActionControl = static_cast<const PSActionControlProcs*>(suite);
        status = sPSActionControl->AddNotify(gPlugInRef, kEventAll, &PhotoshopEventHandler, nullptr);
        gNotifierInstalled = status == kSPNoError;
    } else if (status == kSPNoError) {
        status = kSPSuiteNotFoundError;
    }
    ReadStrings();
    if (gNotifierInstalled)
        PublishRegistry();
    return status;
}

SPErr Shutdown()
{
    FreeRegistry();
    if (sPSActionControl != nullptr) {
        if (gNotifierInstalled)
            static_cast<void>(sPSActionControl->RemoveNotify(gPlugInRef, kEventAll));
        gSPBasic->ReleaseSuite(kPSActionControlSuiteName, 2);
    }
    sPSActionControl = nullptr;
    gNotifierInstalled = false;
    return kSPNoError;
}

} // namespace

const TkClassicStrings& TkClassicPluginStrings()
{
    return gStrings;
}

bool TkClassicNotifierInstalled()
{
    return gNotifierInstalled;
}

const TkLibICCProcs& TkClassicRegistryProcs()
{
    return gTkLibICCProcsRec;
}

size_t TkClassicRegistryCount()
{
    size_t count = 0;
    for (const RegistryEntry* entry = gICCDataList; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

extern "C" SPErr PluginMain(const char* caller, const char* selector, void* message)
{
    if (caller == nullptr || selector == nullptr || message == nullptr)
        return kParmError;
    const auto* data = static_cast<const SPMessageData*>(message);
    gSPBasic = data->basic;
    gPlugInRef = data->self;
    if (gSPBasic == nullptr || !gSPBasic->IsEqual(caller, "SP Interface"))
        return kSPNoError;
    try {
        if (gSPBasic->IsEqual(selector, "Startup"))
            return Startup();
        if (gSPBasic->IsEqual(selector, "Shutdown"))
            return Shutdown();
    } catch (...) {
        return kParmError;
    }
    return kSPNoError;
}
