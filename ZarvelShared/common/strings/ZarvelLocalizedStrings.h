#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ZarvelExport.h"

// Localised look-ups in a bundle's resources folder:
// <Resources>/<language>.lproj/<Table>.strings. Each table file is read once
// per process and kept; a missing table answers nothing for every key.
class ZARVEL_EXPORT ZarvelLocalizedStrings {
public:
    static constexpr const char* kDevelopmentLanguage = "en";
    static constexpr const char* kDefaultTable = "Localizable";

    // The user's languages from LANGUAGE, LC_ALL, LC_MESSAGES and LANG
    // ("de_DE.UTF-8" gives de_DE, then de), most preferred first, always
    // ending with the development language. C and POSIX name no language.
    static std::vector<std::string> PreferredLanguages();

    // The value of key in the first preferred language whose table holds
    // it; nothing when no table has it. An empty table name means the
    // default table.
    static std::optional<std::string> Lookup(const std::string& resourcesPath, const std::string& table,
                                             const std::string& key);
};
