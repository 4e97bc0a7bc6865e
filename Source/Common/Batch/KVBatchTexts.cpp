/*
 * Turns batch events into user-facing messages by looking a key up through m_lookup and filling
 * the format found with string arguments. The lookup reads one bundle's string table, and Filled
 * is the path the public texts share, so a missing lookup or key gives nullopt instead of a text.
 */
#include "KVBatchTexts.h"

#include <vector>

#include "BatchLog.h"
#include "KVIdentifiers.h"
#include "ZarvelBundle.h"
#include "ZarvelStringUtils.h"

KVBatchTexts::Lookup KVBatchTexts::OwnBundle()
{
    // This function's own address finds the bundle holding this code; if there is none, or its
    // identifier differs, the product's identifier is searched for instead.
    std::optional<ZarvelBundle> bundle = ZarvelBundle::ContainingAddress(reinterpret_cast<const void*>(&OwnBundle));
    if (!bundle || bundle->Identifier() != KVIdentifiers::kProductDomain)
        bundle = ZarvelBundle::WithIdentifier(KVIdentifiers::kProductDomain);
    return ZarvelBundleTable(std::move(bundle), kTable);
}

KVBatchTexts::Lookup KVBatchTexts::BundleAt(const std::string& bundlePath)
{
    return ZarvelBundleTable(ZarvelBundle::FromPath(bundlePath), kTable);
}

std::optional<std::string> KVBatchTexts::Filled(const std::string& key, const std::vector<std::string>& arguments) const
{
    const std::optional<std::string> format = m_lookup ? m_lookup(key) : std::nullopt;
    if (!format)
        return std::nullopt;
    return ZarvelStringUtils::FillFormat(*format, arguments);
}

std::optional<std::string> KVBatchTexts::ProgressStatus(int current, int total) const
{
    return Filled(kProgressStatusKey, {std::to_string(current), std::to_string(total)});
}

std::optional<std::string> KVBatchTexts::ProgressFile(const std::string& name) const
{
    return Filled(kProgressFileKey, {name});
}

std::optional<std::string> KVBatchTexts::NamingConflict(const std::string& path) const
{
    return Filled(kNamingConflictKey, {path});
}

std::optional<std::string> KVBatchTexts::Summary(const BatchLog& log) const
{
    const std::optional<std::string> totals =
        Filled(kSummaryKey,
               {std::to_string(log.GetTotal()), std::to_string(log.GetCount()), std::to_string(log.GetSuccess())});
    if (log.status == BatchLog::kFinished)
        return totals;
    // An unfinished run has a text even without the totals: status, then the reason if there is
    // one, then the totals, each on its own line.
    std::string why = BatchLog::StatusText(log.status);
    if (!log.reason.empty())
        why += "\n" + log.reason;
    return totals ? why + "\n" + *totals : why;
}

std::optional<std::string> KVBatchTexts::SettingsError(int code) const
{
    // The code goes into the key, not the text: code 7 replaces %d in the key, so each code has
    // its own table entry.
    return Filled(ZarvelStringUtils::FindAndReplace(kSettingsErrorKey, "%d", std::to_string(code)), {});
}
