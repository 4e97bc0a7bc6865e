/*
 * Builds a four-record skin library around levels taken from the colour tables and writes it for
 * tests. Records reads gColorTable, so the tables must be loaded first; Prepare keeps that order.
 */
#include "SkinFixture.h"

#include <filesystem>

#include "KVLookupData.h"
#include "ModelTestHost.h"

std::vector<SkinColorRecord> NarrowSkinLibrary::Records()
{
    const int width = KVLookupData::kWideTableWidth;
    const uint8_t up = gColorTable[0][kSampleRed * width + width - 1];
    const uint8_t down = gColorTable[1][kSampleRed * width + width - 1];
    const auto red = [](int level) { return static_cast<uint8_t>(level); };
    // The outer records sit just beyond the two table levels: down = 120 and up = 136 would give
    // reds 119, 128, 137 and 138.
    return {
        {1, kSaturation, 10, kNearestHue, red(down - 1), 60, 50},
        {0, kSaturation, 20, kNearestHue, kSampleRed, 90, 80},
        {1, kSaturation, 30, kNearestHue, red(up + 1), 120, 100},
        {1, kSaturation, 40, kNearestHue, red(up + 2), 140, 120},
    };
}

void NarrowSkinLibrary::Write(const std::string& folder)
{
    WriteSkinLibrary(folder, "All", kSaturation, kSaturation, kNearestHue, kNearestHue, Records());
}

std::string NarrowSkinLibrary::Prepare(const std::string& home)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    const std::string folder = home + "/Resources";
    std::filesystem::create_directories(folder);
    Write(folder);
    return folder;
}
