#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One entry of the preset browser's tree. A category has a name and, when
// its folder could be listed, its children; a preset has a name, the path
// of its file and, once read from the file, its author, description and
// preview image. A preset sits in its category and, while a search is
// shown, in the search results as the same entry.
struct ZKvanePresetEntry {
    std::string name;
    std::optional<std::vector<std::shared_ptr<ZKvanePresetEntry>>> children;
    std::optional<std::string> path;
    std::optional<std::string> author;
    std::optional<std::string> description;
    std::optional<std::vector<uint8_t>> previewImage;

    bool IsPreset() const { return path.has_value(); }
};

using ZKvanePresetTree = std::vector<std::shared_ptr<ZKvanePresetEntry>>;
