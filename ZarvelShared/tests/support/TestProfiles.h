#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

// ICC profiles built with the colour engine for the colour tests: sRGB and
// two wider RGB spaces from their primaries (one like Adobe RGB, D65 and
// gamma 2.2; one like ProPhoto, D50 and gamma 1.8).
namespace test_profiles {

enum class Space { kSRGB, kAdobeLike, kProPhotoLike };

inline cmsHPROFILE Open(Space space)
{
    if (space == Space::kSRGB)
        return cmsCreate_sRGBProfile();
    const bool adobe = space == Space::kAdobeLike;
    const cmsCIExyY white = adobe ? cmsCIExyY{0.3127, 0.3290, 1.0} : cmsCIExyY{0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE primaries = adobe ? cmsCIExyYTRIPLE{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}
                                            : cmsCIExyYTRIPLE{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0},
                                                              {0.0366, 0.0001, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, adobe ? 2.2 : 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return profile;
}

// The profile's bytes; the profile is closed. The header's creation time
// is fixed (2020-01-01 00:00:00): the engine stamps the clock's, and two
// profiles made a second apart must still compare equal.
inline std::vector<uint8_t> Save(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    constexpr size_t kDateTime = 24;  // six big-endian 16-bit fields
    const uint16_t fixed[6] = {2020, 1, 1, 0, 0, 0};
    for (size_t i = 0; i < 6 && bytes.size() >= kDateTime + 12; ++i) {
        bytes[kDateTime + 2 * i] = static_cast<uint8_t>(fixed[i] >> 8);
        bytes[kDateTime + 2 * i + 1] = static_cast<uint8_t>(fixed[i] & 0xFF);
    }
    return bytes;
}

inline std::vector<uint8_t> Bytes(Space space) { return Save(Open(space)); }

// The engine's own 8-bit transform of RGB triplets, with the source
// profile's rendering intent.
inline std::vector<uint8_t> Transform(Space from, Space to, const std::vector<uint8_t>& rgb)
{
    cmsHPROFILE source = Open(from);
    cmsHPROFILE destination = Open(to);
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, destination, TYPE_RGB_8,
                                                 cmsGetHeaderRenderingIntent(source), 0);
    std::vector<uint8_t> out(rgb.size());
    cmsDoTransform(transform, rgb.data(), out.data(), static_cast<cmsUInt32Number>(rgb.size() / 3));
    cmsDeleteTransform(transform);
    cmsCloseProfile(source);
    cmsCloseProfile(destination);
    return out;
}

} // namespace test_profiles
