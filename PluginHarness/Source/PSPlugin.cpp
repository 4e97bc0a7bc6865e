/*
 * Loads a plug-in bundle's executable, registers the entry points described by its property-list
 * files, and calls them. Load resolves the path, opens the module and passes each file to
 * PiPLParser, which adds to the shared PSEntryPoint list. Calls later go from an entry to its
 * owning plug-in and look up the symbol in that module. The suite callbacks at the top take an
 * entry's address as the plug-in reference and check it against the list before reading it.
 */
#include "PSPlugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PiPLParser.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"

namespace fs = std::filesystem;

namespace {

// Property-list files named by their numeric resource id, in id order.
std::vector<fs::path> PiPLFiles(const std::string& resourcesPath)
{
    std::vector<std::pair<long, fs::path>> found;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no files instead of an exception.
    for (const auto& item : fs::directory_iterator(fs::path(resourcesPath) / PSPlugin::kPiPLFolder, ec)) {
        if (!item.is_regular_file(ec) || item.path().extension() != ".bin")
            continue;
        const std::string stem = item.path().stem().string();
        char* end = nullptr;
        const long id = std::strtol(stem.c_str(), &end, 10);
        // The whole stem must be a number: 128.bin is taken, 12a.bin is skipped.
        if (stem.empty() || *end != '\0')
            continue;
        found.emplace_back(id, item.path());
    }
    // Sorting by number puts 9 before 10, which sorting by name would not. The order carries over
    // to the entry list, where the first match wins.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (auto& [id, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

std::vector<uint8_t> ReadWhole(const fs::path& path)
{
    // A property list is small; anything larger is not one.
    constexpr std::uintmax_t kMaxPiPLBytes = 1 << 20;
    std::error_code ec;
    // A failed size query returns the largest value, so it ends here too. The empty result parses
    // as a list without properties and adds no entry.
    if (fs::file_size(path, ec) > kMaxPiPLBytes || ec)
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void LogDlError(const std::string& what)
{
    const char* reason = dlerror();
    std::fprintf(stderr, "kalvane: cannot load %s: %s\n", what.c_str(), reason ? reason : "unknown reason");
    ZARVEL_LOG_EVENT(kZarvelMissingFile);
}

SPErr GetPluginFileSpecification(SPPluginRef plugin, SPPlatformFileSpecification* file)
{
    const auto* entry = reinterpret_cast<const PSEntryPoint*>(plugin);
    if (!file || !PSEntryPoint::IsLive(entry) || !entry->plugin)
        return kSPNoError;
    *file = entry->plugin->FileSpecification();
    return kSPNoError;
}

SPErr GetPluginAccess(SPPluginRef plugin, SPAccessRef* access)
{
    const auto* entry = reinterpret_cast<const PSEntryPoint*>(plugin);
    if (!access)
        return kSPBadParameterError;
    *access = PSEntryPoint::IsLive(entry) ? reinterpret_cast<SPAccessRef>(entry->plugin) : nullptr;
    return kSPNoError;
}

SPErr GetAccessInfo(SPAccessRef, SPPlatformAccessInfo* info)
{
    if (info)
        *info = SPPlatformAccessInfo{};
    return kSPNoError;
}

}  // namespace

PSPlugin::PSPlugin(const char* bundlePath)
{
    if (bundlePath)
        Load(bundlePath);
}

PSPlugin::~PSPlugin()
{
    Unload();
}

void PSPlugin::Unload()
{
    // Entries go before the module is closed, so no lookup can return one whose code is already
    // unloaded.
    PSEntryPoint::RemoveEntries(this);
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
}

void PSPlugin::Load(const char* bundlePath)
{
    // Starting from an unloaded state means that a load that fails further down leaves neither a
    // module nor entries.
    Unload();
    m_fileSpec = {};
    std::error_code ec;
    // Only an absolute path: a bare name would let the search path decide
    // which code runs.
    const fs::path absolute = bundlePath ? fs::weakly_canonical(fs::path(bundlePath), ec) : fs::path();
    // The argument itself is tested, because the canonical form of a relative path may come out
    // absolute.
    if (!bundlePath || ec || !fs::path(bundlePath).is_absolute()) {
        std::fprintf(stderr, "kalvane: a plug-in bundle must be named by its absolute path\n");
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return;
    }
    m_bundlePath = absolute.string();
    const std::optional<ZarvelBundle> bundle = ZarvelBundle::FromPath(m_bundlePath);
    const std::string executable = bundle ? bundle->ExecutablePath() : std::string();
    if (executable.empty()) {
        std::fprintf(stderr, "kalvane: %s is not a plug-in bundle\n", m_bundlePath.c_str());
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return;
    }
    // Clears an older error so that a logged reason belongs to this dlopen. RTLD_NOW makes
    // unresolved functions fail here rather than at their first call, and RTLD_LOCAL keeps the
    // plug-in's symbols out of later modules' lookups.
    dlerror();
    m_module = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        LogDlError(executable);
        return;
    }
    // The path is stored when it fits with its terminating NUL; a longer one leaves the
    // specification empty rather than cut short.
    if (m_bundlePath.size() < sizeof(m_fileSpec.bytes))
        std::memcpy(m_fileSpec.bytes, m_bundlePath.c_str(), m_bundlePath.size() + 1);
    // Reached after the module is open, so entries are not registered for code that failed to
    // load.
    for (const fs::path& file : PiPLFiles(bundle->ResourcesPath())) {
        const std::vector<uint8_t> bytes = ReadWhole(file);
        PiPLParser::AddEntryPoint(this, bytes.data(), bytes.size());
    }
}

const PSEntryPoint* PSPlugin::GetEntryPoint(uint32_t kind) const
{
    return PSEntryPoint::GetEntryPoint(this, kind);
}

const PSEntryPoint* PSPlugin::GetEntryPoint(const char* name) const
{
    return PSEntryPoint::GetEntryPoint(this, name);
}

void* PSPlugin::FunctionAddress(const std::string& symbol) const
{
    if (!m_module || symbol.empty())
        return nullptr;
    dlerror();
    void* address = dlsym(m_module, symbol.c_str());
    if (!address)
        LogDlError(m_bundlePath + " entry " + symbol);
    return address;
}

void* PSPlugin::GetEntryPointAddress(const PSEntryPoint& entry)
{
    return entry.plugin ? entry.plugin->FunctionAddress(entry.symbol) : nullptr;
}

void PSPlugin::CallFilterPlugin(const PSEntryPoint& entry, int16_t selector, FilterRecord* record, intptr_t* data,
                                int16_t* result)
{
    // Without an address nothing is called and *result keeps the value the caller gave it.
    auto* main = reinterpret_cast<FilterPluginMainProc>(GetEntryPointAddress(entry));
    if (main)
        main(selector, record, data, result);
}

SPErr PSPlugin::CallAutomationPlugin(const PSEntryPoint& entry, const char* caller, const char* selector,
                                     void* message)
{
    auto* main = reinterpret_cast<AutoPluginMainProc>(GetEntryPointAddress(entry));
    // A plug-in without an address answers 1, so the caller sees an error instead of a call
    // through null.
    return main ? main(caller, selector, message) : 1;
}

const SPPluginsSuite& PSPlugin::PluginsSuite()
{
    static const SPPluginsSuite suite = {GetPluginFileSpecification};
    return suite;
}

const SPAccessSuite& PSPlugin::AccessSuite()
{
    static const SPAccessSuite suite = {GetPluginAccess, GetAccessInfo};
    return suite;
}
