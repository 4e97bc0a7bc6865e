#pragma once

#include <string>
#include <string_view>

#include "ZarvelExport.h"

// Checks for names that come from the user or from a file and become paths
// (preset, category, batch preset and file names). Refused: empty text,
// names containing "/" or NUL, and names beginning with "." (which covers
// "." and ".."). Every refusal is logged.

[[nodiscard]] ZARVEL_EXPORT bool IsValidItemName(std::string_view name);

// Builds folder + "/" + name for a valid name whose resolved path stays
// inside the folder: when the item already exists, its real path (links
// resolved) must lie directly in the real folder. False, with path
// unchanged, otherwise.
[[nodiscard]] ZARVEL_EXPORT bool MakeItemPath(const std::string& folder, std::string_view name, std::string& path);
