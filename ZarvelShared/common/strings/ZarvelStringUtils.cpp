/*
 * Converts, replaces and escapes text, formats dates through ICU and answers localised look-ups
 * from bundles. Both date functions end in FormatWithIcu, and both XML functions are three passes
 * of FindAndReplace whose order matters. GetLocalizedStringUTF8 builds on CopyLocalizedString,
 * while GetUTF8Ex goes to a bundle itself and keeps its answers in a static map behind a mutex.
 */
#include "ZarvelStringUtils.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelUnicode.h"

namespace {

// ICU numbers its styles the other way round (kFull is 0, kShort is 3), so they are matched by
// name and never cast. Style none and unknown numbers give nothing, which FormatWithIcu turns into
// empty text.
std::optional<icu::DateFormat::EStyle> IcuStyle(ZarvelDateFormatterStyle style)
{
    switch (style) {
    case kZarvelDateStyleShort: return icu::DateFormat::kShort;
    case kZarvelDateStyleMedium: return icu::DateFormat::kMedium;
    case kZarvelDateStyleLong: return icu::DateFormat::kLong;
    case kZarvelDateStyleFull: return icu::DateFormat::kFull;
    default: return std::nullopt;
    }
}

// A null zone keeps the formatter's default (the system's) zone.
std::string FormatWithIcu(ZarvelDateFormatterStyle style, std::chrono::system_clock::time_point when,
                          const icu::Locale& locale, std::unique_ptr<icu::TimeZone> zone)
{
    const auto icuStyle = IcuStyle(style);
    if (!icuStyle)
        return {};
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(*icuStyle, *icuStyle, locale));
    if (!formatter) {
        ZarvelErrors::LogEntry("ZarvelStringUtils::GetFormattedDateString> no date formatter for %s\n",
                               locale.getName());
        return {};
    }
    // The formatter takes ownership, so the pointer is released; keeping it here as well would
    // delete the zone twice.
    if (zone)
        formatter->adoptTimeZone(zone.release());
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(millis), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace

void ZarvelStringUtils::ToStdString(const char16_t* text, std::string& out)
{
    out.clear();
    ZarvelUnicode::AppendUTF8(out, text, std::u16string::npos);
}

std::string ZarvelStringUtils::FindAndReplace(std::string text, const std::string& what, const std::string& with)
{
    // An empty string is found at every position, so without this return the loop would never end.
    if (what.empty())
        return text;
    // With "&" replaced by "&amp;" in "a&b", the match is at 1 and the search goes on at 1 + 5 =
    // 6, the "b".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::optional<std::string> ZarvelStringUtils::CopyLocalizedString(const std::string& bundleIdentifier,
                                                                  const std::string& table, const char* key)
{
    if (key == nullptr)
        return std::nullopt;
    const auto bundle = ZarvelBundle::WithIdentifier(bundleIdentifier);
    if (!bundle)
        return std::nullopt;
    return bundle->LocalizedString(key, table).value_or(key);
}

std::string ZarvelStringUtils::GetLocalizedStringUTF8(const std::string& bundleIdentifier, const std::string& table,
                                                      const char* key)
{
    // A null key, a bundle that is not loaded and an empty entry all look the same to the caller
    // here.
    return CopyLocalizedString(bundleIdentifier, table, key).value_or("");
}

std::string ZarvelStringUtils::GetUTF8Ex(const char* key, const ZarvelBundle* bundle)
{
    if (key == nullptr)
        return {};
    // Declared outside the if because bundle points into it until the look-up is done.
    std::optional<ZarvelBundle> mainBundle;
    if (bundle == nullptr) {
        mainBundle = ZarvelBundle::Main();
        bundle = mainBundle ? &*mainBundle : nullptr;
    }
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::string> cache;
    auto cacheKey = std::make_pair(bundle != nullptr ? bundle->Path() : std::string(), std::string(key));
    {
        // The lock covers the map but not the look-up below, so two threads may both look up a new
        // key; the later one stores its answer over the first.
        std::lock_guard lock(mutex);
        const auto found = cache.find(cacheKey);
        if (found != cache.end() && !found->second.empty())
            return found->second;
    }
    // The key "OK" is looked up as "(OK)", and "(OK)" is also what is returned and cached when the
    // table lacks it.
    const std::string lookupKey = "(" + std::string(key) + ")";
    std::string answer = lookupKey;
    if (bundle != nullptr)
        answer = bundle->LocalizedString(lookupKey, "").value_or(lookupKey);
    std::lock_guard lock(mutex);
    // Overwrites, because an empty answer from an earlier call may still be in the map and a plain
    // insert would keep it.
    cache.insert_or_assign(std::move(cacheKey), answer);
    return answer;
}

std::string ZarvelStringUtils::GetFormattedDateString(ZarvelDateFormatterStyle style)
{
    return FormatWithIcu(style, std::chrono::system_clock::now(), icu::Locale::getDefault(), nullptr);
}

std::string ZarvelStringUtils::FormatDateTime(ZarvelDateFormatterStyle style,
                                              std::chrono::system_clock::time_point when, const std::string& locale,
                                              const std::string& timeZone)
{
    // For an ID it does not know ICU gives its unknown zone, which acts as GMT, so a misspelt ID
    // still yields a date.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    return FormatWithIcu(style, when, icu::Locale::createFromName(locale.c_str()), std::move(zone));
}

std::string ZarvelStringUtils::MakeStringXMLSafe(std::string text)
{
    // Were "&" done last, the "&lt;" made from "<" would turn into "&amp;lt;".
    text = FindAndReplace(std::move(text), "&", "&amp;");
    text = FindAndReplace(std::move(text), "<", "&lt;");
    return FindAndReplace(std::move(text), ">", "&gt;");
}

std::string ZarvelStringUtils::RestoreStringFromXMLSafe(std::string text)
{
    text = FindAndReplace(std::move(text), "&lt;", "<");
    text = FindAndReplace(std::move(text), "&gt;", ">");
    return FindAndReplace(std::move(text), "&amp;", "&");
}

std::string ZarvelStringUtils::GetUTF8(int id) { return "<" + std::to_string(id) + ">"; }
