#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZKvanePresetEntry.h"

// The user's presets as the bridges browse them: the "kvpe" files at the
// top of the presets folder first (as the full-control list shows them),
// then one category a sub-folder, holding the "kvpe" files in it (each
// level sorted by name),
// each preset's author, description and preview image read from its file.
// A search gathers the matching presets into a category at the front of
// the tree, "Search Results" unless SetLocalizedNames names it otherwise.
// The tree is scanned when the model is made and not again while it lives.
class ZKvanePresetModel {
public:
    static constexpr const char* kSearchResultsName = "Search Results";
    static constexpr const char* kPresetExtension = "kvpe";

    ZKvanePresetModel();
    virtual ~ZKvanePresetModel() = default;
    ZKvanePresetModel(const ZKvanePresetModel&) = delete;
    ZKvanePresetModel& operator=(const ZKvanePresetModel&) = delete;

    virtual void clearAll() {}

    // Scans the presets folder (created when missing) and appends its
    // presets and categories to the tree as it stands. A folder that cannot be listed
    // adds nothing; a category folder that cannot be listed is added
    // without children.
    void LoadPresets();
    // LoadPresets once more; 0.
    int Init();

    // The tree the lists show, kept up to date by searches.
    const std::shared_ptr<const ZKvanePresetTree> Tree() const { return m_tree; }
    // The categories that have children, the search results left out, in
    // tree order.
    std::vector<ZKvanePresetEntry*> GetPresetCategories() const;

    // Fills the search results with the presets whose name, author or
    // description contains the text (ignoring case), each once, in tree
    // order (the top-level presets first), and puts them at the front of
    // the tree.
    void PerformSearch(const char* text);
    // Takes the search results out of the tree and empties them.
    void ClearSearch();
    bool SearchIsShown() const;

    void SetLocalizedNames(const std::string& searchResultsName);

    static bool ItemIsPreset(const ZKvanePresetEntry* item) { return item != nullptr && item->IsPreset(); }
    // The preset's file; empty for a category or no item.
    static std::string GetPresetPath(const ZKvanePresetEntry* item);
    // Read from the file on first use; empty when the file has none.
    static std::string GetPresetAuthor(ZKvanePresetEntry* item);
    static std::string GetPresetDescription(ZKvanePresetEntry* item);
    // None when the file has no preview image.
    static std::optional<std::vector<uint8_t>> GetPresetPreviewImageData(ZKvanePresetEntry* item);
    // "<presets folder>/Recently Used/Last Used 1.kvpe".
    static std::string GetLastUsedPresetPath();

    // Adds the file's author and description (empty when absent) and its
    // preview image (when present) to a preset that lacks them. 0 also when
    // there is nothing to do or the file cannot be read; kZarvelOutOfMemory
    // (logged) when the file is not a property-list dictionary.
    static int GetMetadata(ZKvanePresetEntry* item);

private:
    std::shared_ptr<ZKvanePresetTree> m_tree;
    std::shared_ptr<ZKvanePresetEntry> m_searchResults;
};
