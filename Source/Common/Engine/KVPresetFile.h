#pragma once

#include <string>
#include <string_view>

#include "ProStateData.h"

// The preset file format ("kvpe"): an XML property list of one flat
// dictionary holding a ProStateData. The batch plug-in, the bridge and the
// plug-in host read the same files, so the keys below bind all of them.
//
// Reading rules: numbers must be property-list integers of any width (a
// real fails the load), flags property-list booleans, curves arrays of an
// even number of integers; every required key must be present. Values are
// clamped to the ranges of their fields, so a hand-edited or hostile file
// can never index a table out of range. On any failure the target is left
// as it was.
namespace KVPresetFile {

constexpr int kMalformed = -1;
constexpr int kCannotCreate = -148;
constexpr const char* kExtension = "kvpe";
constexpr const char* kAuthorKey = "author";
constexpr const char* kDescriptionKey = "description";

// The XML bytes of a preset; author and description only when given.
[[nodiscard]] int Save(const ProStateData& state, const std::string* author, const std::string* description,
                       std::string& xml);

// Parses preset bytes into target; 0, or kMalformed with target unchanged
// and, when problem is given, what is wrong in a user's words ("truncated
// ...", "kToneBrightnessKey is missing", "kToneContrastKey holds a real
// number, not an integer").
[[nodiscard]] int Load(std::string_view bytes, ProStateData& target, std::string* problem = nullptr);

// Reads a preset file's bytes, refusing a file larger than a property list
// may be before reading it; 0, or kMalformed with what is wrong in problem.
[[nodiscard]] int ReadBytes(const std::string& path, std::string& bytes, std::string* problem = nullptr);

// Copies "author" and "description" into the strings (a missing key leaves
// its string as it was); kMalformed when the bytes are not a dictionary or a
// value is not a string.
[[nodiscard]] int GetMetadata(std::string_view bytes, std::string& author, std::string& description);

} // namespace KVPresetFile
