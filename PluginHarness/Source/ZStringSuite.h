#pragma once

#include <cstdint>
#include <string>

#include "ZarvelPluginInterface.h"

// A counted text of the ZString suite, UTF-8.
struct ASZStringRecord {
    uint64_t refCount = 1;
    std::string text;
};

// The "AS ZString Suite" of the host.
class ZStringSuite {
public:
    static const ASZStringSuite& Procs();

    // A new ZString (count 1) of the text, or none when memory runs out.
    static ASZString Make(const std::string& text);

    // UTF-16 code units of UTF-8 text; false for text that does not decode
    // (bad sequences, overlong forms, surrogates, values past U+10FFFF).
    [[nodiscard]] static bool DecodeUTF8(const std::string& text, std::u16string& out);
};
