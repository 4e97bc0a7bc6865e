/*
 * Stores an image as separately allocated bands of rows, with optional mask and layer-mask bands
 * beside the pixels and an optional ICC profile and display table. Create sets the geometry and
 * allocates the bands, and the row getters turn a row number into a band and an offset. m_complete
 * marks a cache whose pixel bands are whole, which reuse and TakeImageBands depend on. Each cache
 * enters a locked process-wide list while it lives, and that list serves address lookup and the
 * totals. Lifetime is by reference count, starting at one and ending in Release.
 */
#include "ZarvelPSImageCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "ZarvelCacheBlend.h"
#include "ZarvelErrors.h"
#include "ZarvelHugePages.h"
#include "ZarvelMemoryHeadroom.h"
#include "ZarvelParallel.h"

// The two markers mean that a cache does not carry this item at all, as distinct from null, which
// means none is held yet. They are not real addresses and must not reach free() or be read.
char* const kZarvelNeverUsedICC = reinterpret_cast<char*>(~uintptr_t{0});
unsigned char* const kZarvelNeverUsedLUT = reinterpret_cast<unsigned char*>(~uintptr_t{0});

namespace {

// Every cache constructed in this process. libZarvelShared is one shared
// object for both plug-ins, so this list is process-wide.
struct LiveCaches {
    std::mutex lock;
    // Plain pointers that hold no reference; the destructor removes its own entry.
    std::vector<ZarvelPSImageCache*> caches;
};

LiveCaches& Live()
{
    static LiveCaches live;
    return live;
}

// Cache memory: a heap block that leaves the usual headroom. Either
// plug-in may free what the other took, since both use this library.
unsigned char* AllocCacheMemory(size_t size)
{
    if (!ZarvelMemoryHeadroom::Allows(size)) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(ZarvelHugePages::Allocate(size));
    if (block == nullptr)
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
    return block;
}

// free() accepts null and the pointer is cleared, so repeating the call on one pointer does
// nothing.
template <typename Pointer>
void FreeAndNull(Pointer& pointer)
{
    free(pointer);
    pointer = nullptr;
}

// Photoshop allows at most 56 channels; anything above is a corrupt request.
constexpr int kMaxChannels = 56;

} // namespace

// withColourData decides for the cache's whole life whether it may hold a profile and a display
// table. Dealloc and the setters leave the markers in place.
ZarvelPSImageCache::ZarvelPSImageCache(int id, bool withColourData)
    : m_refCount(1), m_imageBands{}, m_maskBands{}, m_layerMaskBands{}, m_readResult(0), m_imageMode(0),
      m_width(0), m_height(0), m_bytesPerChannel(0), m_channels(0), m_pixelBytes(0), m_rowBytes(0),
      m_extraChannels(0), m_id(id), m_readLayerMask(true),
      m_iccProfile(withColourData ? nullptr : kZarvelNeverUsedICC),
      m_displayLUT(withColourData ? nullptr : kZarvelNeverUsedLUT), m_iccProfileSize(0), m_displayLUTSize(0),
      m_complete(false)
{
    LiveCaches& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    live.caches.push_back(this);
}

ZarvelPSImageCache::~ZarvelPSImageCache()
{
    {
        // The cache leaves the list before its bands are freed, so a lookup or a total cannot meet
        // a half-freed cache.
        LiveCaches& live = Live();
        std::lock_guard<std::mutex> guard(live.lock);
        const auto found = std::find(live.caches.begin(), live.caches.end(), this);
        if (found != live.caches.end())
            live.caches.erase(found);
    }
    Dealloc();
}

void ZarvelPSImageCache::Retain()
{
    // Relaxed order is enough because the caller already holds a reference that keeps the cache
    // alive.
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void ZarvelPSImageCache::Release(ZarvelPSImageCache*& cache)
{
    // The acquire-release order lets the thread that deletes the cache see what other holders
    // wrote before they let go.
    if (cache != nullptr && cache->m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete cache;
    // The caller's pointer is cleared even when other references remain, since its own reference
    // is gone.
    cache = nullptr;
}

// The number is compared with live caches and is not dereferenced, so a stale value yields null.
// The result carries no reference of its own.
ZarvelPSImageCache* ZarvelPSImageCache::FromAddress(uint64_t address)
{
    if (address == 0)
        return nullptr;
    LiveCaches& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    for (ZarvelPSImageCache* cache : live.caches)
        if (reinterpret_cast<uintptr_t>(cache) == address)
            return cache;
    return nullptr;
}

size_t ZarvelPSImageCache::LiveCacheCount()
{
    LiveCaches& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    return live.caches.size();
}

int ZarvelPSImageCache::BandCount() const
{
    // Rounds up, so a height of kBandRows + 1 needs two bands.
    return (m_height + kBandRows - 1) >> kBandShift;
}

// Every band is full except possibly the last: with kBandRows + 1 rows, band 1 has one row. The
// band must be below BandCount().
int ZarvelPSImageCache::BandRows(int band) const
{
    return std::min(kBandRows, m_height - band * kBandRows);
}

size_t ZarvelPSImageCache::PixelBandBytes(int band) const
{
    return static_cast<size_t>(BandRows(band)) * static_cast<size_t>(m_rowBytes);
}

size_t ZarvelPSImageCache::MaskBandBytes(int band) const
{
    return static_cast<size_t>(BandRows(band)) * static_cast<size_t>(m_width);
}

// Layer-mask samples have the depth of the pixels, whereas the plain mask takes one byte per
// pixel.
size_t ZarvelPSImageCache::LayerMaskBandBytes(int band) const
{
    return static_cast<size_t>(BandRows(band)) * static_cast<size_t>(m_width) *
           static_cast<size_t>(m_bytesPerChannel);
}

bool ZarvelPSImageCache::HasColourData() const
{
    return m_iccProfile != kZarvelNeverUsedICC;
}

// Returns 0 on success. When the same layout is already complete, the bands are kept with their
// old contents, as are the profile and display table, so callers must not expect cleared memory.
int ZarvelPSImageCache::Create(int imageMode, int width, int height, int bytesPerChannel, int channels,
                               int extraChannels, int wantMask, int wantLayerMask)
{
    const bool withMask = wantMask > 0;
    const bool withLayerMask = wantLayerMask > 0;
    if (m_complete && m_imageBands[0] != nullptr && imageMode == m_imageMode && width == m_width &&
        height == m_height && bytesPerChannel == m_bytesPerChannel && channels == m_channels &&
        extraChannels == m_extraChannels && withMask == (m_maskBands[0] != nullptr) &&
        withLayerMask == (m_layerMaskBands[0] != nullptr))
        return 0;

    // Geometry the bands cannot hold is refused before anything changes.
    const bool depthKnown = bytesPerChannel == 1 || bytesPerChannel == 2 || bytesPerChannel == 4;
    // The height limit keeps band numbers inside the fixed arrays. Refusing here leaves the
    // existing image usable, since Dealloc has not run yet.
    if (width <= 0 || height <= 0 || height > kMaxRows || !depthKnown || channels < 0 || extraChannels < 0 ||
        channels + extraChannels < 1 || channels + extraChannels > kMaxChannels) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kAllocFailed;
    }

    Dealloc();
    m_imageMode = imageMode;
    m_width = width;
    m_height = height;
    m_bytesPerChannel = bytesPerChannel;
    m_channels = channels;
    m_extraChannels = extraChannels;
    // Three colour channels and one extra at 2 bytes give 8 bytes per pixel, so a 100-pixel row
    // takes 800 bytes. The sum is widened to 64 bits before multiplying.
    m_pixelBytes = static_cast<int64_t>(channels + extraChannels) * bytesPerChannel;
    m_rowBytes = m_pixelBytes * width;

    // A failure leaves the bands taken so far in place with m_complete false. The next Create or
    // the destructor frees them.
    for (int band = 0; band < BandCount(); ++band) {
        m_imageBands[band] = AllocCacheMemory(PixelBandBytes(band));
        if (m_imageBands[band] == nullptr)
            return kAllocFailed;
        if (withMask && (m_maskBands[band] = AllocCacheMemory(MaskBandBytes(band))) == nullptr)
            return kAllocFailed;
        if (withLayerMask && (m_layerMaskBands[band] = AllocCacheMemory(LayerMaskBandBytes(band))) == nullptr)
            return kAllocFailed;
    }
    m_complete = true;
    return 0;
}

// Walks all kMaxBands slots instead of trusting the current height. The geometry fields keep their
// values, but the row getters return null until bands exist again.
void ZarvelPSImageCache::Dealloc()
{
    for (int band = 0; band < kMaxBands; ++band) {
        FreeAndNull(m_imageBands[band]);
        FreeAndNull(m_maskBands[band]);
        FreeAndNull(m_layerMaskBands[band]);
    }
    if (m_iccProfile != kZarvelNeverUsedICC) {
        FreeAndNull(m_iccProfile);
        m_iccProfileSize = 0;
    }
    DeleteDisplayPixelsLUT();
    m_complete = false;
}

// Lets pixel memory go band by band. The cache then counts as incomplete, so Create will not reuse
// it and TakeImageBands refuses it as a source.
void ZarvelPSImageCache::FreeImageBand(int band)
{
    if (band < 0 || band >= kMaxBands || m_imageBands[band] == nullptr)
        return;
    FreeAndNull(m_imageBands[band]);
    m_complete = false;
}

// Moves the pixel bands by pointer without copying pixels. This cache loses its own masks, profile
// and display table; the source keeps its masks and colour data but is no longer complete.
int ZarvelPSImageCache::TakeImageBands(ZarvelPSImageCache& from)
{
    if (&from == this || !from.m_complete) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kAllocFailed;
    }
    Dealloc();
    m_imageMode = from.m_imageMode;
    m_width = from.m_width;
    m_height = from.m_height;
    m_bytesPerChannel = from.m_bytesPerChannel;
    m_channels = from.m_channels;
    m_extraChannels = from.m_extraChannels;
    m_pixelBytes = from.m_pixelBytes;
    m_rowBytes = from.m_rowBytes;
    std::copy(std::begin(from.m_imageBands), std::end(from.m_imageBands), std::begin(m_imageBands));
    // Each band must have a single owner, or both caches would free it.
    std::fill(std::begin(from.m_imageBands), std::end(from.m_imageBands), nullptr);
    from.m_complete = false;
    m_complete = true;
    return 0;
}

unsigned char* ZarvelPSImageCache::GetData(int row) const
{
    // The high bits of row choose the band and the low bits the row within it: row kBandRows + 5
    // is row 5 of band 1. The row is not range-checked, so it must lie within the image.
    const unsigned char* band = m_imageBands[row >> kBandShift];
    return band == nullptr ? nullptr
                           : const_cast<unsigned char*>(band) + static_cast<int64_t>(row & (kBandRows - 1)) * m_rowBytes;
}

unsigned char* ZarvelPSImageCache::GetMask(int row) const
{
    const unsigned char* band = m_maskBands[row >> kBandShift];
    return band == nullptr ? nullptr
                           : const_cast<unsigned char*>(band) + static_cast<int64_t>(row & (kBandRows - 1)) * m_width;
}

unsigned char* ZarvelPSImageCache::GetLayerMaskData(int row) const
{
    const unsigned char* band = m_layerMaskBands[row >> kBandShift];
    const int64_t rowSize = static_cast<int64_t>(m_width) * m_bytesPerChannel;
    return band == nullptr ? nullptr
                           : const_cast<unsigned char*>(band) + static_cast<int64_t>(row & (kBandRows - 1)) * rowSize;
}

// Returns the existing table or allocates one without filling it. Null means no colour data, an
// unsupported channel count or no memory.
unsigned char* ZarvelPSImageCache::NewDisplayPixelsLUT(int& gridSize)
{
    if (m_displayLUT == kZarvelNeverUsedLUT)
        return nullptr;
    if (m_displayLUT == nullptr) {
        // 64 grid points per colour channel; beyond four channels the
        // table would not fit in memory.
        if (m_channels < 1 || m_channels > 4) {
            ZARVEL_LOG_EVENT(kZarvelBadArgument);
            return nullptr;
        }
        // Three bytes for each of 64 to the power of m_channels entries: 786432 bytes for three
        // channels and 50331648 for four.
        const size_t size = size_t{3} << (6 * m_channels);
        m_displayLUT = AllocCacheMemory(size);
        m_displayLUTSize = m_displayLUT != nullptr ? size : 0;
    }
    gridSize = kDisplayLUTGridSize;
    return m_displayLUT;
}

// Does not allocate, so the result is null until NewDisplayPixelsLUT has succeeded.
unsigned char* ZarvelPSImageCache::GetDisplayPixelsLUT(int& gridSize) const
{
    if (m_displayLUT == kZarvelNeverUsedLUT)
        return nullptr;
    gridSize = kDisplayLUTGridSize;
    return m_displayLUT;
}

void ZarvelPSImageCache::DeleteDisplayPixelsLUT()
{
    if (m_displayLUT == kZarvelNeverUsedLUT)
        return;
    FreeAndNull(m_displayLUT);
    m_displayLUTSize = 0;
}

void ZarvelPSImageCache::SetICCProfile(char** handle, size_t size)
{
    if (!HasColourData())
        return;
    // The old profile goes first, so an empty handle or a failed allocation leaves the cache with
    // no profile, not a stale one.
    FreeAndNull(m_iccProfile);
    m_iccProfileSize = 0;
    if (handle == nullptr || *handle == nullptr || size == 0)
        return;
    auto* copy = reinterpret_cast<char*>(AllocCacheMemory(size));
    if (copy == nullptr)
        return;
    // The cache keeps its own copy, so the caller's handle may change or go afterwards.
    memcpy(copy, *handle, size);
    m_iccProfile = copy;
    m_iccProfileSize = size;
}

const char* ZarvelPSImageCache::GetICCProfile(size_t& size) const
{
    if (!HasColourData() || m_iccProfile == nullptr) {
        size = 0;
        return nullptr;
    }
    size = m_iccProfileSize;
    return m_iccProfile;
}

// Counts pixel, mask and layer-mask bands that are actually allocated; the profile and display
// table are left out.
size_t ZarvelPSImageCache::GetCacheSize() const
{
    size_t total = 0;
    for (int band = 0; band < BandCount(); ++band) {
        if (m_imageBands[band] != nullptr)
            total += PixelBandBytes(band);
        if (m_maskBands[band] != nullptr)
            total += MaskBandBytes(band);
        if (m_layerMaskBands[band] != nullptr)
            total += LayerMaskBandBytes(band);
    }
    return total;
}

size_t ZarvelPSImageCache::GetTotalCacheSize()
{
    LiveCaches& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    size_t total = 0;
    for (const ZarvelPSImageCache* cache : live.caches)
        total += cache->GetCacheSize();
    return total;
}

// Counts samples, not bytes: 100 by 50 pixels with three 2-byte channels is 50 * 600 / 2 = 15000.
// A cache without geometry has depth zero, which must not become the divisor.
int64_t ZarvelPSImageCache::GetDataCount() const
{
    if (m_bytesPerChannel <= 0)
        return 0;
    return static_cast<int64_t>(m_height) * m_rowBytes / m_bytesPerChannel;
}

int ZarvelPSImageCache::Get8BitImageMode() const
{
    switch (m_imageMode) {
    case kModeGray16:
    case kModeGray32: return kModeGray;
    case kModeRGB48:
    case kModeRGB96: return kModeRGB;
    case kModeLab48: return kModeLab;
    case kModeCMYK64: return kModeCMYK;
    case kModeDuotone16: return kModeDuotone;
    // Modes without a deeper variant listed above pass through unchanged.
    default: return m_imageMode;
    }
}

namespace {

template <typename Convert>
void ConvertLayerMask(const ZarvelPSImageCache& cache, Convert convert)
{
    // Other depths are left as they are, and rows without a layer mask are skipped.
    if (cache.m_bytesPerChannel != 2)
        return;
    for (int row = 0; row < cache.m_height; ++row) {
        auto* samples = reinterpret_cast<uint16_t*>(cache.GetLayerMaskData(row));
        if (samples == nullptr)
            continue;
        for (int x = 0; x < cache.m_width; ++x)
            samples[x] = convert(samples[x]);
    }
}

} // namespace

// Maps 0..65535 to the host's 0..32768: 65535 becomes 32768 and 0 stays 0. The sum is done in
// unsigned int, so adding one to 65535 does not wrap.
void ZarvelPSImageCache::ToPS16BitLayerMask()
{
    ConvertLayerMask(*this, [](uint16_t v) { return static_cast<uint16_t>((v + 1u) >> 1); });
}

// The reverse scaling: 32768 becomes 65535 and 16384 becomes 32767, which ToPS16BitLayerMask turns
// back into 16384. Even 65535 * 65535 fits in 32 unsigned bits.
void ZarvelPSImageCache::ToFull16BitLayerMask()
{
    // Samples above the host's 32768 would wrap; they saturate instead.
    ConvertLayerMask(*this, [](uint16_t v) { return static_cast<uint16_t>(std::min(v * 65535u >> 15, 65535u)); });
}
