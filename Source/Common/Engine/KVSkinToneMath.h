#pragma once

#include <cstdint>

class KVSkinLibrary;

// Skin-tone arithmetic shared by the full-control and guided models. The
// colour lookup tables must be loaded (KVLookupData::IsLoaded).
namespace KVSkinToneMath {

// The signed percent of the colour tables that moves level from nearest to
// level to: the first percent whose up (or down) entry reaches it, +-100 when
// none does, 0 for equal levels.
int32_t GetColorDifference(uint8_t from, uint8_t to);

// Brightness key b of the sample's nearest record, clamped into the
// brightness range the library gives the sample's red level in its
// saturation group (never narrower than two keys).
uint8_t ClampBrightness(const KVSkinLibrary& library, uint8_t saturation, uint8_t red, uint8_t b);

// The hue key 5 below the nearest record's, never below the least hue.
uint8_t SampleHue(const KVSkinLibrary& library, uint8_t nearestHue);

// The saturation range of the warmth control: from the least saturation
// having records at the minimum brightness of saturation's group up to the
// library's greatest saturation.
void SaturationRange(const KVSkinLibrary& library, uint8_t saturation, int& minimum, int& maximum);

} // namespace KVSkinToneMath
