/*
 * Looks a key up in the filter bundle's KVLocalizable table and shows the key itself when the
 * lookup comes back empty.
 */
#include "KVProStrings.h"

#include "KVIdentifiers.h"
#include "ZarvelStringUtils.h"

std::string KVProLocalized(const char* key) { return KVProLocalizedValue(key).empty() ? key : KVProLocalizedValue(key); }

std::string KVProLocalizedValue(const char* key)
{
    return ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", key);
}
