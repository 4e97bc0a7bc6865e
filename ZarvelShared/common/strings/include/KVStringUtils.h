#pragma once

#include <string>

#include "ZarvelExport.h"

// The product's own localised texts: the table "KVLocalizable" of the filter
// plug-in's bundle.
class ZARVEL_EXPORT KVStringUtils {
public:
    static constexpr const char* kTable = "KVLocalizable";

    // The key's text from the product's table, the key itself when the
    // table lacks it, or "<key>" when the answer is empty (an empty entry,
    // or the filter's bundle is not loaded). Cached per key text for the
    // life of the process; a null key gives empty text.
    static std::string GetUTF8(const char* key);
};
