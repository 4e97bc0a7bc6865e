#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "ZVTHttp.h"
#include "ZVTUpdateFeed.h"
#include "ZarvelExport.h"

// The update check every product of the maker runs: at launch (scheduled,
// at most once per interval) and from its menu (user-initiated, which
// always asks the feed and always reports). The product's inputs come from
// its own strings (ZVTUpdateInputs); the last-check time lives per product
// line in the toolbox's preference domain; the user sees the outcome
// through a ZVTUpdatePresenter.

// Preference and strings keys.
inline constexpr const char* kAutoUpdateURLKey = "kAutoUpdateURLKey";
inline constexpr int32_t kNoAutomaticChecks = -1;
inline constexpr long kDefaultUpdateInterval = 604800;  // seven days

struct ZARVEL_EXPORT ZVTUpdateInputs {
    std::optional<int> minimumVersion;      // names the product line
    std::string productCode;                // empty: missing
    std::optional<std::string> bundleVersion;
    std::string intervalText;               // seconds between scheduled checks
    std::string feedAddress;
    std::string couldNotConnectMessage;
    std::string noUpdateMessage;
    // A check the user asked for that cannot be made (the product does not
    // say its version or product line): never reported as "up to date".
    std::string cannotCheckMessage;
};

// How the user takes part. The dialogs change automaticChecks to the state
// of their check box.
class ZARVEL_EXPORT ZVTUpdatePresenter {
public:
    virtual ~ZVTUpdatePresenter() = default;
    static constexpr int kDownload = 1;
    static constexpr int kSkip = 0;
    // kDownload or kSkip.
    virtual int showUpdate(const ZVTUpdateItem& item, bool& automaticChecks) = 0;
    virtual void showNoUpdate(const std::string& message, bool& automaticChecks) = 0;
    // After kDownload.
    virtual void download(const ZVTUpdateItem& item) = 0;
};

// Asks the feed for the product line: the answer, with item filled for
// kNewer. An address, code or minimum that does not fit the query's
// limits is kNotRead.
using ZVTFeedQuery = std::function<ZVTFeedAnswer(const std::string& feedAddress, const std::string& productCode,
                                                 int minimumVersion, const ZVTVersion& current, ZVTUpdateItem& item)>;

// QueryUpdate over the network with these limits.
ZARVEL_EXPORT ZVTFeedQuery NetworkFeedQuery(const ZVTHttpLimits& limits);
ZARVEL_EXPORT ZVTFeedAnswer QueryUpdate(const std::string& feedAddress, const std::string& productCode,
                                        int minimumVersion, const ZVTVersion& current, const ZVTHttpLimits& limits,
                                        ZVTUpdateItem& item);

struct ZARVEL_EXPORT ZVTUpdateEnvironment {
    ZVTFeedQuery query;
    std::string preferenceDomain;
    // Whole seconds since the reference date (1 January 2001, UTC).
    std::function<int64_t()> now;

    // The network query with the standard waits, the toolbox's domain and
    // the system clock.
    static ZVTUpdateEnvironment Standard();
};

enum class ZVTUpdateOutcome : int {
    kNotDue,          // a scheduled check that was not due, or had no inputs
    kCouldNotCheck,   // the feed could not be read, or a user's check had no inputs
    kUpToDate,        // read; nothing newer
    kUpdateOffered,   // the user saw the newer build and skipped it
    kUpdateTaken,     // the user chose Download
};

// Seconds since the reference date for a POSIX time.
ZARVEL_EXPORT int64_t ZVTReferenceSeconds(std::time_t posixTime);
// The interval in seconds: the text's integer; below 1 (or no number) one week.
ZARVEL_EXPORT long ZVTUpdateInterval(const std::string& text);
// code + the minimum version in four digits (ABC and 300 give ABC0300).
ZARVEL_EXPORT std::optional<std::string> ZVTUpdatePreferenceKey(const std::string& productCode, int minimumVersion);

ZARVEL_EXPORT ZVTUpdateOutcome RunUpdateCheck(const ZVTUpdateInputs& inputs, bool userInitiated,
                                              ZVTUpdatePresenter& presenter, const ZVTUpdateEnvironment& environment);
