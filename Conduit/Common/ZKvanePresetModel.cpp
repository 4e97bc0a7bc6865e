/*
 * Builds a two-level tree from the presets folder and lets a search add one more category at its
 * front. Scanning fills each preset's details through GetMetadata, and the getters call it again
 * for what is still lacking. Entries are shared, so a search result is the same object as the
 * preset in its category. The tree is one object changed in place, so holders of Tree() see a
 * search at once, but their lists must be told to read it again.
 */
#include "ZKvanePresetModel.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "ZKvaneTextSearch.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPlist.h"

namespace {

constexpr const char* kRecentlyUsedFolder = "Recently Used";
constexpr const char* kLastUsedPresetName = "Last Used 1";
constexpr const char* kPresetAuthorKey = "author";
constexpr const char* kPresetDescriptionKey = "description";
constexpr const char* kPresetPreviewImageKey = "previewImage";

std::string PresetsFolder()
{
    std::string folder;
    // The result is dropped because LoadPresets tests the folder for being empty instead.
    static_cast<void>(GetStackPresetFolderPath(folder));
    return folder;
}

// The file's name without its extension.
std::string PresetNameOfFile(const std::string& path)
{
    std::string name;
    GetFileNameFromFullPath(path, name);
    const size_t dot = name.rfind('.');
    // Only the last extension is cut: "a.b.kvpe" gives "a.b", while a name whose only dot comes
    // first, such as ".kvpe", stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The presets of one folder in name order, each with the path of its real
// file (the extension as it is written); none when the folder cannot be
// listed.
std::optional<ZKvanePresetTree> ScanPresets(const std::string& folder)
{
    std::vector<std::string> files;
    if (!GetFolderContentsFullPaths(folder, files, false, ZKvanePresetModel::kPresetExtension))
        return std::nullopt;
    // The order is by byte value, so "Zoo" comes before "apple".
    std::sort(files.begin(), files.end());
    ZKvanePresetTree presets;
    for (const std::string& file : files) {
        auto preset = std::make_shared<ZKvanePresetEntry>();
        preset->name = PresetNameOfFile(file);
        preset->path = file;
        // The result is dropped so that a preset whose file cannot be read or parsed still appears
        // in the list, just without its details.
        static_cast<void>(ZKvanePresetModel::GetMetadata(preset.get()));
        presets.push_back(std::move(preset));
    }
    return presets;
}

// The category of one sub-folder, without children when the folder cannot
// be listed.
std::shared_ptr<ZKvanePresetEntry> ScanCategory(const std::string& base, const std::string& folderName)
{
    auto category = std::make_shared<ZKvanePresetEntry>();
    category->name = folderName;
    std::string folder = base;
    AppendPathComponent(folder, folderName);
    // An empty folder gives an empty list and a folder that cannot be listed gives no list at all;
    // GetPresetCategories and IsItemExpandable rely on that difference.
    category->children = ScanPresets(folder);
    return category;
}

// An empty text matches no preset, since ZKvaneTextContains never finds an empty word.
bool PresetMatches(const ZKvanePresetEntry& preset, const std::string& text)
{
    return ZKvaneTextContains(preset.name, text) || (preset.author && ZKvaneTextContains(*preset.author, text)) ||
           (preset.description && ZKvaneTextContains(*preset.description, text));
}

} // namespace

ZKvanePresetModel::ZKvanePresetModel()
    : m_tree(std::make_shared<ZKvanePresetTree>()), m_searchResults(std::make_shared<ZKvanePresetEntry>())
{
    m_searchResults->name = kSearchResultsName;
    // The results must always have a children list, because PerformSearch and ClearSearch use it
    // without a test. The category stays out of the tree until the first search.
    m_searchResults->children.emplace();
    LoadPresets();
}

void ZKvanePresetModel::LoadPresets()
{
    const std::string base = PresetsFolder();
    std::vector<std::string> names;
    std::vector<std::string> folders;
    if (base.empty() || !GetFolderContents(base, names, kPresetExtension, &folders))
        return;
    // The presets at the top of the folder come first, as the full-control
    // list shows them.
    if (std::optional<ZKvanePresetTree> loose = ScanPresets(base))
        m_tree->insert(m_tree->end(), loose->begin(), loose->end());
    // Only the new folder names are sorted; entries already in the tree keep their places.
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders)
        m_tree->push_back(ScanCategory(base, folder));
}

int ZKvanePresetModel::Init()
{
    LoadPresets();
    return 0;
}

std::vector<ZKvanePresetEntry*> ZKvanePresetModel::GetPresetCategories() const
{
    std::vector<ZKvanePresetEntry*> categories;
    // The search results are left out by identity, not by name, so a user's folder named "Search
    // Results" still counts as a category. This also keeps a search from gathering its own
    // results.
    for (const std::shared_ptr<ZKvanePresetEntry>& entry : *m_tree)
        if (entry != m_searchResults && entry->children)
            categories.push_back(entry.get());
    return categories;
}

void ZKvanePresetModel::PerformSearch(const char* text)
{
    // Emptying first makes a new search replace the last one instead of adding to it.
    m_searchResults->children->clear();
    const std::string word = text ? text : "";
    const auto gather = [this, &word](const std::shared_ptr<ZKvanePresetEntry>& preset) {
        if (PresetMatches(*preset, word))
            m_searchResults->children->push_back(preset);
    };
    // Top-level presets belong to no category, so they need a pass of their own.
    for (const std::shared_ptr<ZKvanePresetEntry>& entry : *m_tree)
        if (entry->IsPreset())
            gather(entry);
    for (ZKvanePresetEntry* category : GetPresetCategories())
        for (const std::shared_ptr<ZKvanePresetEntry>& preset : *category->children)
            gather(preset);
    // The tree is changed only after both passes, since an insertion would invalidate the
    // iterators of a running loop. A second search finds the category in place and only its
    // contents change.
    if (!SearchIsShown())
        m_tree->insert(m_tree->begin(), m_searchResults);
}

void ZKvanePresetModel::ClearSearch()
{
    // The test guards the erase: without a search shown, the front entry would be one of the
    // user's own.
    if (SearchIsShown())
        m_tree->erase(m_tree->begin());
    m_searchResults->children->clear();
}

bool ZKvanePresetModel::SearchIsShown() const
{
    // Looking at the front alone is enough because PerformSearch inserts the results only there.
    return !m_tree->empty() && m_tree->front() == m_searchResults;
}

void ZKvanePresetModel::SetLocalizedNames(const std::string& searchResultsName)
{
    m_searchResults->name = searchResultsName;
}

std::string ZKvanePresetModel::GetPresetPath(const ZKvanePresetEntry* item)
{
    return ItemIsPreset(item) ? *item->path : std::string();
}

std::string ZKvanePresetModel::GetPresetAuthor(ZKvanePresetEntry* item)
{
    static_cast<void>(GetMetadata(item));
    return item && item->author ? *item->author : std::string();
}

std::string ZKvanePresetModel::GetPresetDescription(ZKvanePresetEntry* item)
{
    static_cast<void>(GetMetadata(item));
    return item && item->description ? *item->description : std::string();
}

std::optional<std::vector<uint8_t>> ZKvanePresetModel::GetPresetPreviewImageData(ZKvanePresetEntry* item)
{
    static_cast<void>(GetMetadata(item));
    // The caller gets a copy of the image bytes, so changing them leaves the entry as it was.
    return item ? item->previewImage : std::nullopt;
}

std::string ZKvanePresetModel::GetLastUsedPresetPath()
{
    std::string path = PresetsFolder();
    AppendPathComponent(path, kRecentlyUsedFolder);
    AppendPathComponent(path, kLastUsedPresetName);
    // Only the path is put together; whether such a file exists is not checked.
    return path + "." + kPresetExtension;
}

int ZKvanePresetModel::GetMetadata(ZKvanePresetEntry* item)
{
    // All three fields must be present to skip the reading, so a preset whose file has no preview
    // image is read again at each call.
    if (!ItemIsPreset(item) || (item->author && item->description && item->previewImage))
        return 0;
    try {
        const ZarvelWholeFile file = ReadWholeFile(*item->path, ZarvelPlist::kMaxBytes);
        // The fields stay unset after a failed read, so a later call tries again.
        if (file.status != ZarvelWholeFileStatus::kOk)
            return 0;
        ZarvelPlist values;
        if (ZarvelPlist::FromXml(file.bytes, values) != ZarvelPlistStatus::kOk || !values.isDictionary())
            return ZARVEL_LOGGED(kZarvelOutOfMemory);
        for (auto [key, field] :
             {std::pair{kPresetAuthorKey, &item->author}, std::pair{kPresetDescriptionKey, &item->description}}) {
            // A field that is already set is kept, whatever the file says now.
            if (*field)
                continue;
            std::string text;
            // A missing key still sets the field, to an empty text, which marks it as read.
            static_cast<void>(values.getString(key, text));
            *field = std::move(text);
        }
        std::vector<uint8_t> image;
        if (!item->previewImage && values.getData(kPresetPreviewImageKey, image) == ZarvelPlistStatus::kOk)
            item->previewImage = std::move(image);
        return 0;
    } catch (const std::exception&) {
        // Exceptions end here as an error code, so one bad file cannot stop a scan of the whole
        // folder.
        return ZARVEL_LOGGED(kZarvelUnexpected);
    }
}
