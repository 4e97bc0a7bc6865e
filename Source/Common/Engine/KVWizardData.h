#pragma once

#include <string>
#include <string_view>

#include "tagWizardData.h"

// The guided mode's recorded result (descriptor key kvwd): an XML property
// list of one flat dictionary holding a variation. bypassColorMaps is not
// stored. Reading follows the preset files' rules (integers of any width,
// no reals, every key required) and clamps every field to its range, so
// recorded data can never steer the renderer outside its tables.
namespace KVWizardData {

constexpr int kMalformed = -1;
constexpr int kCannotCreate = -148;

[[nodiscard]] int Save(const tagWizardData& data, std::string& xml);
// 0 with target replaced (bypassColorMaps false), or kMalformed with target
// unchanged.
[[nodiscard]] int Load(std::string_view bytes, tagWizardData& target);

} // namespace KVWizardData
