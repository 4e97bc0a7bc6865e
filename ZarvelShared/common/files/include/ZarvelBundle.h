#pragma once

#include <map>
#include <optional>
#include <string>

#include "ZarvelExport.h"

// A bundle on Linux: a folder <Name>.<ext>/Contents/ holding Info.plist
// (CFBundleIdentifier, CFBundleVersion, CFBundleExecutable), the module in
// Linux/<executable>, resources in Resources/ and built-in plug-ins in
// PlugIns/. A module lies in a bundle when its real path is
// <bundle>/Contents/Linux/<file> and that bundle has an Info.plist.
//
// A ZarvelBundle is a value: its path and the string values of its
// Info.plist, read once when it is made.
class ZARVEL_EXPORT ZarvelBundle {
public:
    static constexpr const char* kIdentifierKey = "CFBundleIdentifier";
    static constexpr const char* kVersionKey = "CFBundleVersion";
    static constexpr const char* kExecutableKey = "CFBundleExecutable";

    // The bundle rooted at a folder; nothing when it has no readable
    // Contents/Info.plist.
    static std::optional<ZarvelBundle> FromPath(const std::string& bundlePath);

    // The bundle of the loaded module (shared object or program) that holds
    // the address: pass the address of a function or object of the module
    // to find its own bundle. Nothing when the module lies in no bundle.
    static std::optional<ZarvelBundle> ContainingAddress(const void* address);

    // The bundle of the running program, when the program lies in one.
    static std::optional<ZarvelBundle> Main();

    // The first bundle with this identifier among the bundles of the loaded
    // modules, the program first.
    static std::optional<ZarvelBundle> WithIdentifier(const std::string& identifier);

    // The real path of the loaded module (shared object or program) that
    // holds the address, or empty text.
    static std::string ModulePathOfAddress(const void* address);

    // The bundle folder that a file lies in as its module
    // (<bundle>/Contents/Linux/<file>), or empty text. Works on the path as
    // given; callers resolve links first.
    static std::string BundlePathOfModule(const std::string& modulePath);

    // A folder that is a bundle (it has Contents/Info.plist).
    static bool IsBundleFolder(const std::string& folderPath);

    const std::string& Path() const { return m_path; }
    std::string ContentsPath() const { return m_path + "/Contents"; }
    std::string ResourcesPath() const { return m_path + "/Contents/Resources"; }
    std::string BuiltInPlugInsPath() const { return m_path + "/Contents/PlugIns"; }
    std::string InfoPlistPath() const { return m_path + "/Contents/Info.plist"; }
    // Linux/<CFBundleExecutable>, or empty text when the key is missing.
    std::string ExecutablePath() const;

    std::string Identifier() const { return InfoValue(kIdentifierKey).value_or(""); }
    std::string Version() const { return InfoValue(kVersionKey).value_or(""); }
    std::string ExecutableName() const { return InfoValue(kExecutableKey).value_or(""); }
    // A string value of Info.plist's top-level dictionary.
    std::optional<std::string> InfoValue(const std::string& key) const;

    // The localised value of key in one of the bundle's strings tables (the
    // default table for empty text); nothing when no table holds the key.
    std::optional<std::string> LocalizedString(const std::string& key, const std::string& table) const;

private:
    ZarvelBundle(std::string path, std::map<std::string, std::string> info);

    std::string m_path;
    std::map<std::string, std::string> m_info;
};
