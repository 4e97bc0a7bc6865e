#pragma once

#include <string>
#include <vector>

#include "ZarvelExport.h"

// The names of the installed display profiles (class display, data colour
// space RGB), appended in a fixed order: folder by folder, and within a
// folder by sorted path, subfolders included. The folders are the system's
// and the user's ICC folders: /usr/share/color/icc, $XDG_DATA_HOME/icc
// (~/.local/share/icc) and ~/.color/icc. Files that are no profile are
// skipped. Answers 0.
ZARVEL_EXPORT int GetICCProfileList(std::vector<std::string>& names);
// The same over the given folders.
ZARVEL_EXPORT int GetICCProfileList(std::vector<std::string>& names, const std::vector<std::string>& folders);
// The folders GetICCProfileList searches.
ZARVEL_EXPORT std::vector<std::string> ICCProfileFolders();
