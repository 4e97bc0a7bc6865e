// What a user installs holds no way for the environment to press its
// buttons: no program, plug-in or library of the build reads the window
// script, which only the tests' preloaded window driver acts out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowScript.h"

namespace fs = std::filesystem;

namespace {

// Read in one piece: the build's libraries are hundreds of megabytes, too
// many to take a character at a time under the sanitizers.
bool Holds(const fs::path& file, const std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(fs::file_size(file), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(in) << "could not read " << file;
    return bytes.find(text) != std::string::npos;
}

// The build's shared libraries and the executables of its bundles, the
// tests' own folder (where the window driver lies) left out.
std::vector<fs::path> ShippedModules()
{
    std::vector<fs::path> modules = {KV_KALVANE_PROGRAM, KV_BRIDGE_PROGRAM};
    auto entry = fs::recursive_directory_iterator(KV_BUILD_DIR);
    for (; entry != fs::recursive_directory_iterator(); ++entry) {
        const fs::path& path = entry->path();
        if (entry->is_directory() && !entry->is_symlink() &&
            (path == fs::path(KV_BUILD_DIR) / "tests" || path.filename() == "CMakeFiles")) {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_regular_file() && !entry->is_symlink() &&
            (path.extension() == ".so" || path.parent_path().filename() == "Linux"))
            modules.push_back(path);
    }
    return modules;
}

TEST(ShippedWindows, NoShippedProgramOrLibraryReadsTheWindowScript)
{
    const std::vector<fs::path> shipped = ShippedModules();
    const auto named = [&shipped](const std::string& name) {
        for (const fs::path& file : shipped)
            if (file.filename() == name)
                return true;
        return false;
    };
    // The modules that once carried a hook are among those looked at.
    for (const char* name : {"libZarvelSharedQt.so", "libKalvaneWindows.so", "libKalvaneBatchWindows.so",
                             "KalvaneApertureEdit", "KvanePalette", "kalvane"})
        EXPECT_TRUE(named(name)) << name;
    for (const fs::path& file : shipped)
        EXPECT_FALSE(Holds(file, kWindowScriptVariable)) << file;
}

} // namespace
