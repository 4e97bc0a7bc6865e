/*
 * Turns strings-table entries and a bundle version into the inputs of the update check. The
 * caller's bundle gives the product's identity and version, the toolbox's bundle the interval,
 * feed address and messages, and both go through one lookup that treats a missing bundle like a
 * missing key. Absent texts become empty strings, while minimumVersion is then left unassigned.
 */
#include "ZVTBundleStrings.h"

#include <cstdlib>

std::optional<std::string> ZVTLookupKey(const std::optional<ZarvelBundle>& bundle, const std::string& table,
                                        const std::string& key)
{
    if (!bundle)
        return std::nullopt;
    auto value = bundle->LocalizedString(key, table);
    if (!value || value->empty() || *value == key)
        return std::nullopt;
    return value;
}

std::optional<ZarvelBundle> ZVTToolboxBundle()
{
    // A static lies in the library's own data, so its address identifies the loaded library; a
    // stack address would not.
    static const int anchor = 0;
    auto own = ZarvelBundle::ContainingAddress(&anchor);
    if (own && own->Identifier() == kToolboxBundleIdentifier)
        return own;
    return ZarvelBundle::WithIdentifier(kToolboxBundleIdentifier);
}

ZVTUpdateInputs ZVTUpdateInputsFromBundles(const std::optional<ZarvelBundle>& caller, const std::string& callerTable,
                                           const std::optional<ZarvelBundle>& toolbox)
{
    ZVTUpdateInputs inputs;
    // Text without a leading number still sets the version, to 0, because strtol answers 0 for it.
    if (const auto minimum = ZVTLookupKey(caller, callerTable, "kMinimumProductVersionKey"))
        inputs.minimumVersion = static_cast<int>(std::strtol(minimum->c_str(), nullptr, 10));
    inputs.productCode = ZVTLookupKey(caller, callerTable, "kAutoUpdateProductCodeKey")
                             .value_or(ZVTLookupKey(caller, callerTable, "kProductCodeKey").value_or(""));
    if (caller)
        inputs.bundleVersion = caller->InfoValue(ZarvelBundle::kVersionKey);
    inputs.intervalText = ZVTLookupKey(toolbox, kToolboxStringsTable, "kAutoUpdateIntervalKey").value_or("");
    inputs.feedAddress = ZVTLookupKey(toolbox, kToolboxStringsTable, kAutoUpdateURLKey).value_or("");
    inputs.couldNotConnectMessage =
        ZVTLookupKey(toolbox, kToolboxStringsTable, "kAutoUpdateCouldNotConnectKey").value_or("");
    inputs.noUpdateMessage = ZVTLookupKey(toolbox, kToolboxStringsTable, "kAutoUpdateNoUpdateAvailableKey").value_or("");
    inputs.cannotCheckMessage = ZVTLookupKey(toolbox, kToolboxStringsTable, "kAutoUpdateCannotCheckKey").value_or("");
    return inputs;
}
