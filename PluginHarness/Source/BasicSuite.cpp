/*
 * Answers plug-ins' requests for suites by walking one ordered table of names, version limits and
 * records. Procs hands out the basic suite, whose Acquire entry forwards to AcquireSuite; Provide
 * changes a record in the same table, so later requests see the new one.
 */
#include "BasicSuite.h"

#include <array>
#include <cstring>

#include "ActionControlSuite.h"
#include "ActionDescriptorSuite.h"
#include "ActionReferenceSuite.h"
#include "HostHandles.h"
#include "InterPluginRegistry.h"
#include "ProgressSuite.h"
#include "PropertySuite.h"
#include "UIHooksSuite.h"
#include "ZStringSuite.h"

namespace {

struct SuiteRow {
    const char* name;  // none: the row refusing every version above 1
    int32_t maxVersion;
    // Null means the name is known but cannot be acquired until Provide sets a record.
    const void* record;
};

// In the order the names are tested.
std::array<SuiteRow, 14>& Rows()
{
    static std::array<SuiteRow, 14> rows = {{
        {kSPPluginsSuiteName, 4, nullptr},
        {kSPAccessSuiteName, 3, nullptr},
        {kPSUIHooksSuiteName, 1, &UIHooksSuite::Procs()},
        {kPSActionReferenceSuiteName, 2, &ActionReferenceSuite::Procs()},
        {kPSActionDescriptorSuiteName, 2, &ActionDescriptorSuite::Procs()},
        {kPSActionControlSuiteName, 3, &ActionControlSuite::Procs()},
        {kPSHandleSuiteName, 2, &HostHandles::Suite()},
        {nullptr, 1, nullptr},
        {kPSPropertySuiteName, 1, &PropertySuite::Suite()},
        {kPSProgressSuiteName, 1, &ProgressSuite::Procs()},
        {kASZStringSuiteName, 1, &ZStringSuite::Procs()},
        {kZarvelICCSuiteName, 1, &InterPluginRegistry::Procs()},
        {kPSBufferSuiteName, 1, nullptr},
        {kPSColorSpaceSuiteName, 1, nullptr},
    }};
    return rows;
}

SPErr Acquire(const char* name, int32_t version, const void** suite)
{
    return BasicSuite::AcquireSuite(name, version, suite);
}

// Acquiring counts nothing, so there is nothing to undo.
SPErr Release(const char*, int32_t)
{
    return kSPNoError;
}

Boolean IsEqual(const char* a, const char* b)
{
    // strcmp must not be given null; two nulls compare equal, and null never equals a string.
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

SPErr AllocateBlock(size_t, void**)
{
    return kSPUnimplementedError;
}

SPErr FreeBlock(void*)
{
    return kSPUnimplementedError;
}

SPErr ReallocateBlock(void*, size_t, void**)
{
    return kSPUnimplementedError;
}

SPErr Undefined()
{
    return kSPNoError;
}

}  // namespace

// The first row that matches decides. There is no lower version limit, and the output is written
// only on success.
SPErr BasicSuite::AcquireSuite(const char* name, int32_t version, const void** suite)
{
    if (!name || !suite)
        return kSPBadParameterError;
    for (const SuiteRow& row : Rows()) {
        // Position matters: a handle suite request at version 2 matches before this row, while a
        // property suite request at version 2 stops here because 2 is above 1. Rows below it can
        // only be reached at version 1 or lower.
        if (!row.name) {
            if (version > row.maxVersion)
                return kSPSuiteNotFoundError;
            continue;
        }
        if (std::strcmp(row.name, name) != 0)
            continue;
        if (version > row.maxVersion || !row.record)
            return kSPSuiteNotFoundError;
        *suite = row.record;
        return kSPNoError;
    }
    return kSPSuiteNotFoundError;
}

bool BasicSuite::Provide(const char* name, const void* record)
{
    for (SuiteRow& row : Rows()) {
        if (row.name && name && std::strcmp(row.name, name) == 0) {
            // Only the pointer is kept, so the record must outlive its use by plug-ins. Passing
            // null withdraws the suite.
            row.record = record;
            return true;
        }
    }
    return false;
}

SPBasicSuite* BasicSuite::Procs()
{
    static SPBasicSuite procs = {Acquire, Release, IsEqual, AllocateBlock, FreeBlock, ReallocateBlock, Undefined};
    return &procs;
}
