#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZarvelExport.h"

class ZarvelBundle;

// The platform's date and time styles, same numbers.
enum ZarvelDateFormatterStyle : int {
    kZarvelDateStyleNone = 0,
    kZarvelDateStyleShort = 1,
    kZarvelDateStyleMedium = 2,
    kZarvelDateStyleLong = 3,
    kZarvelDateStyleFull = 4,
};

// Text helpers: conversion, replacement, XML escaping, dates and localised
// look-ups. All text is UTF-8 in std::string; every result is a new value
// owned by the caller. The look-up caches are keyed by text and locked, so
// any thread may call.
//
// Localised look-ups read <bundle>/Contents/Resources/<language>.lproj/
// <Table>.strings; a key that the table lacks answers the key itself.
class ZARVEL_EXPORT ZarvelStringUtils {
public:
    // True when the text holds a NUL: C interfaces would cut it short there.
    static bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

    // The value of one hexadecimal digit of either case, or -1.
    static constexpr int HexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Clears out, then appends the UTF-8 form of the NUL-terminated 16-bit
    // text (surrogate pairs joined, a lone surrogate becomes U+FFFD). No
    // text leaves out empty.
    static void ToStdString(const char16_t* text, std::string& out);

    // Replaces every occurrence of what, left to right; the search resumes
    // after each inserted replacement, so replacement text is never searched
    // again. An empty what leaves the text as it is.
    static std::string FindAndReplace(std::string text, const std::string& what, const std::string& with);

    // The key looked up in the table of the loaded bundle with that
    // identifier, or the key itself when the table lacks it. Nothing when
    // the key is null or no loaded bundle has the identifier.
    static std::optional<std::string> CopyLocalizedString(const std::string& bundleIdentifier, const std::string& table,
                                                          const char* key);
    // As CopyLocalizedString; empty text where that answers nothing.
    static std::string GetLocalizedStringUTF8(const std::string& bundleIdentifier, const std::string& table,
                                              const char* key);

    // "(" + key + ")" looked up in the default table of the bundle (the
    // main bundle when none), cached per bundle and key for the life of the
    // process; an empty answer is asked for again at the next call. With no
    // bundle at all the answer is the look-up key itself.
    static std::string GetUTF8Ex(const char* key, const ZarvelBundle* bundle = nullptr);

    // The current date and time in the current locale and time zone, in the
    // style for both the date and the time; empty text for style none or a
    // style the formatter does not know.
    static std::string GetFormattedDateString(ZarvelDateFormatterStyle style);
    // The same for a given moment, locale ("en_US") and time zone ("UTC").
    static std::string FormatDateTime(ZarvelDateFormatterStyle style, std::chrono::system_clock::time_point when,
                                      const std::string& locale, const std::string& timeZone);

    // A format from a strings table filled in with texts: each "%d", "%i",
    // "%u", "%ld", "%s" or "%@" takes the next argument, "%n$d" (and the
    // other conversions) the n-th, "%%" is a "%"; a missing argument gives
    // empty text and any other "%" stays as it is. The format is never
    // handed to printf, so a table's text cannot read past the arguments.
    static std::string FillFormat(const std::string& format, const std::vector<std::string>& arguments);

    // "&" -> "&amp;", then "<" -> "&lt;" and ">" -> "&gt;".
    static std::string MakeStringXMLSafe(std::string text);
    // The exact inverse of MakeStringXMLSafe: "&lt;" and "&gt;" first,
    // "&amp;" last, so an escaped "&amp;lt;" comes back as "&lt;".
    static std::string RestoreStringFromXMLSafe(std::string text);

    // The unfinished look-up by resource number: the id in angle brackets.
    static std::string GetUTF8(int id);
};
