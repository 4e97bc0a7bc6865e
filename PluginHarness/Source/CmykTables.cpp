/*
 * Converts between RGB and CMYK through two coarse grids. Build samples a profile at each grid
 * point and then lays the fixed rows over the result; Host does this once for the standard profile
 * and keeps the tables. The conversion methods only read them, blending the grid points around the
 * input.
 */
#include "CmykTables.h"

#include <algorithm>

#include "CmykProfile.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

constexpr int kN = CmykTables::kGridPoints;
constexpr int kStep = CmykTables::kStep;

// Serves both directions: one side is the key that picks the grid entry, the other the bytes
// written there.
struct FixedRgb {
    uint8_t cmyk[4];
    uint8_t rgb[3];
};
// The host's own rows, kept whatever the profile says.
constexpr FixedRgb kFixedCmykToRgb[] = {
    {{255, 255, 255, 255}, {255, 255, 255}},
    {{0, 0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0, 255}, {33, 24, 32}},
};
// Keys must lie on the grid, as 0 and 255 do, since IndexOf rounds other values down to a
// neighbouring point.
constexpr FixedRgb kFixedRgbToCmyk[] = {
    {{255, 255, 255, 255}, {255, 255, 255}},
    {{88, 121, 124, 0}, {0, 0, 0}},
    {{255, 23, 0, 255}, {255, 0, 0}},
    {{66, 255, 10, 255}, {0, 255, 0}},
    {{32, 39, 255, 255}, {0, 0, 255}},
};

int GridIndex(uint8_t value)
{
    return value / kStep;
}

// Grid cell and the weights of its low and high point for one input.
struct Axis {
    int cell;
    int weight[2];
};

Axis AxisOf(uint8_t v)
{
    // Plain division would give cell 5, whose high point lies past the last one. Using cell 4 with
    // all weight on its high point reaches the same entry inside the table.
    if (v == 255)
        return {kN - 2, {0, kStep}};
    // For 60 this gives cell 1 with weights 42 and 9; the two always add up to 51.
    return {v / kStep, {kStep - v % kStep, v % kStep}};
}

// Interpolates the 2^Inputs grid points around the input; entries of
// Outputs bytes, the first input the slowest.
template <int Inputs, int Outputs, size_t Size>
void Lookup(const std::array<uint8_t, Size>& table, const uint8_t* in, uint8_t* out)
{
    Axis axes[Inputs];
    for (int a = 0; a < Inputs; ++a)
        axes[a] = AxisOf(in[a]);
    uint64_t sums[Outputs] = {};
    // Each bit of corner picks the low or high point of one axis, the first input taking the top
    // bit.
    for (int corner = 0; corner < (1 << Inputs); ++corner) {
        uint64_t weight = 1;
        size_t index = 0;
        for (int a = 0; a < Inputs; ++a) {
            const int high = (corner >> (Inputs - 1 - a)) & 1;
            weight *= static_cast<uint64_t>(axes[a].weight[high]);
            index = index * kN + static_cast<size_t>(axes[a].cell + high);
        }
        if (weight == 0)
            continue;
        for (int o = 0; o < Outputs; ++o)
            sums[o] += weight * table[index * Outputs + o];
    }
    // Corner weights add up to 51 to the power of Inputs, so this division restores the byte
    // range. On one axis, 100 and 200 weighted 42 and 9 give 6000 / 51, cut to 117.
    uint64_t whole = 1;
    for (int a = 0; a < Inputs; ++a)
        whole *= kStep;
    for (int o = 0; o < Outputs; ++o)
        out[o] = static_cast<uint8_t>(sums[o] / whole);
}

// Every grid point of the given number of axes, first axis slowest.
template <int Axes>
std::array<uint8_t, Axes> GridPoint(size_t index)
{
    // Peels base-6 digits off the index from the fastest axis. With three axes, index 8 becomes
    // {0, 51, 102}, and IndexOf turns that back into 8.
    std::array<uint8_t, Axes> point{};
    for (int a = Axes - 1; a >= 0; --a) {
        point[static_cast<size_t>(a)] = static_cast<uint8_t>((index % kN) * kStep);
        index /= kN;
    }
    return point;
}

template <int Axes>
size_t IndexOf(const uint8_t* point)
{
    size_t index = 0;
    for (int a = 0; a < Axes; ++a)
        index = index * kN + static_cast<size_t>(GridIndex(point[a]));
    return index;
}

}  // namespace

// Borrows the profile without closing it. Every early return leaves built false and the tables all
// zero, so callers must check built.
CmykTables CmykTables::Build(void* cmykProfile)
{
    CmykTables tables;
    if (!cmykProfile || cmsGetColorSpace(cmykProfile) != cmsSigCmykData)
        return tables;
    const LcmsProfile srgb(cmsCreate_sRGBProfile());
    constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;
    // The host's CMYK runs from full ink at 0: the reversed CMYK layout.
    const LcmsTransform toCmyk(cmsCreateTransform(srgb.get(), TYPE_RGB_8, cmykProfile, TYPE_CMYK_8_REV,
                                                  INTENT_RELATIVE_COLORIMETRIC, kFlags));
    const LcmsTransform toRgb(cmsCreateTransform(cmykProfile, TYPE_CMYK_8_REV, srgb.get(), TYPE_RGB_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, kFlags));
    if (!toCmyk || !toRgb)
        return tables;
    for (size_t i = 0; i < tables.gRgb2Cmyk.size() / 4; ++i) {
        const std::array<uint8_t, 3> rgb = GridPoint<3>(i);
        cmsDoTransform(toCmyk.get(), rgb.data(), &tables.gRgb2Cmyk[i * 4], 1);
    }
    for (size_t i = 0; i < tables.gCmyk2Rgb.size() / 3; ++i) {
        const std::array<uint8_t, 4> cmyk = GridPoint<4>(i);
        cmsDoTransform(toRgb.get(), cmyk.data(), &tables.gCmyk2Rgb[i * 3], 1);
    }
    // Has to follow the sampling, which would otherwise overwrite these entries. A replaced point
    // also tints interpolated inputs in the cells next to it.
    for (const FixedRgb& row : kFixedCmykToRgb)
        std::copy(row.rgb, row.rgb + 3, &tables.gCmyk2Rgb[IndexOf<4>(row.cmyk) * 3]);
    for (const FixedRgb& row : kFixedRgbToCmyk)
        std::copy(row.cmyk, row.cmyk + 4, &tables.gRgb2Cmyk[IndexOf<3>(row.rgb) * 4]);
    tables.built = true;
    return tables;
}

const CmykTables& CmykTables::Host()
{
    // The static initializer runs once, even with concurrent first calls. The profile can close
    // afterwards because the tables hold plain bytes.
    static const CmykTables tables = [] {
        const LcmsProfile profile = CmykProfile::Standard();
        CmykTables made = Build(profile.get());
        if (!made.built)
            ZARVEL_LOG_EVENT(kZarvelInvalidState);
        return made;
    }();
    return tables;
}

void CmykTables::CmykToRgb(const uint8_t cmyk[4], uint8_t rgb[3]) const
{
    Lookup<4, 3>(gCmyk2Rgb, cmyk, rgb);
}

void CmykTables::RgbToCmyk(const uint8_t rgb[3], uint8_t cmyk[4]) const
{
    Lookup<3, 4>(gRgb2Cmyk, rgb, cmyk);
}
