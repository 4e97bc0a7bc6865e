#pragma once

// The toolbox's entry points, exported under their plain names for every
// product of the maker. Texts are UTF-8; the caller keeps its strings. All
// of them are synchronous and modal and need a display.
#include "ZarvelExport.h"

extern "C" {

// The update check: userInitiated is false for the check at launch (at
// most once per interval, silent unless a newer build exists) and true
// from the menu (always asks and always reports).
ZARVEL_EXPORT void zarvelCheckUpdate(const char* callerBundleIdentifier, const char* callerStringsTable,
                                     unsigned char userInitiated);

// The about box of the caller's product.
ZARVEL_EXPORT void zarvelAboutProduct(const char* callerBundleIdentifier, const char* callerStringsTable);

// The welcome page without the show-at-startup box.
ZARVEL_EXPORT void doNonPrefWelcomeDialog(const char* title, unsigned char showAtStartup, const char* url);
// The welcome page with the box; answers its state when the window closed
// (1 on, 0 off; 1 when the window could not be made).
ZARVEL_EXPORT int doWelcomeDialog(const char* title, unsigned char showAtStartup, const char* url);
}
