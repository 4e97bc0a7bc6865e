/*
 * Turns sampled skin levels into table percents and library keys, keeping no state and letting the
 * library's exceptions pass to the caller.
 */
#include "KVSkinToneMath.h"

#include <algorithm>

#include "KVLookupData.h"
#include "KVSkinLibrary.h"

namespace KVSkinToneMath {
namespace {

constexpr int kWidth = KVLookupData::kWideTableWidth;

uint8_t ColorEntry(int table, uint8_t level, int percent)
{
    // Percents run from 1 to kWidth, so the -1 makes percent 1 the first column: level 2 at
    // percent 1 reads entry 2 * kWidth.
    return gColorTable[table][level * kWidth + percent - 1];
}

} // namespace

int32_t GetColorDifference(uint8_t from, uint8_t to)
{
    if (from == to)
        return 0;
    if (to > from) {
        for (int percent = 1; percent <= kWidth; ++percent)
            if (ColorEntry(0, from, percent) >= to)
                return percent;
        return kWidth;
    }
    for (int percent = 1; percent <= kWidth; ++percent)
        if (ColorEntry(1, from, percent) <= to)
            return -percent;
    return -kWidth;
}

uint8_t ClampBrightness(const KVSkinLibrary& library, uint8_t saturation, uint8_t red, uint8_t b)
{
    const uint8_t up = ColorEntry(0, red, kWidth);
    const uint8_t down = ColorEntry(1, red, kWidth);
    int lo = library.GetMinBrightForRed(saturation, down);
    int hi = library.GetMaxBrightForRed(saturation, up);
    if (hi == 255)
        hi = library.GetMaxBrightness(saturation);
    const auto span = static_cast<uint8_t>(hi - lo + 1);
    // A span of 1 means the ends meet and 0 that hi lies one below lo; both are widened to two
    // keys. With lo = hi = 40 in a group of 30 to 60, the range becomes 40 to 41; if the group
    // ends at 40, it becomes 39 to 40.
    if (span == 0 || span == 1) {
        const int t = lo + 1;
        const int groupLeast = library.GetMinBrightness(saturation);
        hi = groupLeast > t ? groupLeast : std::min<int>(t, library.GetMaxBrightness(saturation));
        lo = hi - 1;
    }
    return static_cast<uint8_t>(b < lo ? lo : b > hi ? hi : b);
}

uint8_t SampleHue(const KVSkinLibrary& library, uint8_t nearestHue)
{
    // Five below in 8-bit arithmetic would wrap round for the lowest hues.
    return static_cast<uint8_t>(std::max<int>(nearestHue - 5, library.m_minHue));
}

void SaturationRange(const KVSkinLibrary& library, uint8_t saturation, int& minimum, int& maximum)
{
    minimum = library.GetLeastSaturation(library.GetMinBrightness(saturation));
    maximum = library.m_maxSaturation;
}

} // namespace KVSkinToneMath
