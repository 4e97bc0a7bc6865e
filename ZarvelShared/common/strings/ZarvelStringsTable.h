#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "ZarvelExport.h"

// One localised strings table: the "key" = "value"; pairs of a .strings
// file in UTF-8. Comments /* ... */ and // ... are skipped; inside quotes the
// escapes \" \\ \n \t and \Uxxxx are understood (a \U pair of surrogates
// makes one character, a lone one becomes U+FFFD). A later entry for the
// same key replaces an earlier one.
//
// The parser never fails a whole table: what it cannot read (an unknown
// escape, a missing "=" or ";", an unterminated string or comment) is
// logged with its line number and skipped up to the next ";", and the
// entries around it are kept.
class ZARVEL_EXPORT ZarvelStringsTable {
public:
    // Larger files are refused whole.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

    // sourceName names the text in log lines (usually its path).
    static ZarvelStringsTable Parse(const std::string& text, const std::string& sourceName);

    // Reads and parses a file; a missing, unreadable or oversized file gives
    // an empty table and a log line (for a missing file only when
    // reportMissing is set: tables of other languages are often absent).
    static ZarvelStringsTable Load(const std::string& path, bool reportMissing);

    std::optional<std::string> Find(const std::string& key) const;
    size_t Size() const { return m_entries.size(); }

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};
