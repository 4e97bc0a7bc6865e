#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The image-resources section of a Photoshop document: blocks of a
// four-byte signature, a 16-bit id, a length-prefixed name padded to an
// even length (length byte included), a 32-bit data size and the data
// padded to an even length. Every length is checked against the section.
namespace PsdResources {

constexpr uint16_t kResolutionInfo = 1005;
constexpr uint16_t kICCProfile = 1039;
constexpr uint16_t kExifData = 1058;

// Whether the whole section walks cleanly to its end.
[[nodiscard]] bool IsWellFormed(std::span<const uint8_t> section);

// The data of the first resource with this id; none when there is none
// or the walk meets a damaged block first.
std::optional<std::span<const uint8_t>> Find(std::span<const uint8_t> section, uint16_t id);

// The section with the first resource of this id holding data instead
// (its name kept), or the resource appended when there is none. The
// section must be well formed.
std::vector<uint8_t> Replace(std::span<const uint8_t> section, uint16_t id, std::span<const uint8_t> data);

// The section without the first resource of this id. The section must be
// well formed.
std::vector<uint8_t> Remove(std::span<const uint8_t> section, uint16_t id);

// The resolution-info data: horizontal and vertical pixels per inch as
// 16.16 fixed point, display units kept from the old data when given.
std::vector<uint8_t> ResolutionInfo(double hPerInch, double vPerInch, std::span<const uint8_t> old = {});
// Pixels per inch from resolution-info data; false when it is too short.
[[nodiscard]] bool ReadResolution(std::span<const uint8_t> data, double& hPerInch, double& vPerInch);

}  // namespace PsdResources
