/*
 * Forwards each registry call to a suite acquired just for that call from the stored basic suite.
 */
#include "TkLibICC.h"

#include <atomic>

#include "ZarvelHostSuite.h"

namespace {

std::atomic<SPBasicSuite*> sRegistryBasic{nullptr};

ZarvelHostSuite<TkLibICCProcs> Registry()
{
    // The suite object cannot be copied; returning this temporary builds it directly in the
    // caller's variable, so one acquire is matched by one release when the call ends.
    return ZarvelHostSuite<TkLibICCProcs>(sRegistryBasic.load(), kZarvelICCSuiteName, kZarvelICCSuiteVersion);
}

} // namespace

void TkLibICCSetBasicSuite(SPBasicSuite* basic) { sRegistryBasic.store(basic); }

void TkLibICCRegister(uint32_t key, void* value)
{
    const auto registry = Registry();
    if (registry && registry->Register != nullptr)
        registry->Register(key, value);
}

bool TkLibICCLookup(uint32_t key, void** value)
{
    if (value == nullptr)
        return false;
    *value = nullptr;
    const auto registry = Registry();
    if (!registry || registry->Lookup == nullptr)
        return false;
    return registry->Lookup(key, value) != 0;
}

void TkLibICCRemove(uint32_t key, void* value)
{
    const auto registry = Registry();
    if (registry && registry->Remove != nullptr)
        registry->Remove(key, value);
}
