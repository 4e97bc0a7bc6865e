#include "support/EmulatedHost.h"

#include "Kalvane_MenuHelper.h"
#include "ZarvelPSFilterIO.h"

uint32_t EmulatedHostVersion()
{
    FilterRecord record{};
    record.propertyProcs = const_cast<PropertyProcs*>(&PropertySuite::Procs());
    uint32_t version = 0;
    static_cast<void>(ZarvelFilterPluginUtilities::GetHostVersion(&record, version));
    return version;
}

namespace {

// Installed during static initialisation: the slot of a function pointer
// is constant-initialised.
[[maybe_unused]] const bool sInstalled = (Kalvane_MenuHelper::InstallHostVersionQuery(&EmulatedHostVersion), true);

} // namespace
