/*
 * Turns what the user typed into the path of a preset file that has just been read successfully.
 * ResolveName tries the text as a file, then as a library name through FindInLibrary, which loads
 * the library afresh for each lookup. ResolveKalvanePreset then reads the file that was found. A
 * failure at either stage gives an empty path and a message in error.
 */
#include "KalvanePresets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "KVPresetLibrary.h"
#include "ZarvelFileUtils.h"
#include "ZarvelItemNames.h"

namespace {

constexpr const char* kPresetExtension = ".kvpe";

// The text must be longer than the extension, so a bare ".kvpe" does not count. Only the text's
// letters are lowered before comparing, so kPresetExtension must itself stay in lower case.
bool EndsWithExtension(const std::string& text)
{
    const size_t n = std::char_traits<char>::length(kPresetExtension);
    return text.size() > n && std::equal(text.end() - static_cast<std::ptrdiff_t>(n), text.end(), kPresetExtension,
                                         [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The library's file of a preset in a category (null: the top level).
std::string FileOf(const KVPresetLibrary& library, const KVPresetCategory* category, const std::string& name)
{
    // With an error_code, is_regular_file does not throw; a path that cannot be queried counts as
    // absent.
    std::error_code failure;
    const std::string path = library.PresetPath(category, name);
    return !path.empty() && std::filesystem::is_regular_file(path, failure) ? path : std::string();
}

std::string FindInLibrary(const std::string& name)
{
    KVPresetLibrary library;
    library.LoadPresets();
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
        // A named category is the only place searched; there is no fallback to the top level.
        const KVPresetCategory* category = library.FindCategory(name.substr(0, slash));
        return category ? FileOf(library, category, name.substr(slash + 1)) : std::string();
    }
    if (Contains(library.TopLevelPresets(), name))
        return FileOf(library, nullptr, name);
    // Sorting this local list of pointers makes the choice repeatable: a name held by both "A" and
    // "B" comes from "A", whatever order the library keeps.
    std::vector<KVPresetCategory*> categories = library.GetPresetCategories();
    std::sort(categories.begin(), categories.end(),
              [](const KVPresetCategory* a, const KVPresetCategory* b) { return a->name < b->name; });
    for (const KVPresetCategory* category : categories)
        if (category->children && Contains(*category->children, name))
            return FileOf(library, category, name);
    return {};
}

// "Name" or "Category/Name", each part a name that stays in its folder.
bool IsLibraryName(const std::string& name)
{
    const size_t slash = name.find('/');
    if (slash == std::string::npos)
        return IsValidItemName(name);
    // A second slash is refused, so "A/B/C" is not a library name.
    return name.find('/', slash + 1) == std::string::npos && IsValidItemName(name.substr(0, slash)) &&
           IsValidItemName(name.substr(slash + 1));
}

std::string ResolveName(const std::string& nameOrFile, std::string& error)
{
    std::error_code failure;
    // An existing file wins over a library preset of the same name.
    if (std::filesystem::is_regular_file(nameOrFile, failure))
        return nameOrFile;
    // Text with the extension or a leading slash is taken as a path, so it gets a message about
    // the file instead of a library search.
    if (EndsWithExtension(nameOrFile) || nameOrFile.find('/') == 0) {
        struct stat about {};
        const std::string kind = stat(nameOrFile.c_str(), &about) == 0 ? NotAFileKind(about.st_mode) : "";
        error = "the preset file " + nameOrFile +
                (kind.empty() ? " does not exist" : " is " + kind + ", not a file; give the path of a preset file");
        return {};
    }
    if (!IsLibraryName(nameOrFile)) {
        error = "\"" + nameOrFile + "\" is not a preset name; give the preset's name, Category/Name, or the path of "
                "its file";
        return {};
    }
    if (std::string path = FindInLibrary(nameOrFile); !path.empty())
        return path;
    error = "no preset named \"" + nameOrFile + "\" in " + KVPresetLibrary().Folder() +
            "; give its name as the preset list shows it, Category/Name, or the path of its file";
    return {};
}

}  // namespace

std::string ResolveKalvanePreset(const std::string& nameOrFile, std::string& error)
{
    const std::string path = ResolveName(nameOrFile, error);
    if (path.empty())
        return path;
    // A preset that would fail the run is refused before any image is opened.
    std::string bytes, problem;
    // The bytes are read only to prove that the file loads; they are dropped on return.
    if (KVPresetLibrary::ReadPresetFile(path, bytes, problem) != 0) {
        error = "the preset file " + path + " cannot be used: " + problem;
        return {};
    }
    return path;
}
