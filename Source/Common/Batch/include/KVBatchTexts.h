#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ZarvelBundleTable.h"

class BatchLog;

// The texts of the batch run's panels: formats in the product's strings
// table "KVLocalizable" (in the automation plug-in's bundle too), filled in
// with the values. Nothing when the
// table lacks the key: the panel then keeps its interface file's text.
class KVBatchTexts {
public:
    using Lookup = ZarvelTextLookup;

    static constexpr const char* kTable = "KVLocalizable";
    static constexpr const char* kProgressStatusKey = "(STR_BATCH_PROGRESS_STATUS)";
    static constexpr const char* kProgressFileKey = "(STR_BATCH_PROGRESS_FILE)";
    static constexpr const char* kNamingConflictKey = "(STR_BATCH_NAMING_CONFLICT)";
    static constexpr const char* kSummaryKey = "(STR_BATCH_SUMMARY)";
    static constexpr const char* kSettingsErrorKey = "(STR_BATCH_SETTINGS_ERROR_%d)";

    // The table of the bundle that holds the automation plug-in (the one
    // this code is loaded from, else the loaded bundle of its identifier).
    static Lookup OwnBundle();
    // The table of the bundle at a path (tests read the built bundle).
    static Lookup BundleAt(const std::string& bundlePath);

    explicit KVBatchTexts(Lookup lookup = OwnBundle()) : m_lookup(std::move(lookup)) {}

    // "Processing file 3 of 10": the file in hand (from 1) of all.
    std::optional<std::string> ProgressStatus(int current, int total) const;
    std::optional<std::string> ProgressFile(const std::string& name) const;
    std::optional<std::string> NamingConflict(const std::string& path) const;
    // Why the run ended when it did not finish (the log's status text and
    // the reason it names), then the totals.
    std::optional<std::string> Summary(const BatchLog& log) const;
    std::optional<std::string> SettingsError(int code) const;

private:
    std::optional<std::string> Filled(const std::string& key, const std::vector<std::string>& arguments) const;

    Lookup m_lookup;
};
