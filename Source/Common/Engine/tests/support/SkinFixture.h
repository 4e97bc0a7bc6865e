#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KVSkinLibrary.h"

// A skin-tone library "AllV2" of one saturation group (key 20) whose
// brightness range for the sample's red level is the single key 20 while
// the group spans 10 to 40; the record at brightness 20 is not usable, so
// the sample's nearest record lies at 30, outside the range. Every record
// has the least hue, 2.
struct NarrowSkinLibrary {
    static constexpr uint8_t kSampleRed = 128;
    static constexpr uint8_t kSaturation = 20;
    static constexpr uint8_t kNearestHue = 2;

    // Writes the file into folder; the colour tables must be loaded.
    static void Write(const std::string& folder);
    // Loads the colour tables, writes the file into "<home>/Resources" and
    // answers that folder.
    static std::string Prepare(const std::string& home);
    static std::vector<SkinColorRecord> Records();
};
