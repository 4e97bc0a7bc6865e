#pragma once

#include <compare>
#include <string_view>

#include "ZarvelExport.h"

// A product version as three numbers, compared number by number, so that
// 3.10 is newer than 3.9. Folding the numbers into one (100 a + 10 b + c)
// would order 3.10 before 3.9.
struct ZARVEL_EXPORT ZVTVersion {
    long major = 0;
    long minor = 0;
    long patch = 0;

    // "a.b.c" as in CFBundleVersion: the first three "."-separated numbers,
    // missing ones 0, a fourth ignored (3.2.1.7 is 3.2.1). A component that
    // does not start with a digit reads as 0.
    static ZVTVersion FromDotted(std::string_view text);
    // The number a feed's guid carries after its key: dotted text as above,
    // or a plain number on the three-digit scale of older feeds (312 is
    // 3.1.2). Text without a leading digit is 0.0.0, never newer.
    static ZVTVersion FromFeed(std::string_view text);

    bool isZero() const { return major == 0 && minor == 0 && patch == 0; }
    auto operator<=>(const ZVTVersion&) const = default;
};
