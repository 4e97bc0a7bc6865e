/*
 * Answers typed reads of one preference domain from memory and gathers changes until they are
 * written. put records a value both in m_values, so that reads see it at once, and in m_pending,
 * which holds what the file does not have yet. synchronize loads the file when nothing is pending;
 * otherwise it stores the pending keys and takes the merged result as m_values. The getters go
 * through read, which looks the key up and hands the value to a converter. Results are 0 for
 * success, else an event code, and Guarded turns exceptions into such codes.
 */
#include "ZarvelPreferences.h"

#include <strings.h>

#include <charconv>
#include <exception>
#include <functional>

#include "ZarvelErrors.h"
#include "ZarvelStringUtils.h"
#include "ZarvelPreferenceFile.h"

namespace {

// Runs one operation; an exception that would leave it is logged as code.
template <class Operation>
int Guarded(int code, Operation&& operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        ZARVEL_LOG_EVENT(code);
        return code;
    }
}

// Takes the text only if all of it is one decimal int: "12" gives 12, while "12abc", "+5", " 5",
// an empty text or a value past the range of int fail. out changes only on success.
bool ParseInt(std::string_view text, int& out)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// Tries an integer, then a boolean, then decimal text: true gives 1 and the string "42" gives 42.
// The string "yes" fails here, though BoolFrom accepts it.
bool IntFrom(ZarvelPlistView value, int& out)
{
    int32_t integer = 0;
    bool flag = false;
    std::string text;
    if (value.readInteger(integer) == ZarvelPlistStatus::kOk) {
        out = integer;
        return true;
    }
    if (value.readBool(flag) == ZarvelPlistStatus::kOk) {
        out = flag ? 1 : 0;
        return true;
    }
    return value.readString(text) == ZarvelPlistStatus::kOk && ParseInt(text, out);
}

// Tries a boolean, then an integer, then text. The words true, yes, false and no count in any
// case; other text must be a whole int, so "2" gives true, "0" gives false and "on" fails.
bool BoolFrom(ZarvelPlistView value, bool& out)
{
    int64_t integer = 0;
    std::string text;
    if (value.readBool(out) == ZarvelPlistStatus::kOk)
        return true;
    if (value.readInt64(integer) == ZarvelPlistStatus::kOk) {
        out = integer != 0;
        return true;
    }
    if (value.readString(text) != ZarvelPlistStatus::kOk)
        return false;
    if (strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "yes") == 0) {
        out = true;
        return true;
    }
    if (strcasecmp(text.c_str(), "false") == 0 || strcasecmp(text.c_str(), "no") == 0) {
        out = false;
        return true;
    }
    int number = 0;
    if (!ParseInt(text, number))
        return false;
    out = number != 0;
    return true;
}

} // namespace

ZarvelPreferences::ZarvelPreferences(std::string_view domain, std::string_view secondName)
{
    Guarded(kZarvelPrefsNotSynchronised, [&] {
        m_domain = domain;
        m_secondName = secondName;
        m_filePath = ZarvelPreferenceFile::PathOf(domain);
        // Both must be dictionaries before synchronize runs, as it counts the pending keys and put
        // sets keys in both.
        m_values = ZarvelPlist::Dictionary();
        m_pending = ZarvelPlist::Dictionary();
        // An unusable domain still goes on to synchronize, which fails for want of a path. The
        // constructor drops the code, so a failed first load shows only in the log.
        if (m_filePath.empty())
            ZarvelErrors::LogEntry("ZarvelPreferences::ZarvelPreferences> \"%.200s\" cannot name a preference file\n",
                                   m_domain.c_str());
        return synchronize();
    });
}

// With nothing pending the file is not touched, as synchronize would only read it again.
ZarvelPreferences::~ZarvelPreferences()
{
    // A failure is logged by synchronize; there is no one left to tell.
    if (m_pending.count() > 0)
        synchronize();
}

int ZarvelPreferences::synchronize()
{
    return Guarded(kZarvelPrefsNotSynchronised, [&] {
        const ZarvelPreferenceFile file(m_filePath);
        // Stays kFailed when there is no path, so the disk is not touched.
        ZarvelPreferenceFile::Result result = ZarvelPreferenceFile::Result::kFailed;
        if (!m_filePath.empty()) {
            // load takes no lock and writes nothing; only pending changes need store.
            if (m_pending.count() == 0)
                result = file.load(m_values);
            else
                result = file.store(m_pending, m_values);
        }
        switch (result) {
        case ZarvelPreferenceFile::Result::kOk:
            // Pending changes are dropped only here, so after a failure they remain for the next
            // synchronize.
            m_pending = ZarvelPlist::Dictionary();
            return 0;
        // Comes only from load, as store answers kOk or kFailed. It counts as success because
        // m_values is then a usable empty dictionary.
        case ZarvelPreferenceFile::Result::kCorrupt:
            // The domain reads as empty until the file is rewritten.
            ZARVEL_LOG_EVENT(kZarvelPrefReadFailed);
            return 0;
        case ZarvelPreferenceFile::Result::kFailed:
            break;
        }
        ZARVEL_LOG_EVENT(kZarvelPrefsNotSynchronised);
        return static_cast<int>(kZarvelPrefsNotSynchronised);
    });
}

int ZarvelPreferences::put(std::string_view key, ZarvelPlist&& value)
{
    return Guarded(kZarvelPrefWriteFailed, [&] {
        // The copy for m_pending must be made before value is moved into m_values.
        if (ZarvelStringUtils::HoldsNul(key) || value.isNull() || m_pending.set(key, ZarvelPlist::Copy(value)) != ZarvelPlistStatus::kOk ||
            m_values.set(key, std::move(value)) != ZarvelPlistStatus::kOk) {
            ZARVEL_LOG_EVENT(kZarvelPrefWriteFailed);
            return static_cast<int>(kZarvelPrefWriteFailed);
        }
        return 0;
    });
}

int ZarvelPreferences::putString(std::string_view key, std::string_view value)
{
    return put(key, ZarvelPlist::String(value));
}

int ZarvelPreferences::putBool(std::string_view key, bool value) { return put(key, ZarvelPlist::Bool(value)); }
int ZarvelPreferences::putInt(std::string_view key, int32_t value) { return put(key, ZarvelPlist::Int32(value)); }
int ZarvelPreferences::putFloat(std::string_view key, float value) { return put(key, ZarvelPlist::Real(value)); }
int ZarvelPreferences::putDouble(std::string_view key, double value) { return put(key, ZarvelPlist::Real(value)); }

int ZarvelPreferences::putPropertyList(std::string_view key, ZarvelPlistView value)
{
    return put(key, ZarvelPlist::Copy(value));
}

int ZarvelPreferences::putDictionary(std::string_view key, ZarvelPlistView value)
{
    // A value that is not a dictionary is passed on as an empty ZarvelPlist, leaving it to the
    // null check in put to log and refuse it.
    return put(key, value.isDictionary() ? ZarvelPlist::Copy(value) : ZarvelPlist());
}

// A missing key is an ordinary answer and is not logged here; a key holding NUL is logged as a
// failed read.
int ZarvelPreferences::lookup(std::string_view key, ZarvelPlistView& value) const
{
    if (ZarvelStringUtils::HoldsNul(key)) {
        ZARVEL_LOG_EVENT(kZarvelPrefReadFailed);
        return kZarvelPrefReadFailed;
    }
    return m_values.find(key, value) == ZarvelPlistStatus::kOk ? 0 : static_cast<int>(kZarvelPrefKeyMissing);
}

int ZarvelPreferences::read(std::string_view key, const std::function<bool(ZarvelPlistView)>& convert) const
{
    return Guarded(kZarvelPrefReadFailed, [&] {
        ZarvelPlistView value;
        if (const int result = lookup(key, value))
            return result;
        // A value that convert refuses is reported like a missing key: getInt on the string "abc"
        // returns kZarvelPrefKeyMissing.
        return convert(value) ? 0 : static_cast<int>(kZarvelPrefKeyMissing);
    });
}

int ZarvelPreferences::getString(std::string_view key, std::string& out) const
{
    return read(key, [&](ZarvelPlistView value) { return value.readString(out) == ZarvelPlistStatus::kOk; });
}

int ZarvelPreferences::getPropertyList(std::string_view key, ZarvelPlist& out) const
{
    // Cleared first, so that on failure the caller does not keep an older list.
    out = ZarvelPlist();
    return read(key, [&](ZarvelPlistView value) {
        out = ZarvelPlist::Copy(value);
        return true;
    });
}

int ZarvelPreferences::getDictionary(std::string_view key, ZarvelPlist& out) const
{
    out = ZarvelPlist();
    return read(key, [&](ZarvelPlistView value) {
        if (value.isDictionary())
            out = ZarvelPlist::Copy(value);
        return value.isDictionary();
    });
}

int ZarvelPreferences::getBool(std::string_view key, bool& out) const
{
    // A missing key leaves false here, so a default the caller put in out beforehand does not
    // survive.
    out = false;
    return read(key, [&](ZarvelPlistView value) { return BoolFrom(value, out); });
}

int ZarvelPreferences::getInt(std::string_view key, int& out) const
{
    out = 0;
    return read(key, [&](ZarvelPlistView value) { return IntFrom(value, out); });
}

int ZarvelPreferences::getDouble(std::string_view key, double& out) const
{
    return read(key, [&](ZarvelPlistView value) { return value.readReal(out) == ZarvelPlistStatus::kOk; });
}

int ZarvelPreferences::getFloat(std::string_view key, float& out) const
{
    double value = 0;
    const int result = getDouble(key, value);
    // Unlike getInt and getBool, a failure leaves out as it was, so a default set by the caller
    // stays.
    if (result == 0)
        out = static_cast<float>(value);
    return result;
}
