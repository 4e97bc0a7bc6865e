// The filter stub: the plug-in the host loads as the product's filter. It
// holds no product logic: at load it finds its own bundle, opens the filter
// bundle in its built-in plug-ins folder by absolute path, binds that
// bundle's FilterPluginMain once, and from then on forwards every host call
// to it unchanged, with the inner bundle's resources current around the
// call and the caller's resource context restored after it.

#include <dlfcn.h>

#include <optional>
#include <string>

#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPluginInterface.h"
#include "ZarvelResourceContext.h"

#ifndef KV_INNER_BUNDLE
#define KV_INNER_BUNDLE "KalvaneFilter.plugin"
#endif

extern "C" __attribute__((visibility("default"))) void FilterPluginMain(int16_t selector, void* record,
                                                                        intptr_t* data, int16_t* result);

namespace {

constexpr const char* kSource = "KalvaneFilterStubMain";
constexpr const char* kInnerEntry = "FilterPluginMain";

using InnerEntry = void (*)(int16_t selector, void* record, intptr_t* data, int16_t* result);

class LoadManager {
public:
    LoadManager() { Bind(); }
    // The inner module stays loaded until the process ends.
    ~LoadManager() = default;
    LoadManager(const LoadManager&) = delete;
    LoadManager& operator=(const LoadManager&) = delete;

    void CallFilter(int16_t selector, void* record, intptr_t* data, int16_t* result) const
    {
        const std::string remembered = ZarvelResourceContext::Current();
        const int reference = m_innerResources.empty() ? 0 : ZarvelResourceContext::Open(m_innerResources);
        if (m_entry != nullptr) {
            m_entry(selector, record, data, result);
        } else if (result != nullptr) {
            // A host that hears nothing would take the call for a success.
            *result = static_cast<int16_t>(kZarvelMissingFile);
        }
        if (reference != 0)
            ZarvelResourceContext::Close(reference);
        ZarvelResourceContext::SetCurrent(remembered);
    }

private:
    static void Failed(int line, const char* detail)
    {
        ZarvelErrors::WriteErrorLogEntry(-1, kSource, line);
        if (detail != nullptr)
            ZarvelErrors::LogEntry("LoadManager::LoadManager> %s\n", detail);
    }

    void Bind()
    {
        const std::optional<ZarvelBundle> own =
            ZarvelBundle::ContainingAddress(reinterpret_cast<const void*>(&FilterPluginMain));
        if (!own)
            return Failed(48, "the stub lies in no bundle");
        const std::string plugIns = own->BuiltInPlugInsPath();
        if ((FileExists(plugIns) & kZarvelFileIsFolder) == 0)
            return Failed(52, plugIns.c_str());
        const std::string innerPath = plugIns + "/" KV_INNER_BUNDLE;
        const std::optional<ZarvelBundle> inner = ZarvelBundle::FromPath(innerPath);
        if (!inner || inner->ExecutablePath().empty())
            return Failed(69, innerPath.c_str());
        m_innerResources = inner->ResourcesPath();
        // By absolute path with local binding: nothing on the search path
        // can stand in for the filter.
        m_module = dlopen(inner->ExecutablePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_module == nullptr)
            return Failed(69, dlerror());
        m_entry = reinterpret_cast<InnerEntry>(dlsym(m_module, kInnerEntry));
        if (m_entry == nullptr)
            Failed(75, kInnerEntry);
    }

    InnerEntry m_entry = nullptr;
    void* m_module = nullptr;
    std::string m_innerResources;
};

const LoadManager sLoadManager;

} // namespace

void FilterPluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    sLoadManager.CallFilter(selector, record, data, result);
}
