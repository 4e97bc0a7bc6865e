/*
 * Builds a cube of colours that maps the image's RGB to the display's. The shorter Generate
 * fetches the display profile and hands over to the longer one, which opens both profiles, sends
 * an even grid of 16-bit colours through one Little CMS transform and rounds the results to 8
 * bits. A bad image profile is an error, whereas a bad display profile only falls back to sRGB.
 */
#include "ZarvelICCLookupTable.h"

#include <lcms2.h>

#include <memory>
#include <new>

#include "ZarvelDisplayProfile.h"
#include "ZarvelErrors.h"
#include "ZarvelLcmsHandles.h"

namespace {

ZarvelLcmsProfile OpenRGBProfile(const void* bytes, size_t length)
{
    // The library takes a 32-bit length, so a larger one is refused before the cast could cut it
    // short.
    if (bytes == nullptr || length == 0 || length > UINT32_MAX)
        return nullptr;
    ZarvelLcmsProfile profile(cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(length)));
    // The transform reads and writes three RGB channels, so a CMYK or grey profile cannot be used
    // with it.
    if (profile && cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        profile.reset();
    return profile;
}

// The display's profile: the given bytes when they make an RGB profile,
// else sRGB.
ZarvelLcmsProfile DisplayProfile(const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty()) {
        ZarvelLcmsProfile profile = OpenRGBProfile(bytes.data(), bytes.size());
        if (profile)
            return profile;
        ZarvelErrors::LogEntry("ZarvelICCLookupTable> the display profile is not an RGB profile; using sRGB\n");
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
    }
    return ZarvelLcmsProfile(cmsCreate_sRGBProfile());
}

} // namespace

int ZarvelICCLookupTable::Generate(const void* imageProfile, size_t length, int gridSize, std::vector<uint8_t>& table)
{
    return Generate(imageProfile, length, ZarvelDisplayProfile::Bytes(), gridSize, table);
}

int ZarvelICCLookupTable::Generate(const void* imageProfile, size_t length, const std::vector<uint8_t>& displayBytes,
                                   int gridSize, std::vector<uint8_t>& table)
{
    // The grid needs both ends of the range: a size of 1 would make level divide by zero.
    if (gridSize < 2 || gridSize > 256) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelLcmsProfile source = OpenRGBProfile(imageProfile, length);
    if (!source) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelLcmsProfile display = DisplayProfile(displayBytes);
    if (!display) {
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kZarvelUnexpected;
    }
    // The image profile's own intent; every grid point computed in full
    // rather than through the engine's own coarser tables.
    const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(source.get());
    const ZarvelLcmsTransform transform(cmsCreateTransform(source.get(), TYPE_RGB_16, display.get(), TYPE_RGB_16, intent,
                                                 cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    if (!transform) {
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kZarvelUnexpected;
    }

    const size_t n = static_cast<size_t>(gridSize);
    const size_t points = n * n * n;
    std::vector<cmsUInt16Number> in;
    std::vector<cmsUInt16Number> out;
    try {
        in.resize(points * 3);
        out.resize(points * 3);
        // Four bytes a point, all set to 255; the last loop overwrites the first three, so the
        // fourth stays 255.
        table.assign(points * 4, 255);
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    // Spreads the steps evenly over 0 to 65535, rounded to nearest: with n = 3 they are 0, (65535
    // + 1) / 2 = 32768 and 65535.
    auto level = [&](size_t i) { return static_cast<cmsUInt16Number>((i * 65535 + (n - 1) / 2) / (n - 1)); };
    size_t at = 0;
    // Red runs fastest and blue slowest, so a colour's point is r + n * (g + n * b), and the table
    // keeps that order.
    for (size_t b = 0; b < n; ++b)
        for (size_t g = 0; g < n; ++g)
            for (size_t r = 0; r < n; ++r) {
                in[at++] = level(r);
                in[at++] = level(g);
                in[at++] = level(b);
            }
    cmsDoTransform(transform.get(), in.data(), out.data(), static_cast<cmsUInt32Number>(points));
    for (size_t i = 0; i < points; ++i)
        for (size_t c = 0; c < 3; ++c)
            table[i * 4 + c] = static_cast<uint8_t>((static_cast<unsigned>(out[i * 3 + c]) * 255 + 32767) / 65535);
    return 0;
}
