#pragma once

#include <array>
#include <string>

#include "ZarvelExport.h"
#include "ZarvelPluginInterface.h"

// The classic toolbox as a host plug-in: its entry answers the host's
// "Startup" and "Shutdown" calls (caller "SP Interface"). At start-up it
// reads its titles and addresses from its string list 16001, installs an
// event notifier through the host's action control suite and, when that
// succeeded, offers its inter-plug-in registry to the other plug-ins
// under both of the registry's names; at shut-down it frees the entries
// still registered, removes the notifier and lets the suite go. The shared
// menu the notifier builds in a Mac host's menu bar has no counterpart
// here: the notifier does nothing.

// The seven strings of list 16001, empty where the list lacks the item.
struct TkClassicStrings {
    std::string tutorialsTitle;                // item 1
    std::string aboutTitle;                    // item 2
    std::string menuTitle;                     // item 3
    std::array<std::string, 3> helpMenuTitles; // items 4 to 6: English, French, German
    std::string tutorialsURL;                  // item 7
};
inline constexpr int kTkClassicStringsId = 16001;

// The strings read at the last start-up (built-in values before).
ZARVEL_EXPORT const TkClassicStrings& TkClassicPluginStrings();
// Whether the notifier is installed (between a start-up that installed it
// and the shut-down).
ZARVEL_EXPORT bool TkClassicNotifierInstalled();

// The registry the plug-in offers.
ZARVEL_EXPORT const TkLibICCProcs& TkClassicRegistryProcs();
// The number of entries registered.
ZARVEL_EXPORT size_t TkClassicRegistryCount();

extern "C" {
// The host's entry: 0, or the action control suite's error at a start-up
// that could not install the notifier; "Parm" when the call is malformed.
ZARVEL_EXPORT SPErr PluginMain(const char* caller, const char* selector, void* message);
}
