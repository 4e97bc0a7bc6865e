/*
 * Moves pixels tile by tile between the host's filter record and an image cache. GetImage sizes
 * the cache from the record, then for each tile sets the rectangle and planes, calls advanceState
 * and copies what the host supplied; layer mask, ICC profile and display table follow. WriteImage
 * runs the matching loop outwards for SetImage and HandOverImage, while SetSelection sends the
 * cache's mask to a selection channel. The record's buffers serve the tile last asked for, so each
 * tile is dealt with before the next advanceState. Row copies may run in parallel strips; the host
 * calls stay outside them.
 */
#include "ZarvelPSFilterIO.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "ZarvelErrors.h"
#include "ZarvelHostSuite.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"
#include "ZarvelParallel.h"
#include "ZarvelSelectionRecord.h"
#include "ZarvelUtils.h"

namespace {

// The filter's own transfer serves the shared image reader and writer
// whenever a filter record is at hand.
const bool sDirectTransferInstalled = [] {
    // Runs during static initialisation; the constant exists only to give this registration a
    // place to run.
    ZarvelPSImageIO::SetDirectTransfer(&ZarvelPSFilterIO::GetImage, &ZarvelPSFilterIO::SetImage);
    ZarvelPSImageIO::SetDirectSelectionWrite(&ZarvelPSFilterIO::SetSelection);
    return true;
}();

// With kPlane the mask arrives as one more plane behind the image samples of each tile; with kPort
// it is read separately once all tiles are in.
enum class LayerMaskSource { kNone, kPlane, kPort };

// The plane is preferred because it comes along with the tiles. An answer of kPort also proves
// that documentInfo and targetLayerMask are not null, which ReadLayerMaskPort relies on.
LayerMaskSource ChooseLayerMaskSource(const ZarvelPSImageCache& cache, const FilterRecord& record)
{
    if (!cache.m_readLayerMask)
        return LayerMaskSource::kNone;
    if (record.inLayerMasks >= 1)
        return LayerMaskSource::kPlane;
    const ReadImageDocumentDesc* document = record.documentInfo;
    if (document != nullptr && document->targetLayerMask != nullptr && document->targetLayerMask->shown)
        return LayerMaskSource::kPort;
    return LayerMaskSource::kNone;
}

// Rows of a tile copied per strip: a 512-pixel row of 16-bit RGB is 3 KiB.
constexpr int kTileMinRowsPerStrip = 32;

// Copies one requested tile from the host's input buffer, in strips of
// rows: each row is read and written by one strip only.
int CopyInputTile(ZarvelPSImageCache& cache, const FilterRecord& record, const VRect& tile, bool planeMask)
{
    // Checked after each advanceState, since a call that reports success may still leave no
    // buffer.
    if (record.inData == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    const size_t bytes = static_cast<size_t>(cache.m_bytesPerChannel);
    const size_t samples = static_cast<size_t>(cache.m_channels + cache.m_extraChannels);
    // The host interleaves the mask with the samples. For 16-bit RGB with one transparency plane
    // and a mask, a host pixel has (4 + 1) * 2 = 10 bytes, of which 8 go to the image row and 2 to
    // the mask row.
    const size_t hostPixel = (samples + (planeMask ? 1 : 0)) * bytes;
    // A tile row must fit into the host's row, or the copy would read past it. A negative row size
    // is raised to 0 first; cast directly to size_t it would become huge and pass the test.
    if (static_cast<size_t>(tile.right - tile.left) * hostPixel > static_cast<size_t>(std::max(record.inRowBytes, 0)))
        return ZARVEL_LOGGED(kZarvelBadArgument);
    const auto* hostRows = static_cast<const unsigned char*>(record.inData);
    // Several strips may set this at once, hence atomic. It only goes from false to true and no
    // other data depends on it, so relaxed order is enough.
    std::atomic<bool> missing{false};
    const auto copyRows = [&](int first, int end) {
        // Strip bounds count from the tile's top: cache rows use the absolute y, while the host
        // buffer starts at row 0 of the tile.
        for (int32_t y = tile.top + first; y < tile.top + end; ++y) {
            const unsigned char* host = hostRows + static_cast<ptrdiff_t>(y - tile.top) * record.inRowBytes;
            unsigned char* row = cache.GetData(y);
            unsigned char* maskRow = planeMask ? cache.GetLayerMaskData(y) : nullptr;
            if (row == nullptr || (planeMask && maskRow == nullptr)) {
                missing.store(true, std::memory_order_relaxed);
                // Leaves this strip only; the others run on, and the failure is reported once
                // after the loop.
                return;
            }
            row += static_cast<size_t>(tile.left) * samples * bytes;
            // Without a mask plane both sides have the same layout, so the whole row goes over in
            // one copy.
            if (!planeMask) {
                std::memcpy(row, host, static_cast<size_t>(tile.right - tile.left) * hostPixel);
                continue;
            }
            maskRow += static_cast<size_t>(tile.left) * bytes;
            for (int32_t x = tile.left; x < tile.right; ++x, host += hostPixel) {
                std::memcpy(row, host, samples * bytes);
                std::memcpy(maskRow, host + samples * bytes, bytes);
                row += samples * bytes;
                maskRow += bytes;
            }
        }
    };
    (void)ZarvelParallel::ForRows(tile.bottom - tile.top, kTileMinRowsPerStrip, copyRows);
    return missing.load(std::memory_order_relaxed) ? ZARVEL_LOGGED(kZarvelMissingObject) : 0;
}

int CopySelectionTile(ZarvelPSImageCache& cache, const FilterRecord& record)
{
    const VRect& mask = record.maskRect;
    // No mask data or an empty rectangle is no error: the zeros GetImage wrote beforehand stay, so
    // the tile counts as unselected.
    if (record.maskData == nullptr || mask.bottom <= mask.top || mask.right <= mask.left)
        return 0;
    // The selection has one byte per pixel whatever the image depth, so the width compares
    // directly with the row bytes.
    if (mask.right - mask.left > record.maskRowBytes)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    const auto* hostRow = static_cast<const unsigned char*>(record.maskData);
    for (int32_t y = mask.top; y < mask.bottom; ++y, hostRow += record.maskRowBytes) {
        unsigned char* row = cache.GetMask(y);
        if (row == nullptr)
            return ZARVEL_LOGGED(kZarvelMissingObject);
        // The host row starts at the rectangle's left edge but the cache row at column 0, so only
        // the cache side is offset.
        std::memcpy(row + mask.left, hostRow, static_cast<size_t>(mask.right - mask.left));
    }
    return 0;
}

// The layer mask of the target layer read through its channel port, band
// by band, each request scaled 1:1.
int ReadLayerMaskPort(ZarvelPSImageCache& cache, const FilterRecord& record)
{
    // Call only when ChooseLayerMaskSource answered kPort; the document and mask pointers are not
    // checked again here.
    const ReadChannelDesc* channel = record.documentInfo->targetLayerMask;
    if (record.channelPortProcs == nullptr || record.channelPortProcs->readPixelsProc == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    const int32_t bits = 8 * cache.m_bytesPerChannel;
    // Each request writes its rows from one start pointer, which relies on the rows of a band
    // lying back to back. Starting at multiples of kBandRows keeps a request from crossing into
    // the next band.
    for (int32_t top = 0; top < cache.m_height; top += ZarvelPSImageCache::kBandRows) {
        const int32_t bottom = std::min(top + ZarvelPSImageCache::kBandRows, cache.m_height);
        const VRect band{top, 0, bottom, cache.m_width};
        PSScaling scaling{band, band};
        // Distances are in bits, not bytes: a 16-bit mask 1000 pixels wide has 16000 bits per row
        // and 16 per column.
        PixelMemoryDesc destination{cache.GetLayerMaskData(top), cache.m_width * bits, bits, 0, bits};
        if (destination.data == nullptr)
            return ZARVEL_LOGGED(kZarvelMissingObject);
        VRect wrote{};
        if (const OSErr error =
                record.channelPortProcs->readPixelsProc(channel->port, &scaling, &band, &destination, &wrote);
            error != 0)
            return error;
    }
    // For these channels 16-bit values are halved with rounding, which maps 0..65535 onto
    // 0..32768: 65535 becomes 65536 >> 1 = 32768, and 0 stays 0. The sum is formed as int, so
    // adding 1 to 65535 does not wrap.
    if (cache.m_bytesPerChannel == 2 && channel->maxVersion <= 2)
        for (int32_t y = 0; y < cache.m_height; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(cache.GetLayerMaskData(y));
            for (int32_t x = 0; x < cache.m_width; ++x)
                row[x] = static_cast<uint16_t>((row[x] + 1) >> 1);
        }
    return 0;
}

void CopyICCProfile(ZarvelPSImageCache& cache, const FilterRecord& record)
{
    Handle profile = record.iCCprofileData;
    const HandleProcs* handles = record.handleProcs;
    // Without a usable profile the cache's entry is set to empty, so no profile from an earlier
    // image is kept.
    if (profile == nullptr || record.iCCprofileSize <= 0 || handles == nullptr || handles->lockProc == nullptr) {
        cache.SetICCProfile(nullptr, 0);
        return;
    }
    // Never more than the handle holds.
    const int32_t held = handles->getSizeProc != nullptr ? handles->getSizeProc(profile) : 0;
    // The pointer is good only while the handle is locked, so the profile is handed to the cache
    // before the unlock.
    char* bytes = static_cast<char*>(handles->lockProc(profile, false));
    cache.SetICCProfile(&bytes, static_cast<size_t>(std::min(held, record.iCCprofileSize)));
    if (handles->unlockProc != nullptr)
        handles->unlockProc(profile);
}

// Fills the display lookup table through the host's monitor conversion;
// a table that cannot be filled is dropped.
void BuildDisplayTable(ZarvelPSImageCache& cache, const FilterRecord& record)
{
    if (record.displayPixels == nullptr || !ZarvelPSFilterIO::HasDisplayTable(record.imageMode))
        return;
    int grid = 0;
    unsigned char* table = cache.NewDisplayPixelsLUT(grid);
    if (table == nullptr || grid != ZarvelPSFilterIO::kDisplayGrid)
        return;
    const ZarvelHostSuite<PSColorSpaceSuite1> colours(record.sSPBasic, kPSColorSpaceSuiteName,
                                                      kPSColorSpaceSuiteVersion);
    if (!colours || colours->ConvertToMonitorRGB == nullptr) {
        cache.DeleteDisplayPixelsLUT();
        return;
    }
    constexpr int n = ZarvelPSFilterIO::kDisplayGrid;
    Color8 line[n];
    Color8 monitor[n];
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                // Components 1 to 3 carry the r, g and b levels and component 0 stays 0; the
                // results are read back from the same three places.
                line[r][0] = 0;
                line[r][1] = ZarvelPSFilterIO::DisplayGridLevel(r);
                line[r][2] = ZarvelPSFilterIO::DisplayGridLevel(g);
                line[r][3] = ZarvelPSFilterIO::DisplayGridLevel(b);
                // Cleared first, so a colour the host does not write ends up as 0 and not as
                // leftover stack content.
                std::memset(monitor[r], 0, sizeof monitor[r]);
            }
            // One line of the red axis a call: each colour is converted
            // alone, so the entries are those of single conversions.
            static_cast<void>(colours->ConvertToMonitorRGB(kColorSpaceRGB, line, monitor, n));
            // Red runs fastest, then green, then blue, with three bytes an entry: b = 1 and g = 2
            // start at byte (n + 2) * n * 3.
            unsigned char* entry = table + (static_cast<size_t>(b) * n + g) * n * 3;
            for (int r = 0; r < n; ++r, entry += 3)
                std::memcpy(entry, &monitor[r][1], 3);
        }
}

// One output row from one cache row, by the depth pair.
void WriteRow(unsigned char* host, const unsigned char* source, size_t samples, int cacheBytes, int hostBytes,
              bool hostFloat)
{
    // Equal depths are copied byte for byte. WriteImage has already refused the depth pairs that
    // none of these branches handles, as nothing would be written for them.
    if (cacheBytes == hostBytes) {
        std::memcpy(host, source, samples * static_cast<size_t>(cacheBytes));
    } else if (hostBytes == 2) {
        // Scales 0..255 to 0..32768, not to 65535: 255 * 32897 = 8388735, and >> 8 gives 32768;
        // 128 gives 16448.
        auto* out = reinterpret_cast<uint16_t*>(host);
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<uint16_t>((source[i] * 32897u) >> 8);
    } else if (hostFloat) {
        // Maps 0..255 linearly to 0.0..1.0.
        auto* out = reinterpret_cast<float*>(host);
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<float>(source[i]) / 255.0f;
    }
}

} // namespace

// The modes answering 4 are the same two that IsFloatMode accepts, so a change to one switch has
// to be matched in the other.
int ZarvelPSFilterIO::BytesPerChannel(int32_t mode)
{
    switch (mode) {
    case 10: case 11: case 12: case 13: case 15: return 2;
    case 16: case 17: return 4;
    default: return 1;
    }
}

// Counts colour planes only; GetImage adds transparency and mask planes itself. A mode not listed
// counts as three.
int ZarvelPSFilterIO::ColourChannels(int32_t mode)
{
    switch (mode) {
    case 1: case 8: return 1;
    case 4: case 13: return 4;
    default: return 3;
    }
}

// These modes have three colour channels each, at 1, 2 and 4 bytes per channel.
bool ZarvelPSFilterIO::HasDisplayTable(int32_t mode) { return mode == 3 || mode == 11 || mode == 16; }

bool ZarvelPSFilterIO::IsFloatMode(int32_t mode) { return mode == 16 || mode == 17; }

// Spreads steps 0 to 63 evenly over 0..255, rounded to the nearest: 1 gives 4, 32 gives 130 and 63
// gives 255.
uint8_t ZarvelPSFilterIO::DisplayGridLevel(int i) { return static_cast<uint8_t>(i * 255.0 / 63.0 + 0.5); }

bool ZarvelPSFilterIO::WantsSelectionMask(int32_t filterCase)
{
    return filterCase == kFilterCaseFlatImageWithSelection || filterCase == kFilterCaseEditableTransparencyWithSelection ||
           filterCase == kFilterCaseProtectedTransparencyWithSelection;
}

std::vector<VRect> ZarvelPSFilterIO::Tiles(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight)
{
    // One unusable side replaces both. The steps must be positive, or the loops below would never
    // end.
    if (tileWidth <= 0 || tileHeight <= 0)
        tileWidth = tileHeight = kDefaultTileSize;
    std::vector<VRect> tiles;
    // Goes left to right, then down, and WriteImage counts on that order to know when rows are
    // complete. Edge tiles are clipped: a width of 1000 with tiles of 512 gives columns 0-512 and
    // 512-1000. An empty image gives no tiles.
    for (int32_t top = 0; top < height; top += tileHeight)
        for (int32_t left = 0; left < width; left += tileWidth)
            tiles.push_back({top, left, std::min(top + tileHeight, height), std::min(left + tileWidth, width)});
    return tiles;
}

// A failure midway returns at once and leaves the tiles copied so far in the cache, so the content
// counts only when the answer is 0.
int ZarvelPSFilterIO::GetImage(ZarvelPSImageCache* cache, FilterRecord* record)
{
    if (cache == nullptr || record == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    try {
        const int32_t mode = record->imageMode;
        const int32_t width = record->wholeSize.h;
        const int32_t height = record->wholeSize.v;
        const int bytes = BytesPerChannel(mode);
        const int colours = ColourChannels(mode);
        // A negative count is taken as no transparency planes, which keeps the sample count and
        // plane range valid.
        const int extra = std::max(record->inTransparencyMask, 0);
        const bool wantMask = WantsSelectionMask(record->filterCase);
        const LayerMaskSource layerMask = ChooseLayerMaskSource(*cache, *record);
        if (const int status = cache->Create(mode, width, height, bytes, colours, extra, wantMask,
                                             layerMask != LayerMaskSource::kNone);
            status != 0)
            return status;
        // Cleared up front because CopySelectionTile writes only inside the mask rectangle the
        // host answers with; pixels outside it must read as unselected.
        if (wantMask)
            for (int32_t y = 0; y < height; ++y)
                if (unsigned char* row = cache->GetMask(y); row != nullptr)
                    std::memset(row, 0, static_cast<size_t>(width));
        if (record->advanceState == nullptr)
            return ZARVEL_LOGGED(kZarvelMissingObject);
        const bool planeMask = layerMask == LayerMaskSource::kPlane;
        for (const VRect& tile : Tiles(width, height, record->inTileWidth, record->inTileHeight)) {
            record->inRect = tile;
            record->inLoPlane = 0;
            // The last plane is inclusive: three colours, one transparency plane and a mask give 3
            // + 1 - 1 + 1 = 4, so planes 0 to 4.
            record->inHiPlane = colours + extra - 1 + (planeMask ? 1 : 0);
            // The selection is asked for only where the tile meets the filter rectangle. Elsewhere
            // an empty rectangle replaces the one left from the tile before.
            if (wantMask && !ZarvelUtils::intersectRect(tile, record->filterRect, record->maskRect))
                record->maskRect = VRect{};
            // The rectangles and planes must be set before this call, and the buffer pointers and
            // row sizes are read only after it. The host's code is passed on unchanged.
            if (const OSErr error = record->advanceState(); error != 0)
                return error;
            if (const int status = CopyInputTile(*cache, *record, tile, planeMask); status != 0)
                return status;
            if (wantMask)
                if (const int status = CopySelectionTile(*cache, *record); status != 0)
                    return status;
        }
        if (layerMask == LayerMaskSource::kPort)
            if (const int status = ReadLayerMaskPort(*cache, *record); status != 0)
                return status;
        CopyICCProfile(*cache, *record);
        BuildDisplayTable(*cache, *record);
        return 0;
    } catch (int code) {
        // An int thrown on the way is taken as a status code.
        return code;
    } catch (...) {
        return -1;
    }
}

int ZarvelPSFilterIO::SetSelection(const ZarvelPSImageCache* cache, PISelectionParams* params)
{
    if (cache == nullptr || params == nullptr || params->documentInfo == nullptr || params->newSelection == nullptr ||
        params->channelPortProcs == nullptr || params->channelPortProcs->writeBasePixelsProc == nullptr)
        return -1;
    try {
        // The document's bounds need not start at 0. Tiles and cache rows are counted from 0, and
        // the offset is added only to the area given to the host.
        const VRect bounds = params->documentInfo->bounds;
        const WriteChannelDesc& channel = *params->newSelection;
        int32_t tileWidth = channel.tileSize.h;
        int32_t tileHeight = channel.tileSize.v;
        // A channel that names no tile size is written in the default one.
        if (tileWidth <= 0 || tileHeight <= 0)
            tileWidth = tileHeight = kDefaultTileSize;
        // One buffer of a full tile serves all tiles. Its row length stays tileWidth for clipped
        // edge tiles too, matching the row bits given below.
        std::vector<uint8_t> buffer(static_cast<size_t>(tileWidth) * static_cast<size_t>(tileHeight));
        const int32_t width = bounds.right - bounds.left;
        const int32_t height = bounds.bottom - bounds.top;
        for (const VRect& tile : Tiles(width, height, tileWidth, tileHeight)) {
            for (int32_t y = tile.top; y < tile.bottom; ++y) {
                uint8_t* out = buffer.data() + static_cast<size_t>(y - tile.top) * static_cast<size_t>(tileWidth);
                // Rows and columns the cache has no mask for are selected.
                const uint8_t* mask = y < cache->m_height ? cache->GetMask(y) : nullptr;
                for (int32_t x = tile.left; x < tile.right; ++x)
                    out[x - tile.left] = mask != nullptr && x < cache->m_width ? mask[x] : 255;
            }
            // Back to document coordinates: with bounds.left at 100, tile columns 0-512 become
            // 100-612.
            const VRect area{tile.top + bounds.top, tile.left + bounds.left, tile.bottom + bounds.top,
                             tile.right + bounds.left};
            // One byte per pixel, described in bits: a tile width of 512 gives 4096 bits per row.
            PixelMemoryDesc source{buffer.data(), tileWidth * 8, 8, 0, 8};
            if (const OSErr error = params->channelPortProcs->writeBasePixelsProc(channel.port, &area, &source);
                error != 0)
                return error;
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

int ZarvelPSFilterIO::SetImage(const ZarvelPSImageCache* cache, FilterRecord* record)
{
    // With no callback nothing is freed, and the cache keeps its image after the write.
    return WriteImage(cache, record, nullptr);
}

// Writes like SetImage but frees the image bands on the way, so memory shrinks as the host takes
// the rows. Bands freed before a failure stay freed, so the same cache cannot simply be written
// again.
int ZarvelPSFilterIO::HandOverImage(ZarvelPSImageCache* cache, FilterRecord* record)
{
    // Captured by reference and counted up across the callbacks; it outlives them because
    // WriteImage calls them before it returns.
    int freed = 0; // bands, from the top
    return WriteImage(cache, record, [cache, &freed](int32_t writtenRows) {
        // A band goes once its last row is written.
        const auto bandEnd = [cache](int band) {
            // The last band may be short, so its end is held to the image height; otherwise it
            // would never count as written.
            return std::min((band + 1) * ZarvelPSImageCache::kBandRows, cache->m_height);
        };
        // Tile and band heights need not match, so one call may free no band or several. With
        // bands of 256 rows, say, and tiles of 100, nothing goes at 200 written rows and the first
        // band goes at 300.
        while (freed * ZarvelPSImageCache::kBandRows < cache->m_height && bandEnd(freed) <= writtenRows)
            cache->FreeImageBand(freed++);
    });
}

// Calls rowsWritten, if there is one, after each complete row of tiles with the number of rows
// done from the top, which only grows. The callback may free those rows, since they are not read
// again.
int ZarvelPSFilterIO::WriteImage(const ZarvelPSImageCache* cache, FilterRecord* record,
                                 const std::function<void(int32_t writtenRows)>& rowsWritten)
{
    if (cache == nullptr || record == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    try {
        const int cacheBytes = cache->m_bytesPerChannel;
        const int hostBytes = BytesPerChannel(record->imageMode);
        const bool hostFloat = IsFloatMode(record->imageMode);
        // The cache may have the host's depth, or hold 8 bits that WriteRow widens to 16 bits or
        // float. Narrowing is refused before the host is asked for anything.
        const bool supported = cacheBytes == hostBytes || (cacheBytes == 1 && hostBytes == 2) ||
                               (cacheBytes == 1 && hostBytes == 4 && hostFloat);
        const int samples = cache->m_channels + cache->m_extraChannels;
        if (!supported || samples < 1)
            return ZARVEL_LOGGED(kZarvelBadArgument);
        if (record->advanceState == nullptr)
            return ZARVEL_LOGGED(kZarvelMissingObject);
        for (const VRect& tile : Tiles(cache->m_width, cache->m_height, record->inTileWidth, record->inTileHeight)) {
            record->outRect = tile;
            record->outLoPlane = 0;
            // Inclusive, so four samples mean planes 0 to 3.
            record->outHiPlane = samples - 1;
            // Must follow the rectangle and planes: outData and outRowBytes are read only after
            // it, for this tile.
            if (const OSErr error = record->advanceState(); error != 0)
                return ZARVEL_LOGGED(error);
            // Counts samples, not bytes: a tile 512 wide with 4 samples has 2048, which take 4096
            // bytes in a 16-bit host row.
            const size_t rowSamples = static_cast<size_t>(tile.right - tile.left) * samples;
            if (record->outData == nullptr)
                return ZARVEL_LOGGED(kZarvelMissingObject);
            // The host's rows must hold what is written into them.
            if (rowSamples * hostBytes > static_cast<size_t>(std::max(record->outRowBytes, 0)))
                return ZARVEL_LOGGED(kZarvelBadArgument);
            auto* hostRows = static_cast<unsigned char*>(record->outData);
            // Strips write separate host rows, so this flag is all they share.
            std::atomic<bool> missing{false};
            (void)ZarvelParallel::ForRows(tile.bottom - tile.top, kTileMinRowsPerStrip, [&](int first, int end) {
                for (int32_t y = tile.top + first; y < tile.top + end; ++y) {
                    const unsigned char* row = cache->GetData(y);
                    if (row == nullptr) {
                        missing.store(true, std::memory_order_relaxed);
                        return;
                    }
                    // The host row counts from the tile's top left corner, the cache row from
                    // column 0, so tile.left offsets the source only, by cache depth.
                    WriteRow(hostRows + static_cast<ptrdiff_t>(y - tile.top) * record->outRowBytes,
                             row + static_cast<size_t>(tile.left) * samples * cacheBytes, rowSamples, cacheBytes,
                             hostBytes, hostFloat);
                }
            });
            // Tested before the callback, so no band is released for a tile that was only partly
            // written.
            if (missing.load(std::memory_order_relaxed))
                return ZARVEL_LOGGED(kZarvelMissingObject);
            // The last tile of a row of tiles: every row above its bottom is written.
            if (rowsWritten && tile.right == cache->m_width)
                rowsWritten(tile.bottom);
        }
        return 0;
    } catch (int code) {
        return ZARVEL_LOGGED(code);
    } catch (...) {
        return -1;
    }
}
