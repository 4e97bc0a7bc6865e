#pragma once

#include <array>
#include <cstdint>

#include "tagWizardData.h"

// The colour of one guided-mode variation: a red, a green and a blue map
// from input level (0..255) to output level (0..1), built from the
// variation's brightness, colour cast and skin-tone differences with the
// colour lookup tables. The preview hands the maps to the GL upload; the
// sharpening, the dropper and the final render apply them on the CPU with
// the same rounding, 16-bit samples through the maps interpolated between
// their entries so that 16-bit images keep their precision.
struct KVWizardColorMaps {
    static constexpr int kEntries = 256;
    using Map = std::array<float, kEntries>;

    Map red;
    Map green;
    Map blue;

    // Entry v = v / 255 in all three maps.
    static const Map& IdentityMap();
    static KVWizardColorMaps Identity();

    // The maps of a variation. Needs the colour tables loaded
    // (KVLookupData::LoadLookupTables); without them the maps are the
    // identity.
    static KVWizardColorMaps Generate(const tagWizardData& data);
    // Whether two variations have the same maps: brightness, colour amount
    // and type and the three skin differences agree; sharpness, opacity and
    // the bypass flag do not take part.
    static bool isEqualInTermsOfMapTable(const tagWizardData& a, const tagWizardData& b);

    const Map& channel(int c) const { return c == 0 ? red : c == 1 ? green : blue; }
    bool operator==(const KVWizardColorMaps&) const = default;
};

// The highest sample of a depth: 255 for 8 bits, the host's 32768 for 16.
constexpr uint32_t KVSampleMax(int bytesPerChannel) { return bytesPerChannel == 2 ? 32768u : 255u; }

// A value in 0..max, clamped, then rounded half up.
inline uint32_t KVStoreSample(float value, uint32_t max)
{
    const float clamped = value < 0.0f ? 0.0f : value > static_cast<float>(max) ? static_cast<float>(max) : value;
    return static_cast<uint32_t>(clamped + 0.5f);
}

// One map applied to samples of one depth through a table made once:
// an 8-bit sample v becomes map[v] x 255, a 16-bit sample its position
// v x 255 / 32768 between two entries, interpolated, x 32768.
class KVSampleMapper {
public:
    KVSampleMapper(const KVWizardColorMaps::Map& map, int bytesPerChannel);
    uint16_t operator()(uint32_t sample) const { return m_table[sample <= m_max ? sample : m_max]; }
    // The map's output for a sample, before rounding (0..max).
    static float MappedValue(const KVWizardColorMaps::Map& map, uint32_t sample, int bytesPerChannel);

private:
    uint32_t m_max;
    std::array<uint16_t, 32769> m_table{};
};

// The first colours channels of a run of pixels (planes samples each, of
// bytesPerChannel bytes) through one mapper per channel, in place.
void KVMapPixels(unsigned char* pixels, int count, int planes, int colours, int bytesPerChannel,
                 const KVSampleMapper* mappers);
