/*
 * Decides whether an update check is due, asks the feed and tells the presenter the result.
 * RunUpdateCheck reads the last check time from the preferences, stores the new one, and calls the
 * query, clock and preference domain through its environment, so they can be replaced. The
 * standard query builds a key and address, downloads the body and has the feed parser compare
 * versions. One stored number carries two facts: a time when it is zero or more, and automatic
 * checks being off when it is negative.
 */
#include "ZVTUpdateCheck.h"

#include <cstdio>
#include <cstdlib>

#include "KVIdentifiers.h"
#include "ZarvelPreferences.h"

namespace {

constexpr std::time_t kReferenceDate = 978307200;  // 2001-01-01 00:00:00 UTC

// Reads and writes the last-check time of one product line.
class LastCheck {
public:
    LastCheck(const std::string& domain, std::string key) : m_prefs(domain), m_key(std::move(key)) {}

    int64_t read() const
    {
        int value = 0;
        // A value that cannot be read counts as 0, the reference date, so a product without a
        // stored time is treated as last checked in 2001.
        return m_prefs.getInt(m_key, value) == 0 ? value : 0;
    }
    void store(int64_t seconds)
    {
        (void)m_prefs.putInt(m_key, static_cast<int32_t>(seconds));
        (void)m_prefs.synchronize();
    }
    std::optional<std::string> feedOverride() const
    {
        std::string address;
        // An empty preference is no override, and the caller falls back to the address from its
        // inputs.
        if (m_prefs.getString(kAutoUpdateURLKey, address) != 0 || address.empty())
            return std::nullopt;
        return address;
    }

private:
    ZarvelPreferences m_prefs;
    std::string m_key;
};

} // namespace

int64_t ZVTReferenceSeconds(std::time_t posixTime)
{
    // Counting from 2001 makes 978393600 into 86400, and keeps present times within the 32 bits
    // that store() writes.
    return static_cast<int64_t>(posixTime) - kReferenceDate;
}

long ZVTUpdateInterval(const std::string& text)
{
    // Empty or non-numeric text parses as 0 and so gets the default, as do negative numbers.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value < 1 ? kDefaultUpdateInterval : value;
}

std::optional<std::string> ZVTUpdatePreferenceKey(const std::string& productCode, int minimumVersion)
{
    // The range keeps the suffix at exactly four digits, within the buffer: "AB" and 7 give
    // "AB0007". Each minimum version thus has its own stored time.
    if (productCode.empty() || minimumVersion < 0 || minimumVersion > 9999)
        return std::nullopt;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", minimumVersion);
    return productCode + digits;
}

ZVTFeedAnswer QueryUpdate(const std::string& feedAddress, const std::string& productCode, int minimumVersion,
                          const ZVTVersion& current, const ZVTHttpLimits& limits, ZVTUpdateItem& item)
{
    // The same key goes into the address and into the parser, so the answer is matched against
    // exactly what was asked.
    const auto key = UpdateQueryKey(productCode, minimumVersion);
    const auto address = key ? UpdateQueryAddress(feedAddress, *key) : std::nullopt;
    if (!address)
        return ZVTFeedAnswer::kNotRead;
    std::string body;
    if (DownloadURL(*address, limits, body) != 0)
        return ZVTFeedAnswer::kNotRead;
    return ParseUpdateFeed(body, *key, current, item);
}

ZVTFeedQuery NetworkFeedQuery(const ZVTHttpLimits& limits)
{
    // The limits are captured by value, because the query may be called after the argument is
    // gone.
    return [limits](const std::string& feed, const std::string& code, int minimum, const ZVTVersion& current,
                    ZVTUpdateItem& item) { return QueryUpdate(feed, code, minimum, current, limits, item); };
}

ZVTUpdateEnvironment ZVTUpdateEnvironment::Standard()
{
    return {NetworkFeedQuery(ZVTHttpLimits{}), KVIdentifiers::kToolboxDomain,
            [] { return ZVTReferenceSeconds(std::time(nullptr)); }};
}

ZVTUpdateOutcome RunUpdateCheck(const ZVTUpdateInputs& inputs, bool userInitiated, ZVTUpdatePresenter& presenter,
                                const ZVTUpdateEnvironment& environment)
{
    bool automaticChecks = true;
    bool shown = false;
    bool couldNotConnect = false;
    // Until the feed answers, a user's check has found out nothing.
    ZVTUpdateOutcome outcome = userInitiated ? ZVTUpdateOutcome::kCouldNotCheck : ZVTUpdateOutcome::kNotDue;
    std::optional<LastCheck> lastCheck;

    const ZVTVersion current = ZVTVersion::FromDotted(inputs.bundleVersion.value_or(""));
    const auto key = inputs.minimumVersion ? ZVTUpdatePreferenceKey(inputs.productCode, *inputs.minimumVersion)
                                           : std::nullopt;
    // Without a key there is nowhere to keep the time, and without a version nothing to compare,
    // so the feed is not asked. A user still gets the cannot-check message below.
    if (key && !current.isZero()) {
        lastCheck.emplace(environment.preferenceDomain, *key);
        const int64_t last = lastCheck->read();
        automaticChecks = last >= 0;
        const int64_t now = environment.now();
        // With a last check at 1000 and an interval of 86400, the next is due from 87400 on. A
        // user's check skips this test and also runs when automatic checks are off.
        const bool due = automaticChecks && now >= last + ZVTUpdateInterval(inputs.intervalText);
        if (userInitiated || due) {
            // Stored before the feed is asked, so a failing feed is not
            // asked again before the next interval.
            lastCheck->store(now);
            ZVTUpdateItem item;
            const std::string feed = lastCheck->feedOverride().value_or(inputs.feedAddress);
            switch (environment.query(feed, inputs.productCode, *inputs.minimumVersion, current, item)) {
            case ZVTFeedAnswer::kNotRead:
                couldNotConnect = true;
                outcome = ZVTUpdateOutcome::kCouldNotCheck;
                break;
            case ZVTFeedAnswer::kNoNewer:
                outcome = ZVTUpdateOutcome::kUpToDate;
                break;
            case ZVTFeedAnswer::kNewer:
                shown = true;
                outcome = ZVTUpdateOutcome::kUpdateOffered;
                if (presenter.showUpdate(item, automaticChecks) == ZVTUpdatePresenter::kDownload) {
                    outcome = ZVTUpdateOutcome::kUpdateTaken;
                    presenter.download(item);
                }
                break;
            }
        }
    }

    // Automatic checks stay silent unless there is an update. couldNotConnect separates a feed
    // that failed from a check that was never made, since both end as kCouldNotCheck.
    if (userInitiated && !shown) {
        const std::string& message = outcome == ZVTUpdateOutcome::kUpToDate ? inputs.noUpdateMessage
                                     : couldNotConnect                      ? inputs.couldNotConnectMessage
                                                                            : inputs.cannotCheckMessage;
        presenter.showNoUpdate(message, automaticChecks);
    }
    // A user's check has stored the current time over the negative marker, so the marker must be
    // written again, last, or automatic checks would come back on.
    if (lastCheck && !automaticChecks)
        lastCheck->store(kNoAutomaticChecks);
    return outcome;
}
