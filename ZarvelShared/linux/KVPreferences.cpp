/*
 * Sets up the shared preferences base with the product's domain and forms pane keys, such as
 * "Main.nib" for "Main".
 */
#include "KVPreferences.h"

#include "KVIdentifiers.h"

KVPreferences::KVPreferences() : ZarvelPreferences(KVIdentifiers::kProductDomain) {}

std::string KVPreferences::PaneExpandedKey(std::string_view interfaceName)
{
    return std::string(interfaceName) + ".nib";
}
