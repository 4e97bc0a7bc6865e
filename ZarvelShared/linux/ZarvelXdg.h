#pragma once

#include <string>

#include "ZarvelExport.h"

// The XDG base folders that stand in for the system's special folders.
// A variable that is unset, empty or relative is ignored, as the XDG base
// directory rules say. Nothing here creates a folder.
namespace ZarvelXdg {

ZARVEL_EXPORT std::string HomeFolder();    // $HOME, else the password database
ZARVEL_EXPORT std::string StateHome();     // $XDG_STATE_HOME or ~/.local/state
ZARVEL_EXPORT std::string ConfigHome();    // $XDG_CONFIG_HOME or ~/.config
ZARVEL_EXPORT std::string DataHome();      // $XDG_DATA_HOME or ~/.local/share
ZARVEL_EXPORT std::string DesktopFolder(); // xdg-user-dir DESKTOP or ~/Desktop

} // namespace ZarvelXdg
