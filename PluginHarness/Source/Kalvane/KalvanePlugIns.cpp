/*
 * Derives each bundle's path from the location of the running program and reports which bundles
 * are absent there. Missing goes through BundlePath and Folder for each name, so the link is read
 * anew on every call and nothing is cached.
 */
#include "KalvanePlugIns.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace KalvanePlugIns {

std::string Folder()
{
    // readlink writes no terminating null, so the string below is built from the returned length.
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    const std::string program(path.data(), static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash) + "/PlugIns";
}

std::string BundlePath(const char* bundle)
{
    return Folder() + "/" + bundle;
}

std::string Missing(std::initializer_list<const char*> bundles)
{
    std::string missing;
    int count = 0;
    for (const char* bundle : bundles) {
        struct stat about {};
        const std::string path = BundlePath(bundle);
        // A bundle counts as present once stat succeeds on its Contents/Info.plist.
        const std::string executable = path + "/Contents/Info.plist";
        if (stat(executable.c_str(), &about) == 0)
            continue;
        missing += missing.empty() ? "" : " and ";
        missing += bundle;
        ++count;
    }
    if (missing.empty())
        return {};
    return (count > 1 ? "the plug-ins " + missing + " are not in " : "the plug-in " + missing + " is not in ") +
           Folder() +
           "; build the plug-ins (cmake --build) or reinstall kalvane so that they lie in that folder";
}

}  // namespace KalvanePlugIns
