#include "PropertySuite.h"

namespace {

OSErr GetProperty(OSType signature, OSType key, int32_t, intptr_t* simpleProperty, Handle*)
{
    if (signature != kPropertySignature || key != kPropertyVersion || !simpleProperty)
        return kActionFailed;
    *simpleProperty = static_cast<intptr_t>(kKalvaneHostVersionProperty);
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
