#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ZarvelBundle.h"

// One strings table of a bundle as a look-up: the value of the key, or
// nothing when the table (or the bundle) lacks it, so that the caller can
// keep its own text (an interface file's) instead.
using ZarvelTextLookup = std::function<std::optional<std::string>(const std::string& key)>;

inline ZarvelTextLookup ZarvelBundleTable(std::optional<ZarvelBundle> bundle, std::string table)
{
    return
        [bundle = std::move(bundle), table = std::move(table)](const std::string& key) -> std::optional<std::string> {
            if (!bundle)
                return std::nullopt;
            return bundle->LocalizedString(key, table);
        };
}
