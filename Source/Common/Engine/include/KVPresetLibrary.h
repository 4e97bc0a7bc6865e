#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProStateData.h"

// One category folder of the preset library, as the preset lists show it.
struct KVPresetCategory {
    std::string name;
    // The category's preset names; absent when the folder could not be listed.
    std::optional<std::vector<std::string>> children;
};

// The preset library on disk and its in-memory tree: presets ("<name>.kvpe")
// at the top level of the "Presets" folder or in one level of category
// folders, and the rotating last-used presets in "Recently Used".
//
// Names from the user never escape the library: a preset or category name
// that is empty, contains "/" or NUL, or starts with "." is refused (1005).
// Files are replaced atomically; a preset is removed from its old place only
// after its new file was written and read back.
class KVPresetLibrary {
public:
    static constexpr int kPresetErrorAlert = 16104;
    static constexpr int kLastUsedCount = 6;
    static constexpr const char* kLastUsedStemKey = "(STR_LAST_USED_PRESET_NAME)";
    static constexpr const char* kLastUsedStemDefault = "Recently Used/Last Used";

    using AlertHandler = std::function<void(int code)>;

    // An empty folder means the product's preset library folder.
    explicit KVPresetLibrary(std::string folder = {});

    const std::string& Folder() const { return m_folder; }
    // Shows the product's error alert; by default the code is only logged.
    void SetAlertHandler(AlertHandler handler) { m_alert = std::move(handler); }

    // --- The tree ---
    // Appends the library's entries: top-level presets, then categories.
    void LoadPresets();
    const std::vector<std::string>& TopLevelPresets() const { return m_topLevel; }
    std::vector<KVPresetCategory*> GetPresetCategories() const;
    KVPresetCategory* FindCategory(const std::string& name) const;

    bool CategoryExists(const std::string& name) const;
    bool PresetExists(const KVPresetCategory* category, const std::string& name) const;
    // The new category, or null when the name is refused.
    KVPresetCategory* CreateCategory(const std::string& name);

    // --- Presets on disk ---
    // The preset's file (the real file when its extension differs in case);
    // empty when a name is refused.
    std::string PresetPath(const KVPresetCategory* category, const std::string& name) const;
    // The file of a stack preset as a batch names it: "Name" or
    // "Category/Name", the preset extension added when missing. False when
    // a part is refused as an item name, so that the file would leave the
    // folder.
    [[nodiscard]] static bool StackPresetPath(const std::string& folder, std::string name, std::string& path);
    [[nodiscard]] int SavePreset(KVPresetCategory* category, const std::string& name, const ProStateData& state,
                                 const std::string* author, const std::string* description);
    // -1 without an alert when the file cannot be read; the alert when it
    // does not parse. target is changed only on 0.
    [[nodiscard]] int LoadPreset(const std::string& path, ProStateData& target);
    [[nodiscard]] int LoadPreset(const KVPresetCategory* category, const std::string& name, ProStateData& target);
    // The bytes of a preset file that loads, read with the cap of a property
    // list: 0, or -1 with what is wrong in problem, in a user's words ("it
    // does not exist", "truncated ...", "kToneBrightnessKey is missing").
    [[nodiscard]] static int ReadPresetFile(const std::string& path, std::string& bytes, std::string& problem);
    // 0 with the strings unchanged when the file cannot be read.
    [[nodiscard]] int GetMetadata(const KVPresetCategory* category, const std::string& name, std::string& author,
                                  std::string& description) const;
    int DeleteCategory(KVPresetCategory* category);
    int DeletePreset(KVPresetCategory* category, const std::string& name);
    // 0, or the system's error number with the tree unchanged.
    [[nodiscard]] int RenamePreset(KVPresetCategory* category, const std::string& oldName, const std::string& newName);
    // The moved preset becomes current; 0 or the system's error number.
    [[nodiscard]] int MovePreset(KVPresetCategory* from, const std::string& name, KVPresetCategory* to,
                                 const std::string& newName, ProStateData& current);
    // Rotates "Recently Used": number 1 becomes the current settings.
    [[nodiscard]] int SaveLastUsedPreset(const ProStateData& current);
    // The path of last-used preset number n (1..6).
    std::string LastUsedPath(int n) const;
    // The category folder of the last-used presets ("Recently Used").
    static std::string LastUsedCategoryName();
    void ShowPresetsFolder() const;

private:
    std::string CategoryFolder(const KVPresetCategory* category) const;
    void Alert(int code) const;
    static void RenameInChildren(KVPresetCategory& category, const std::string& oldName, const std::string& newName);
    static void AddToChildren(KVPresetCategory& category, const std::string& name);
    static void RemoveFromChildren(KVPresetCategory& category, const std::string& name);

    std::string m_folder;
    std::vector<std::string> m_topLevel;
    std::vector<std::unique_ptr<KVPresetCategory>> m_categories;
    AlertHandler m_alert;
};
