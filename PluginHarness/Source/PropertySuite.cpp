/*
 * Answers a plug-in's version query from one process-wide slot, which ReportVersion replaces and
 * both procedure tables read through GetProperty.
 */
#include "PropertySuite.h"

#include "ZarvelInstallSlot.h"

namespace {

ZarvelInstallSlot<uint32_t>& Reported()
{
    // Built on first use, so no other static's initialisation can reach it too early.
    static ZarvelInstallSlot<uint32_t> version(kKalvaneHostVersionProperty);
    return version;
}

OSErr GetProperty(OSType signature, OSType key, int32_t, intptr_t* simpleProperty, Handle*)
{
    // The index plays no part, and a refused query leaves the caller's output untouched.
    if (signature != kPropertySignature || key != kPropertyVersion || !simpleProperty)
        return kActionFailed;
    *simpleProperty = static_cast<intptr_t>(PropertySuite::ReportedVersion());
    return 0;
}

OSErr SetProperty(OSType, OSType, int32_t, intptr_t, Handle)
{
    return kActionFailed;
}

}  // namespace

const PropertyProcs& PropertySuite::Procs()
{
    static const PropertyProcs procs = {1, 2, GetProperty, SetProperty};
    return procs;
}

const PSPropertySuite& PropertySuite::Suite()
{
    static const PSPropertySuite suite = {GetProperty, SetProperty};
    return suite;
}

uint32_t PropertySuite::ReportedVersion() { return Reported().Current(); }

uint32_t PropertySuite::ReportVersion(uint32_t property) { return Reported().Install(property); }
