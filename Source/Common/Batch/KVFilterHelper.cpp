/*
 * Binds to one function of the filter's module while that module is resident, and forwards
 * integers to it. Construction failures are logged and leave the binding empty.
 */
#include "KVFilterHelper.h"

#include <dlfcn.h>

#include <optional>

#include "KVIdentifiers.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"

KVFilterHelper::KVFilterHelper()
{
    const std::optional<ZarvelBundle> filter = ZarvelBundle::WithIdentifier(KVIdentifiers::kFilterBundle);
    if (!filter) {
        ZARVEL_LOG_EVENT(-1);
        return;
    }
    // Only a filter that is loaded already: the binding never loads one.
    m_module = dlopen(filter->ExecutablePath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (m_module == nullptr) {
        ZARVEL_LOG_EVENT(-1);
        return;
    }
    m_function = reinterpret_cast<void (*)(int)>(dlsym(m_module, "PassingGenuineImageData"));
    if (m_function == nullptr)
        ZARVEL_LOG_EVENT(-1);
}

KVFilterHelper::~KVFilterHelper()
{
    // RTLD_NOLOAD still adds a reference when it finds the module, so this close balances it.
    if (m_module != nullptr)
        dlclose(m_module);
}

int KVFilterHelper::CallFunction(int value) const
{
    // Without a bound function the call does nothing and still answers 0.
    if (m_function == nullptr)
        return 0;
    m_function(value);
    return 0;
}
