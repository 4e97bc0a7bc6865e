/*
 * Builds one tone map per colour channel from the wizard's settings and applies such maps to
 * pixels. Generate sends the levels 0 to 255 through lookup tables for brightness, then the colour
 * shift, then the per-channel differences, and scales the result to 0 to 1. KVSampleMapper turns a
 * map into a table of stored samples for one sample depth, and KVMapPixels runs one mapper per
 * colour over interleaved pixels.
 */
#include "KVWizardColorMaps.h"

#include <cmath>
#include <cstdlib>

#include "KVLookupData.h"

namespace {

using Level = std::array<uint8_t, KVWizardColorMaps::kEntries>;

// Percent fields count by their low byte, as signed 8-bit values.
int Percent(int32_t field) { return static_cast<int8_t>(field & 0xFF); }

// The Up table for a positive amount, the Down table otherwise.
const uint8_t* TableFor(int amount) { return gColorTable[amount > 0 ? 0 : 1]; }

// The amount must not be 0, since column 0 holds amount 1; callers skip zero amounts. Level 10
// with amount -30 reads row 10, column 29, and the sign matters only in the choice of table.
uint8_t Lookup(const uint8_t* table, uint8_t level, int amount)
{
    return table[static_cast<size_t>(level) * KVLookupData::kWideTableWidth + static_cast<size_t>(std::abs(amount)) - 1];
}

void Apply(Level& levels, const uint8_t* table, int amount)
{
    for (uint8_t& level : levels)
        level = Lookup(table, level, amount);
}

KVWizardColorMaps::Map ToMap(const Level& levels)
{
    KVWizardColorMaps::Map map{};
    for (size_t v = 0; v < map.size(); ++v)
        map[v] = static_cast<float>(levels[v]) / 255.0f;
    return map;
}

} // namespace

const KVWizardColorMaps::Map& KVWizardColorMaps::IdentityMap()
{
    static const Map identity = [] {
        Map map{};
        for (size_t v = 0; v < map.size(); ++v)
            map[v] = static_cast<float>(v) / 255.0f;
        return map;
    }();
    return identity;
}

KVWizardColorMaps KVWizardColorMaps::Identity() { return {IdentityMap(), IdentityMap(), IdentityMap()}; }

KVWizardColorMaps KVWizardColorMaps::Generate(const tagWizardData& data)
{
    // Without the tables no setting can be looked up, so every channel maps to itself.
    if (!KVLookupData::IsLoaded())
        return Identity();
    Level brightness{};
    for (size_t v = 0; v < brightness.size(); ++v)
        brightness[v] = static_cast<uint8_t>(v);
    if (const int b = Percent(data.brightness); b != 0)
        Apply(brightness, TableFor(b), b);

    // The channels part only after brightness, so each later table reads a level that brightness
    // has already changed.
    Level channels[3] = {brightness, brightness, brightness};
    int amount = Percent(data.colorAmount);
    const char type = data.colorType;
    // C, M and Y are treated as the opposite direction of R, G and B on the same channel.
    if (type == 'C' || type == 'M' || type == 'Y')
        amount = -amount;
    if (amount != 0) {
        const int raised = type == 'C' || type == 'R' ? 0 : type == 'M' || type == 'G' ? 1 : 2;
        // The raised channel moves one way and the other two the opposite way. Type M with 20
        // becomes -20 on channel 1: green uses the Down table, red and blue the Up table, all at
        // column 19.
        for (int c = 0; c < 3; ++c)
            Apply(channels[c], TableFor(c == raised ? amount : -amount), amount);
    }
    const int diffs[3] = {data.rDiff, data.gDiff, data.bDiff};
    for (int c = 0; c < 3; ++c)
        if (diffs[c] != 0)
            Apply(channels[c], TableFor(diffs[c]), diffs[c]);
    return {ToMap(channels[0]), ToMap(channels[1]), ToMap(channels[2])};
}

bool KVWizardColorMaps::isEqualInTermsOfMapTable(const tagWizardData& a, const tagWizardData& b)
{
    // These are the fields Generate reads; one added there must be added here too, or a change to
    // it would pass as equal.
    return a.brightness == b.brightness && a.colorAmount == b.colorAmount && a.colorType == b.colorType &&
           a.rDiff == b.rDiff && a.gDiff == b.gDiff && a.bDiff == b.bDiff;
}

float KVSampleMapper::MappedValue(const KVWizardColorMaps::Map& map, uint32_t sample, int bytesPerChannel)
{
    if (bytesPerChannel != 2)
        return map[sample > 255 ? 255 : sample] * 255.0f;
    // The 16-bit scale ends at 32768. Stopping here also keeps below + 1 within the map: 32767
    // lands just under 255, so it reads entries 254 and 255.
    if (sample >= 32768)
        return map[255] * 32768.0f;
    // Sample 16384 gives position 127.5, halfway between entries 127 and 128.
    const float position = static_cast<float>(sample) * (255.0f / 32768.0f);
    const int below = static_cast<int>(position);
    const float fraction = position - static_cast<float>(below);
    const float low = map[static_cast<size_t>(below)];
    const float high = map[static_cast<size_t>(below + 1)];
    return (low + (high - low) * fraction) * 32768.0f;
}

namespace {

template <typename Sample>
void MapRun(Sample* pixels, int count, int planes, int colours, const KVSampleMapper* mappers)
{
    if (colours == 3) {
        // One pass over the pixels: each is read and written once.
        const KVSampleMapper& red = mappers[0];
        const KVSampleMapper& green = mappers[1];
        const KVSampleMapper& blue = mappers[2];
        for (Sample* s = pixels; count > 0; --count, s += planes) {
            s[0] = static_cast<Sample>(red(s[0]));
            s[1] = static_cast<Sample>(green(s[1]));
            s[2] = static_cast<Sample>(blue(s[2]));
        }
        return;
    }
    // Only the first colours samples of each pixel are written; further planes, such as alpha, are
    // stepped over.
    for (int c = 0; c < colours; ++c) {
        const KVSampleMapper& mapper = mappers[c];
        Sample* s = pixels + c;
        for (int x = 0; x < count; ++x, s += planes)
            *s = static_cast<Sample>(mapper(*s));
    }
}

} // namespace

void KVMapPixels(unsigned char* pixels, int count, int planes, int colours, int bytesPerChannel,
                 const KVSampleMapper* mappers)
{
    // The count is in pixels, not bytes, and two-byte samples need a buffer aligned for uint16_t.
    if (bytesPerChannel == 2)
        MapRun(reinterpret_cast<uint16_t*>(pixels), count, planes, colours, mappers);
    else
        MapRun(pixels, count, planes, colours, mappers);
}

KVSampleMapper::KVSampleMapper(const KVWizardColorMaps::Map& map, int bytesPerChannel)
    : m_max(KVSampleMax(bytesPerChannel))
{
    // The top sample is included, so m_table needs m_max + 1 entries.
    for (uint32_t v = 0; v <= m_max; ++v)
        m_table[v] = static_cast<uint16_t>(KVStoreSample(MappedValue(map, v, bytesPerChannel), m_max));
}
