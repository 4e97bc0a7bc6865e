/*
 * Writes a minimal bundle folder to disk and opens it, so that a test can act as a calling program
 * with its own property list and resources.
 */
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelBundle.h"

// A caller's bundle written for one test: Info.plist values and files
// below Resources/.
inline ZarvelBundle MakeCallerBundle(const std::string& folder, const std::map<std::string, std::string>& info,
                                     const std::map<std::string, std::string>& resources)
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Keys and values go in unescaped, so they must already be valid XML text.
    for (const auto& [key, value] : info)
        plist += "<key>" + key + "</key><string>" + value + "</string>\n";
    plist += "</dict>\n</plist>\n";
    std::filesystem::create_directories(folder + "/Contents/Resources/en.lproj");
    WriteFileText(folder + "/Contents/Info.plist", plist);
    for (const auto& [name, text] : resources)
        WriteFileText(folder + "/Contents/Resources/" + name, text);
    // Opened last, once the property list and resources are on disk. The result is dereferenced at
    // once, so the folder must open as a bundle.
    return *ZarvelBundle::FromPath(folder);
}
