/*
 * Keeps presets as files in a root folder with one level of category folders, alongside an
 * in-memory list of names per category. An operation builds its path through MakeItemPath, works
 * on the file through KVPresetFile or the file helpers, and then updates the category's children
 * to match. In the path helpers a null category means the root folder, but several operations
 * refuse null before reaching them. Categories are owned by the library, and callers hold plain
 * pointers to them. Last-used presets follow their own numbered naming scheme and are rotated on
 * each save.
 */
#include "KVPresetLibrary.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "KVIdentifiers.h"
#include "KVPresetFile.h"
#include "KVStringUtils.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelItemNames.h"
#include "ZarvelStatusText.h"
#include "ZarvelStringUtils.h"
#include "ZarvelUnicode.h"
#include "ZarvelUtils.h"

namespace {

constexpr const char* kDotExtension = ".kvpe";

// A preset file's bytes, read with the property-list size cap.
bool ReadPresetBytes(const std::string& path, std::string& out)
{
    // An empty path, which is how the path helpers report an unusable name, fails here without
    // touching the disk.
    return !path.empty() && KVPresetFile::ReadBytes(path, out) == 0;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The casts are needed because passing a negative char to std::tolower is undefined, and bytes
    // above 127 are negative where char is signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "<folder>/<name>.kvpe", or the real file whose extension differs only in
// case, so that a preset listed from "A.KVPE" opens on a case-sensitive
// file system.
std::string PresetFileIn(const std::string& folder, const std::string& name)
{
    std::string path;
    if (!MakeItemPath(folder, name + kDotExtension, path))
        return {};
    // An exact match wins, so the folder is listed only when that file is absent.
    if (FileExists(path) != 0)
        return path;
    std::vector<std::string> listed;
    if (GetFolderContentsFullPaths(folder, listed, false, KVPresetFile::kExtension))
        for (const std::string& candidate : listed)
            if (EqualsIgnoringCase(candidate, path))
                return candidate;
    // With no file found, the plain path is still returned, which gives SavePreset and
    // RenamePreset a place to create one.
    return path;
}

// The localised stem of the last-used presets, each of its components a
// valid name; the literal when the text is missing or unusable.
std::string LastUsedStem()
{
    const std::string text = ZarvelStringUtils::GetLocalizedStringUTF8(
        KVIdentifiers::kFilterBundle, KVStringUtils::kTable, KVPresetLibrary::kLastUsedStemKey);
    // The text must have the form "folder/name". Getting the key itself back means that no
    // translation was found. Both sides of the first slash are checked because they become a
    // folder and a file name in LastUsedPath.
    const size_t slash = text.find('/');
    if (text.empty() || text == KVPresetLibrary::kLastUsedStemKey || slash == std::string::npos ||
        !IsValidItemName(text.substr(0, slash)) || !IsValidItemName(text.substr(slash + 1)))
        return KVPresetLibrary::kLastUsedStemDefault;
    return text;
}

std::string LastUsedDescription()
{
    // Tries the full date first, then the short one. The result goes into an XML string, so
    // invalid UTF-8 or an embedded NUL rules a candidate out.
    for (ZarvelDateFormatterStyle style : {kZarvelDateStyleFull, kZarvelDateStyleShort}) {
        const std::string date = ZarvelStringUtils::GetFormattedDateString(style);
        if (!date.empty() && ZarvelUnicode::IsValidUTF8(date) && date.find('\0') == std::string::npos)
            return date;
    }
    return "Last used preset.";
}

} // namespace

KVPresetLibrary::KVPresetLibrary(std::string folder) : m_folder(std::move(folder))
{
    // An empty argument selects the default preset folder.
    if (m_folder.empty())
        (void)GetStackPresetFolderPath(m_folder);
}

void KVPresetLibrary::Alert(int code) const
{
    if (m_alert)
        m_alert(code);
    else
        ZarvelErrors::LogEntry("KVPresetLibrary::Alert> %s\n", ZarvelStatusText(code).c_str());
}

void KVPresetLibrary::LoadPresets()
{
    // Files directly in the root become top-level names, and each folder there becomes a category.
    // Deeper folders are not followed, since the inner call passes no folder list.
    std::vector<std::string> names, folders;
    if (!GetFolderContents(m_folder, names, KVPresetFile::kExtension, &folders))
        return;
    m_topLevel.insert(m_topLevel.end(), names.begin(), names.end());
    for (const std::string& folder : folders) {
        auto category = std::make_unique<KVPresetCategory>();
        category->name = folder;
        std::vector<std::string> children;
        // children stays unset when the folder cannot be listed, which differs from an empty list
        // for a folder without presets.
        if (GetFolderContents(m_folder + "/" + folder, children, KVPresetFile::kExtension, nullptr))
            category->children = std::move(children);
        m_categories.push_back(std::move(category));
    }
}

std::vector<KVPresetCategory*> KVPresetLibrary::GetPresetCategories() const
{
    // These pointers are borrowed. Each category is a separate heap object, so they survive growth
    // of m_categories, but not the deletion of their category.
    std::vector<KVPresetCategory*> categories;
    for (const auto& category : m_categories)
        categories.push_back(category.get());
    return categories;
}

KVPresetCategory* KVPresetLibrary::FindCategory(const std::string& name) const
{
    for (const auto& category : m_categories)
        if (category->name == name)
            return category.get();
    return nullptr;
}

bool KVPresetLibrary::CategoryExists(const std::string& name) const
{
    std::string path;
    return MakeItemPath(m_folder, name, path) && FileExists(path) != 0;
}

std::string KVPresetLibrary::CategoryFolder(const KVPresetCategory* category) const
{
    if (category == nullptr)
        return m_folder;
    std::string path;
    // An empty string means that the category name cannot form a path; PresetPath passes that on
    // to its callers.
    return MakeItemPath(m_folder, category->name, path) ? path : std::string();
}

std::string KVPresetLibrary::PresetPath(const KVPresetCategory* category, const std::string& name) const
{
    const std::string folder = CategoryFolder(category);
    return folder.empty() ? std::string() : PresetFileIn(folder, name);
}

bool KVPresetLibrary::StackPresetPath(const std::string& folder, std::string name, std::string& path)
{
    const std::string extension = std::string(".") + KVPresetFile::kExtension;
    if (name.size() < extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        name += extension;
    // The name may carry one category: "Portrait/Soft" becomes folder, then Portrait, then
    // Soft.kvpe. Each part goes through MakeItemPath separately, so the slash itself is not
    // treated as part of a name.
    const size_t slash = name.find('/');
    if (slash == std::string::npos)
        return MakeItemPath(folder, name, path);
    std::string category;
    return MakeItemPath(folder, std::string_view(name).substr(0, slash), category) &&
           MakeItemPath(category, std::string_view(name).substr(slash + 1), path);
}

bool KVPresetLibrary::PresetExists(const KVPresetCategory* category, const std::string& name) const
{
    // A null category gives false here, although PresetPath would take it as the root folder.
    const std::string path = category != nullptr ? PresetPath(category, name) : std::string();
    return !path.empty() && FileExists(path) != 0;
}

KVPresetCategory* KVPresetLibrary::CreateCategory(const std::string& name)
{
    std::string path;
    if (!MakeItemPath(m_folder, name, path))
        return nullptr;
    (void)CreateFolder(path);
    auto category = std::make_unique<KVPresetCategory>();
    category->name = name;
    // Marks the children as known and empty, unlike a category whose folder could not be listed.
    category->children.emplace();
    m_categories.push_back(std::move(category));
    return m_categories.back().get();
}

int KVPresetLibrary::SavePreset(KVPresetCategory* category, const std::string& name, const ProStateData& state,
                                const std::string* author, const std::string* description)
{
    const std::string path = category != nullptr ? PresetPath(category, name) : std::string();
    if (path.empty())
        return kZarvelBadArgument;
    std::string xml;
    const int status = KVPresetFile::Save(state, author, description, xml);
    if (status != 0)
        return status;
    // Must be read before the write, since the file exists afterwards either way. Overwriting a
    // preset then leaves the list as it is.
    const bool existed = FileExists(path) != 0;
    if (!SaveToFile(path, xml.data(), xml.size()))
        return kZarvelMissingFile;
    if (!existed)
        AddToChildren(*category, name);
    return 0;
}

int KVPresetLibrary::LoadPreset(const std::string& path, ProStateData& target)
{
    std::string bytes;
    // An unreadable file returns quietly, while a file that is read but refused by the parser
    // raises the alert. target is unchanged in both cases.
    if (!ReadPresetBytes(path, bytes))
        return KVPresetFile::kMalformed;
    const int status = KVPresetFile::Load(bytes, target);
    if (status != 0)
        Alert(kPresetErrorAlert);
    return status;
}

int KVPresetLibrary::ReadPresetFile(const std::string& path, std::string& bytes, std::string& problem)
{
    std::string read;
    // The state is parsed only to prove that the bytes form a valid preset, then discarded. bytes
    // is filled only after that check, and problem explains a failure of either step.
    ProStateData scratch;
    if (const int status = KVPresetFile::ReadBytes(path, read, &problem); status != 0)
        return status;
    if (const int status = KVPresetFile::Load(read, scratch, &problem); status != 0)
        return status;
    bytes = std::move(read);
    return 0;
}

int KVPresetLibrary::LoadPreset(const KVPresetCategory* category, const std::string& name, ProStateData& target)
{
    const std::string path = PresetPath(category, name);
    if (path.empty())
        return kZarvelBadArgument;
    return LoadPreset(path, target);
}

int KVPresetLibrary::GetMetadata(const KVPresetCategory* category, const std::string& name, std::string& author,
                                 std::string& description) const
{
    std::string bytes;
    // A preset that cannot be read counts as having no metadata: the result is 0 and both strings
    // keep their values.
    if (!ReadPresetBytes(PresetPath(category, name), bytes))
        return 0;
    return KVPresetFile::GetMetadata(bytes, author, description);
}

int KVPresetLibrary::DeleteCategory(KVPresetCategory* category)
{
    const std::string folder = category != nullptr ? CategoryFolder(category) : std::string();
    if (folder.empty() || !DeleteCategoryFolder(folder)) {
        ZarvelUtils::beep();
        return 0;
    }
    // Erasing the entry destroys the category, so the pointer passed in and any copies of it must
    // not be used after this call.
    std::erase_if(m_categories, [category](const auto& c) { return c.get() == category; });
    return 0;
}

int KVPresetLibrary::DeletePreset(KVPresetCategory* category, const std::string& name)
{
    if (category == nullptr) {
        ZarvelUtils::beep();
        return 0;
    }
    const std::string path = PresetPath(category, name);
    if (!path.empty())
        std::remove(path.c_str());
    RemoveFromChildren(*category, name);
    return 0;
}

int KVPresetLibrary::RenamePreset(KVPresetCategory* category, const std::string& oldName, const std::string& newName)
{
    const std::string from = category != nullptr ? PresetPath(category, oldName) : std::string();
    const std::string to = category != nullptr ? PresetPath(category, newName) : std::string();
    if (from.empty() || to.empty()) {
        ZarvelUtils::beep();
        return EINVAL;
    }
    // rename() replaces an existing file of the new name in one step.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        // errno is saved first because the beep may change it.
        const int error = errno;
        ZarvelUtils::beep();
        return error;
    }
    RenameInChildren(*category, oldName, newName);
    return 0;
}

int KVPresetLibrary::MovePreset(KVPresetCategory* from, const std::string& name, KVPresetCategory* to,
                                const std::string& newName, ProStateData& current)
{
    // Null is allowed on either side and means the root folder, so a preset can move into or out
    // of a category.
    const std::string source = PresetPath(from, name);
    const std::string target = PresetPath(to, newName);
    if (source.empty() || target.empty()) {
        ZarvelUtils::beep();
        return EINVAL;
    }
    std::string bytes;
    if (ReadPresetBytes(source, bytes)) {
        // Moving also loads the preset into current, and this parse doubles as the check that the
        // file is worth moving. A malformed file stays where it is.
        if (KVPresetFile::Load(bytes, current) != 0) {
            Alert(kPresetErrorAlert);
        } else if (source != target) {
            // The old file goes only once the new one is safely on disk.
            std::string written;
            // The copy is read back and compared byte for byte, and any difference returns EIO
            // with the source still in place. This branch needs source and target to differ,
            // because otherwise the removal below would delete the only file.
            if (!SaveToFile(target, bytes.data(), bytes.size()) || !ReadPresetBytes(target, written) ||
                written != bytes) {
                ZarvelUtils::beep();
                return EIO;
            }
            if (std::remove(source.c_str()) != 0) {
                const int error = errno;
                ZarvelUtils::beep();
                return error;
            }
        }
    }
    // The root folder has no category object, so the child lists are updated only when both ends
    // are categories.
    if (from != nullptr && to != nullptr) {
        if (from == to) {
            // The guard matters: with equal names, RenameInChildren would find the new name
            // already listed and erase it.
            if (name != newName)
                RenameInChildren(*from, name, newName);
        } else {
            RemoveFromChildren(*from, name);
            AddToChildren(*to, newName);
        }
    }
    return 0;
}

std::string KVPresetLibrary::LastUsedPath(int n) const
{
    // With a stem of "Recent/Preset" and n = 2, this gives "<folder>/Recent/Preset 2.kvpe".
    return m_folder + "/" + LastUsedStem() + " " + std::to_string(n) + kDotExtension;
}

std::string KVPresetLibrary::LastUsedCategoryName()
{
    const std::string stem = LastUsedStem();
    return stem.substr(0, stem.find('/'));
}

int KVPresetLibrary::SaveLastUsedPreset(const ProStateData& current)
{
    // The folder is taken from a full preset path, so it follows the same localized stem as the
    // files and exists before the first write.
    std::string folder = LastUsedPath(1);
    RemoveLastPathComponent(folder);
    (void)CreateFolder(folder);
    // Copies from the highest number down, so each file is passed on before it is overwritten.
    // With a count of 3, 2 goes to 3, then 1 to 2, and the new state takes 1. Counting upwards
    // would spread preset 1 over all the slots. Missing or unreadable files are skipped.
    for (int n = kLastUsedCount - 1; n >= 1; --n) {
        std::string bytes;
        if (ReadPresetBytes(LastUsedPath(n), bytes))
            (void)SaveToFile(LastUsedPath(n + 1), bytes.data(), bytes.size());
    }
    // Passed by a non-null pointer, so the file gets an author key with an empty string instead of
    // no key.
    const std::string author;
    const std::string description = LastUsedDescription();
    std::string xml;
    const int status = KVPresetFile::Save(current, &author, &description, xml);
    if (status != 0)
        return status;
    return SaveToFile(LastUsedPath(1), xml.data(), xml.size()) ? 0 : kZarvelMissingFile;
}

void KVPresetLibrary::ShowPresetsFolder() const { (void)ZarvelUtils::launchFile(m_folder.c_str()); }

void KVPresetLibrary::AddToChildren(KVPresetCategory& category, const std::string& name)
{
    if (!category.children)
        category.children.emplace();
    // A name is listed once, even when a move replaces an existing preset of the same name.
    if (std::find(category.children->begin(), category.children->end(), name) == category.children->end())
        category.children->push_back(name);
}

void KVPresetLibrary::RemoveFromChildren(KVPresetCategory& category, const std::string& name)
{
    if (category.children)
        std::erase(*category.children, name);
}

void KVPresetLibrary::RenameInChildren(KVPresetCategory& category, const std::string& oldName,
                                       const std::string& newName)
{
    if (!category.children)
        return;
    auto& children = *category.children;
    // When the new name is already listed, the old entry is dropped to avoid a duplicate: renaming
    // A to B in [A, B] leaves [B]. Otherwise the entry is replaced where it stands, which keeps
    // the list order.
    if (std::find(children.begin(), children.end(), newName) != children.end()) {
        std::erase(children, oldName);
        return;
    }
    std::replace(children.begin(), children.end(), oldName, newName);
}
