#pragma once

#include <cstdint>
#include <string_view>

#include "ZarvelExport.h"

// The process-wide table through which an address read from a descriptor
// becomes an object: only objects entered here under their kind are ever
// dereferenced. It lives in this shared library so that the filter and the
// automation plug-in, which pass objects to each other by address, see one
// table.
class ZARVEL_EXPORT ZarvelLiveObjects {
public:
    // Enters a live object under its kind; entering it twice is harmless.
    static void Add(std::string_view kind, const void* object);
    // Forgets it; an unknown object is ignored.
    static void Remove(std::string_view kind, const void* object);
    static bool Contains(std::string_view kind, const void* object);
    // The object at this address: 0 with out null for address 0 (absent);
    // 0 with the object when it is live under that kind; otherwise "PARM",
    // logged, with out null.
    [[nodiscard]] static int Resolve(std::string_view kind, uint64_t address, void*& out);
};
