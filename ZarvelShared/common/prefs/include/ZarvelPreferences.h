#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ZarvelExport.h"
#include "ZarvelPlist.h"

// The preferences of one domain of the current user, built on the stack
// around one read or one group of writes:
//
//     ZarvelPreferences prefs(domain);        // reads the domain
//     prefs.putInt("Apply to", 1);            // pending, seen by prefs' reads
//     prefs.synchronize();                    // writes, then reloads
//
// The domain is the property-list file ZarvelPreferenceFile describes. A
// synchronisation takes the writers' lock, reads the file again and puts
// only this object's changes over it, so two processes that store
// different keys both keep theirs. A damaged file reads as an empty domain
// and is kept beside as <domain>.plist.corrupt before it is first written over.
//
// Every operation returns 0 or an event code and never throws:
//   1008 the domain could not be synchronised (logged),
//   1009 the key is missing or holds a value of another kind (not logged),
//   1010 a read failed (logged), 1011 a put failed (logged).
// Readers set their default first and keep it whenever the result is not 0.
// Keys and strings are UTF-8 text.
class ZARVEL_EXPORT ZarvelPreferences {
public:
    // Reads the domain once; a failure is logged as 1008 and the object
    // stays usable (its reads see only its own puts).
    explicit ZarvelPreferences(std::string_view domain, std::string_view secondName = {});
    // Changes not yet synchronised are synchronised here rather than lost.
    virtual ~ZarvelPreferences();
    ZarvelPreferences(const ZarvelPreferences&) = delete;
    ZarvelPreferences& operator=(const ZarvelPreferences&) = delete;

    // Writes this object's pending changes, then reloads the domain. 0, or
    // 1008 logged; pending changes that could not be written stay pending.
    int synchronize();

    int putString(std::string_view key, std::string_view value);
    int putBool(std::string_view key, bool value);
    int putInt(std::string_view key, int32_t value);
    int putFloat(std::string_view key, float value);
    int putDouble(std::string_view key, double value);
    // The value is copied and stays the caller's.
    int putPropertyList(std::string_view key, ZarvelPlistView value);
    int putDictionary(std::string_view key, ZarvelPlistView value);

    // 1009 leaves out as it was.
    [[nodiscard]] int getString(std::string_view key, std::string& out) const;
    // out receives a copy of the stored value, or holds nothing on 1009.
    [[nodiscard]] int getPropertyList(std::string_view key, ZarvelPlist& out) const;
    [[nodiscard]] int getDictionary(std::string_view key, ZarvelPlist& out) const;
    // out always receives a value: false or 0 unless the result is 0.
    // Besides booleans, getBool converts integers (not 0) and the texts
    // "true", "yes", "false", "no" and decimal integers; getInt converts
    // booleans (0, 1) and decimal integer texts within 32 bits. A real
    // number is never read as a flag or an integer.
    [[nodiscard]] int getBool(std::string_view key, bool& out) const;
    [[nodiscard]] int getInt(std::string_view key, int& out) const;
    // Reals and integers; anything else is 1009 with out untouched.
    [[nodiscard]] int getFloat(std::string_view key, float& out) const;
    [[nodiscard]] int getDouble(std::string_view key, double& out) const;

    const std::string& domain() const { return m_domain; }
    // The domain's file; empty when the domain cannot name one.
    const std::string& filePath() const { return m_filePath; }

private:
    int put(std::string_view key, ZarvelPlist&& value);
    [[nodiscard]] int lookup(std::string_view key, ZarvelPlistView& value) const;
    // Looks the key up and converts its value: 0, 1009 when missing or not
    // convertible, 1010 logged when the read fails.
    [[nodiscard]] int read(std::string_view key, const std::function<bool(ZarvelPlistView)>& convert) const;

    std::string m_domain;
    std::string m_secondName;  // kept for callers that name themselves; nothing reads it
    std::string m_filePath;
    ZarvelPlist m_values;   // the domain as last read, with this object's puts over it
    ZarvelPlist m_pending;  // this object's puts not yet written
};
