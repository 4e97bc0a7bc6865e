/*
 * Looks up the filter bundle on every call and keeps no path between calls.
 */
#include "KVFilterResources.h"

#include "KVIdentifiers.h"
#include "ZarvelBundle.h"

std::string KVFilterResourcesFolder()
{
    const std::optional<ZarvelBundle> bundle = ZarvelBundle::WithIdentifier(KVIdentifiers::kFilterBundle);
    return bundle ? bundle->ResourcesPath() : std::string();
}
