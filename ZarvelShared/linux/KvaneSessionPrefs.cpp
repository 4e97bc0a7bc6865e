/*
 * Sets up the shared preferences base with the session domain.
 */
#include "KvaneSessionPrefs.h"

#include "KVIdentifiers.h"

KvaneSessionPrefs::KvaneSessionPrefs() : ZarvelPreferences(KVIdentifiers::kSessionDomain) {}
