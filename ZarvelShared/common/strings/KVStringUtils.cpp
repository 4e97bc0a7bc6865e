/*
 * Looks up a key's text in one fixed table behind a process-wide cache, so later calls for a key
 * repeat its first answer, the bracketed key included.
 */
#include "KVStringUtils.h"

#include <map>
#include <mutex>

#include "KVIdentifiers.h"
#include "ZarvelStringUtils.h"

std::string KVStringUtils::GetUTF8(const char* key)
{
    if (key == nullptr)
        return {};
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> cache;
    {
        std::lock_guard lock(mutex);
        const auto found = cache.find(std::string_view(key));
        if (found != cache.end())
            return found->second;
    }
    std::string answer = ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, kTable, key);
    if (answer.empty())
        answer = "<" + std::string(key) + ">";
    // The look-up ran unlocked, so two threads may both reach this; emplace keeps the first entry
    // and both return it.
    std::lock_guard lock(mutex);
    return cache.emplace(key, std::move(answer)).first->second;
}
