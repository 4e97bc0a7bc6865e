#pragma once

#include <optional>
#include <string>

#include "ZVTUpdateCheck.h"
#include "ZarvelBundle.h"
#include "ZarvelExport.h"

// The texts a product hands the toolbox through its strings tables, and
// the toolbox's own "Localizable" table.
inline constexpr const char* kToolboxBundleIdentifier = "com.zarvelsoftware.zarvelToolbox";
inline constexpr const char* kToolboxStringsTable = "Localizable";

// A key counts only when the table answers something other than empty
// text or the key itself.
ZARVEL_EXPORT std::optional<std::string> ZVTLookupKey(const std::optional<ZarvelBundle>& bundle,
                                                      const std::string& table, const std::string& key);

// The toolbox's own bundle: the one libzarvelToolbox.so lies in, else the
// loaded bundle with its identifier.
ZARVEL_EXPORT std::optional<ZarvelBundle> ZVTToolboxBundle();

// The update check's inputs from the caller's bundle and table and the
// toolbox's bundle.
ZARVEL_EXPORT ZVTUpdateInputs ZVTUpdateInputsFromBundles(const std::optional<ZarvelBundle>& caller,
                                                         const std::string& callerTable,
                                                         const std::optional<ZarvelBundle>& toolbox);
