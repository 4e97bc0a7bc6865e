/*
 * Turns the environment's language settings into an ordered list of languages and tries one table
 * file per language until a key is found. The list is rebuilt on each Lookup, so a changed
 * environment counts at once, while parsed tables stay in a cache shared behind a mutex, so a file
 * changed on disk is not read again.
 */
#include "ZarvelLocalizedStrings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "ZarvelStringsTable.h"

namespace {

// Table files by path, parsed once and kept for the life of the process.
class TableCache {
public:
    std::shared_ptr<const ZarvelStringsTable> Get(const std::string& path, bool reportMissing)
    {
        // Held during the load as well, so threads asking for the same path at once parse it a
        // single time.
        std::lock_guard lock(m_mutex);
        auto& slot = m_tables[path];
        // The result for a missing file is kept too, so reportMissing matters only on the first
        // request for a path.
        if (!slot)
            slot = std::make_shared<const ZarvelStringsTable>(ZarvelStringsTable::Load(path, reportMissing));
        return slot;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const ZarvelStringsTable>> m_tables;
};

TableCache& Tables()
{
    static TableCache cache;
    return cache;
}

void AddLanguage(std::vector<std::string>& languages, const std::string& name)
{
    if (!name.empty() && std::find(languages.begin(), languages.end(), name) == languages.end())
        languages.push_back(name);
}

// "de_DE.UTF-8@euro" adds de_DE and de.
void AddLocale(std::vector<std::string>& languages, std::string locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.find('/') != std::string::npos)
        return;
    AddLanguage(languages, locale);
    // Without an underscore this is the same name again, which AddLanguage drops as a duplicate.
    AddLanguage(languages, locale.substr(0, locale.find('_')));
}

} // namespace

std::vector<std::string> ZarvelLocalizedStrings::PreferredLanguages()
{
    std::vector<std::string> languages;
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    // As with gettext, LANGUAGE counts only under a real locale.
    const char* list = std::getenv("LANGUAGE");
    if (list != nullptr && !locale.empty() && locale != "C" && locale != "POSIX") {
        const std::string names = list;
        for (size_t start = 0; start <= names.size();) {
            // No colon follows the last name, so the string's size stands in; start then moves
            // past the size and ends the loop.
            const size_t colon = std::min(names.find(':', start), names.size());
            AddLocale(languages, names.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // The locale ranks after the LANGUAGE names: "fr:de" with only LANG set, to "de_AT.UTF-8",
    // gives fr, de, de_AT, en.
    AddLocale(languages, locale);
    AddLanguage(languages, kDevelopmentLanguage);
    return languages;
}

std::optional<std::string> ZarvelLocalizedStrings::Lookup(const std::string& resourcesPath, const std::string& table,
                                                          const std::string& key)
{
    if (resourcesPath.empty())
        return std::nullopt;
    const std::string tableName = table.empty() ? kDefaultTable : table;
    // A table name never leaves the resources folder.
    if (tableName.find('/') != std::string::npos || tableName[0] == '.')
        return std::nullopt;
    for (const std::string& language : PreferredLanguages()) {
        const std::string path = resourcesPath + "/" + language + ".lproj/" + tableName + ".strings";
        // Every table ships in the development language; only its absence
        // is worth a log line.
        const bool reportMissing = language == kDevelopmentLanguage;
        if (auto value = Tables().Get(path, reportMissing)->Find(key))
            return value;
    }
    return std::nullopt;
}
