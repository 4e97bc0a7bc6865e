/*
 * Finds the bundle folder that a loaded module, an address or an identifier belongs to, and
 * answers questions about it. The searches start from a module's real path: BundleOfModule cuts
 * the bundle folder out of it by text alone, then FromPath checks the disk and reads Info.plist
 * into the object. A failure on the way travels on as empty text or nullopt, so a caller tests
 * only the end result. The program's path and the resolved module names are kept for the life of
 * the process, while bundles are built anew on each call.
 */
#include "ZarvelBundle.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ZarvelInfoPlist.h"
#include "ZarvelLocalizedStrings.h"

namespace {

// Symbolic links and ".." are resolved on disk, so a path that does not exist gives empty text,
// just as an empty path does.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (path.empty() || realpath(path.c_str(), resolved) == nullptr)
        return {};
    return resolved;
}

// The program never changes while it runs.
std::string ProgramPath()
{
    static const std::string path = RealPath("/proc/self/exe");
    return path;
}

// The parent folder and the last component of a path without a trailing
// slash; the parent is empty text when there is none.
std::pair<std::string, std::string> SplitLast(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {{}, path};
    // A file directly under the root, such as "/Foo", has an empty parent too.
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// The real paths of every loaded module, the program first.
std::vector<std::string> LoadedModulePaths()
{
    std::vector<std::string> names;
    // The callback only copies names. Resolving them waits until the walk is over, so that neither
    // disk access nor resolvedMutex comes under the loader's own lock.
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            auto* list = static_cast<std::vector<std::string>*>(data);
            // The program has an empty name; the vDSO a name that is no path.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                list->emplace_back(info->dlpi_name);
            // Any other value would end the walk early.
            return 0;
        },
        &names);
    // A module's name stays its path while it is loaded: each is resolved
    // once, not on every look-up (a bundle's strings are looked up while a
    // preview draws).
    static std::mutex resolvedMutex;
    static std::unordered_map<std::string, std::string> resolved;
    std::vector<std::string> paths{ProgramPath()};
    const std::lock_guard lock(resolvedMutex);
    for (const std::string& name : names) {
        auto found = resolved.find(name);
        // A name that cannot be resolved is kept as empty text, which BundleOfModule turns into
        // nullopt.
        if (found == resolved.end())
            found = resolved.emplace(name, RealPath(name)).first;
        paths.push_back(found->second);
    }
    return paths;
}

std::optional<ZarvelBundle> BundleOfModule(const std::string& modulePath)
{
    if (modulePath.empty())
        return std::nullopt;
    const std::string bundlePath = ZarvelBundle::BundlePathOfModule(modulePath);
    if (bundlePath.empty())
        return std::nullopt;
    return ZarvelBundle::FromPath(bundlePath);
}

} // namespace

ZarvelBundle::ZarvelBundle(std::string path, std::map<std::string, std::string> info)
    : m_path(std::move(path)), m_info(std::move(info))
{
}

std::optional<ZarvelBundle> ZarvelBundle::FromPath(const std::string& bundlePath)
{
    std::string path = bundlePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || !IsBundleFolder(path))
        return std::nullopt;
    return ZarvelBundle(path, ZarvelInfoPlist::ReadStrings(path + "/Contents/Info.plist"));
}

std::string ZarvelBundle::ModulePathOfAddress(const void* address)
{
    Dl_info info{};
    struct link_map* module = nullptr;
    // dladdr1 returns 0 when the address lies in no loaded module. The link map is asked for
    // because its name tells the program apart from a library.
    if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
        module == nullptr)
        return {};
    // The program's own entry carries an empty name.
    const bool isProgram = module->l_name == nullptr || module->l_name[0] == '\0';
    return isProgram ? ProgramPath() : RealPath(module->l_name);
}

std::optional<ZarvelBundle> ZarvelBundle::ContainingAddress(const void* address)
{
    return BundleOfModule(ModulePathOfAddress(address));
}

std::optional<ZarvelBundle> ZarvelBundle::Main() { return BundleOfModule(ProgramPath()); }

std::optional<ZarvelBundle> ZarvelBundle::WithIdentifier(const std::string& identifier)
{
    if (identifier.empty())
        return std::nullopt;
    // The program's own bundle is tried first, then the libraries in load order; the first match
    // wins. Info.plist is read again for each candidate.
    for (const std::string& modulePath : LoadedModulePaths()) {
        auto bundle = BundleOfModule(modulePath);
        if (bundle && bundle->Identifier() == identifier)
            return bundle;
    }
    return std::nullopt;
}

// Works from the end of the path, on text alone: "/opt/Foo.plugin/Contents/Linux/Foo" loses "Foo",
// "Linux" and "Contents" in turn and leaves "/opt/Foo.plugin". "/Contents/Linux/Foo" leaves an
// empty bundle path and is refused.
std::string ZarvelBundle::BundlePathOfModule(const std::string& modulePath)
{
    const auto [linuxFolder, file] = SplitLast(modulePath);
    const auto [contentsFolder, linuxName] = SplitLast(linuxFolder);
    const auto [bundlePath, contentsName] = SplitLast(contentsFolder);
    if (file.empty() || linuxName != "Linux" || contentsName != "Contents" || bundlePath.empty())
        return {};
    return bundlePath;
}

bool ZarvelBundle::IsBundleFolder(const std::string& folderPath)
{
    struct stat info;
    return stat((folderPath + "/Contents/Info.plist").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ZarvelBundle::ExecutablePath() const
{
    const std::string name = ExecutableName();
    return name.empty() ? std::string() : m_path + "/Contents/Linux/" + name;
}

std::optional<std::string> ZarvelBundle::InfoValue(const std::string& key) const
{
    const auto found = m_info.find(key);
    // nullopt means that the key is missing; a key with an empty value gives empty text.
    if (found == m_info.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> ZarvelBundle::LocalizedString(const std::string& key, const std::string& table) const
{
    return ZarvelLocalizedStrings::Lookup(ResourcesPath(), table, key);
}
