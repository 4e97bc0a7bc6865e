/*
 * Shares untyped pointers between plug-ins through one process-wide list, reached by the function
 * table that Procs returns. Register adds in front and both searches start there, so a later value
 * hides an earlier one under the same key until it is removed.
 */
#include "InterPluginRegistry.h"

#include <algorithm>
#include <list>
#include <new>

#include "ZarvelErrors.h"

namespace {

struct RegistryEntry {
    uint32_t key;
    void* value;
};

// Newest first. The list starts empty and lives as long as the process.
std::list<RegistryEntry>& Entries()
{
    static std::list<RegistryEntry> entries;
    return entries;
}

}  // namespace

void InterPluginRegistry::Register(uint32_t key, void* value)
{
    try {
        Entries().push_front({key, value});
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
    }
}

Boolean InterPluginRegistry::Lookup(uint32_t key, void** value)
{
    // Cleared before the search, so a miss leaves null. A caller that passes no pointer only
    // learns whether the key exists.
    if (value)
        *value = nullptr;
    const auto& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [key](const RegistryEntry& e) { return e.key == key; });
    if (it == entries.end())
        return false;
    if (value)
        *value = it->value;
    return true;
}

void InterPluginRegistry::Remove(uint32_t key, void* value)
{
    auto& entries = Entries();
    // Matching the value as well spares other registrations under the same key.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [key, value](const RegistryEntry& e) { return e.key == key && e.value == value; });
    if (it != entries.end())
        entries.erase(it);
}

const TkLibICCProcs& InterPluginRegistry::Procs()
{
    static const TkLibICCProcs procs = {Register, Lookup, Remove};
    return procs;
}
