#pragma once

#include <map>
#include <string>

// Reads the string values at the top level of a bundle's Info.plist (XML or
// binary). Private to the bundle locator; other values are ignored. A
// missing, oversized or malformed file gives an empty map.
namespace ZarvelInfoPlist {

constexpr size_t kMaxFileBytes = 1024 * 1024;

std::map<std::string, std::string> ReadStrings(const std::string& path);

} // namespace ZarvelInfoPlist
