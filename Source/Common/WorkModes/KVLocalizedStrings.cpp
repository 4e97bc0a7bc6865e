/*
 * Looks up texts in the filter's strings table, where an empty result counts as no text.
 */
#include "KVLocalizedStrings.h"

#include "KVIdentifiers.h"
#include "ZarvelStringUtils.h"

std::string KVLocalized(const char* key) { return KVLocalizedValue(key).empty() ? key : KVLocalizedValue(key); }

std::string KVLocalizedValue(const char* key)
{
    return ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", key);
}
