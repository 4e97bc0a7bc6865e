#pragma once

#include "ZarvelPluginInterface.h"

// The inter-plug-in registry this host offers as "Zarvel ICC Suite
// Mach-O": untyped values under four-character keys, newest first. It owns
// its entries, never the values.
class InterPluginRegistry {
public:
    static const TkLibICCProcs& Procs();

    // Adds (key, value) in front; an entry that cannot be allocated is
    // logged and nothing is registered.
    static void Register(uint32_t key, void* value);
    // The newest value under the key; false with a null value when none.
    static Boolean Lookup(uint32_t key, void** value);
    // Removes the newest entry whose key and value both match.
    static void Remove(uint32_t key, void* value);
};
