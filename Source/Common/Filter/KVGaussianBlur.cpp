/*
 * Blurs up to three planes of an image tile with the host's own Gaussian blur. Each plane is
 * copied in bands into a source pixel map, blurred into a destination map and read back over the
 * tile. Tiles with two bytes per sample take a detour through a one-byte copy, so their blurred
 * result has only eight-bit precision. Host support is asked before pixels are moved.
 */
#include "KVGaussianBlur.h"

#include <algorithm>
#include <cstdint>

#include "ZarvelErrors.h"
#include "ZarvelHostSuite.h"
#include "ZarvelImageTile.h"

namespace {

constexpr int kBandRows = 256;
// The colour-space calls count samples in 16 bits.
constexpr int kMaxConvertCount = 32767;

ZarvelHostSuite<PSChannelPortsSuite1> ChannelPorts()
{
    return ZarvelHostSuite<PSChannelPortsSuite1>(ZarvelHostBasicSuite::Get(), kPSChannelPortsSuiteName,
                                                 kPSChannelPortsSuiteVersion);
}

// The host's pixel maps of one blur, disposed on every path.
struct PixelMaps {
    // Borrowed: the suite wrapper must outlive this struct, so the blur declares its wrapper
    // first.
    const PSChannelPortsSuite1* suite;
    PIChannelPort source = nullptr;
    PIChannelPort destination = nullptr;
    ~PixelMaps()
    {
        // A map whose creation failed is still null and is skipped, while the one made before it
        // is released.
        if (source != nullptr)
            suite->Dispose(source);
        if (destination != nullptr)
            suite->Dispose(destination);
    }
};

VRect TileRect(const ZarvelImageTile& tile)
{
    const ZarvelScene& s = tile.m_rScene;
    // The order is top, left, bottom, right: top 10, left 20, height 100 and width 50 give {10,
    // 20, 110, 70}.
    return VRect{static_cast<int32_t>(s.m_top), static_cast<int32_t>(s.m_left),
                 static_cast<int32_t>(s.m_top + s.m_height), static_cast<int32_t>(s.m_left + s.m_width)};
}

// Moves one plane between the tile and a pixel map, band by band.
template <class Transfer>
int ForEachBand(const ZarvelImageTile& tile, const VRect& rect, int plane, Transfer transfer)
{
    const int depth = tile.m_planeBytes * 8;
    for (int r = 0; r < tile.rows(); r += kBandRows) {
        // The last band is cut at the tile's end: 600 rows go as 256, 256 and 88.
        const VRect band{rect.top + r, rect.left, rect.top + std::min(r + kBandRows, tile.rows()), rect.right};
        // The distances are in bits, and the plane is picked by its bit offset: plane 2 of
        // one-byte samples starts at bit 16. The data pointer is already at the band's first row.
        PixelMemoryDesc memory{tile.bits(r), tile.m_rowBytes * 8, tile.m_colBytes * 8, plane * depth, depth};
        if (memory.data == nullptr)
            return kZarvelMissingObject;
        if (const SPErr error = transfer(band, memory); error != 0)
            return error;
    }
    return 0;
}

// Converts every row of one tile into the other in chunks the host's
// 16-bit counts can carry.
template <class From, class To, class Convert>
int ConvertRows(const ZarvelImageTile& from, ZarvelImageTile& to, Convert convert)
{
    // A row is taken as one run of columns times planes samples, so the planes must be interleaved
    // without gaps between pixels.
    const int samples = from.columns() * from.m_planes;
    for (int row = 0; row < from.rows(); ++row) {
        const auto* in = reinterpret_cast<const From*>(from.bits(row));
        auto* out = reinterpret_cast<To*>(to.bits(row));
        if (in == nullptr || out == nullptr)
            return kZarvelMissingObject;
        // A row of 40000 samples is converted as 32767 and then 7233.
        for (int done = 0; done < samples; done += kMaxConvertCount) {
            const auto count = static_cast<int16_t>(std::min(kMaxConvertCount, samples - done));
            if (const SPErr error = convert(in + done, out + done, count); error != 0)
                return error;
        }
    }
    return 0;
}

// Whether the host offers its blur; a failing question is logged.
int AskBlurSupport(bool& supported)
{
    supported = false;
    const auto ports = ChannelPorts();
    if (!ports)
        return ZARVEL_LOGGED(kSPSuiteNotFoundError);
    Boolean answer = 0;
    if (const SPErr error = ports->SupportsOperation(kGaussianBlurOperation, &answer); error != 0)
        return ZARVEL_LOGGED(error);
    supported = answer != 0;
    return 0;
}

// 0 when the host can blur; a blur without it is a failure, logged here.
int RequireBlurSupport()
{
    bool supported = false;
    if (const int status = AskBlurSupport(supported); status != 0)
        return status;
    return supported ? 0 : ZARVEL_LOGGED(kZarvelMissingObject);
}

} // namespace

int CanApplyGaussianBlurEffect()
{
    bool supported = false;
    if (const int status = AskBlurSupport(supported); status != 0)
        return status;
    // Not logged, because here a host without the blur is an answer and not a failure.
    return supported ? 0 : kZarvelMissingObject;
}

int ApplyPSGaussianBlurEffect(int radius, ZarvelImageTile& tile)
{
    // An empty tile counts as done, before the host is asked for anything.
    if (tile.rows() < 1 || tile.bits(0) == nullptr)
        return 0;
    if (const int status = RequireBlurSupport(); status != 0)
        return status;
    const auto ports = ChannelPorts();
    const VRect rect = TileRect(tile);
    const int depth = tile.m_planeBytes * 8;
    PixelMaps maps{ports.get()};
    // One pair of single-plane maps serves all planes in turn, each overwriting the one before.
    if (const SPErr error = ports->New(&maps.source, &rect, depth, 1); error != 0)
        return ZARVEL_LOGGED(error);
    if (const SPErr error = ports->New(&maps.destination, &rect, depth, 1); error != 0)
        return ZARVEL_LOGGED(error);
    // The radius is passed as 16.16 fixed point: 5 becomes 327680. It must stay below 32768 for
    // the product to fit in an int.
    PSGaussianBlurParameters parameters{radius * 65536, -1};
    // A fourth plane, if there is one, keeps its pixels.
    for (int plane = 0; plane < std::min(tile.m_planes, 3); ++plane) {
        if (const int status = ForEachBand(tile, rect, plane,
                                           [&](const VRect& band, const PixelMemoryDesc& memory) {
                                               return ports->WritePixelsToBaseLevel(maps.source, &band, &memory);
                                           });
            status != 0)
            return ZARVEL_LOGGED(status);
        if (const SPErr error = ports->ApplyOperation(kGaussianBlurOperation, maps.source, maps.destination, nullptr,
                                                      &parameters, &rect);
            error != 0)
            return ZARVEL_LOGGED(error);
        if (const int status = ForEachBand(tile, rect, plane,
                                           [&](const VRect& band, const PixelMemoryDesc& memory) {
                                               return ports->ReadPixelsFromLevel(maps.destination, 0, &band, &memory);
                                           });
            status != 0)
            return ZARVEL_LOGGED(status);
    }
    return 0;
}

int ApplyGaussianBlurEffect(int radius, ZarvelImageTile& tile)
{
    if (tile.rows() < 1 || tile.bits(0) == nullptr)
        return 0;
    if (tile.m_planeBytes != 2)
        return ApplyPSGaussianBlurEffect(radius, tile);
    if (const int status = RequireBlurSupport(); status != 0)
        return status;
    const ZarvelHostSuite<PSColorSpaceSuite1> colours(ZarvelHostBasicSuite::Get(), kPSColorSpaceSuiteName,
                                                      kPSColorSpaceSuiteVersion);
    if (!colours)
        return ZARVEL_LOGGED(kSPSuiteNotFoundError);
    // The copy has the same scene and planes at half the byte distances: a pixel of 8 bytes
    // becomes one of 4. The layout must be set before alloc.
    ZarvelImageTile narrow;
    narrow.m_rScene = tile.m_rScene;
    narrow.m_planes = tile.m_planes;
    narrow.m_planeBytes = tile.m_planeBytes / 2;
    narrow.m_colBytes = tile.m_colBytes / 2;
    narrow.m_rowBytes = tile.m_rowBytes / 2;
    narrow.m_bHasTransparency = tile.m_bHasTransparency;
    if (const int status = narrow.alloc(); status != 0)
        return status;
    if (narrow.bits(0) == nullptr)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    // The tile itself is written only by the last conversion, so a failure here or in the blur
    // leaves it unchanged.
    if (const int status = ConvertRows<uint16_t, uint8_t>(tile, narrow, colours->Convert16to8); status != 0)
        return ZARVEL_LOGGED(status);
    // Returned without logging again, as the blur logs its own failures.
    if (const int status = ApplyPSGaussianBlurEffect(radius, narrow); status != 0)
        return status;
    if (const int status = ConvertRows<uint8_t, uint16_t>(narrow, tile, colours->Convert8to16); status != 0)
        return ZARVEL_LOGGED(status);
    return 0;
}
