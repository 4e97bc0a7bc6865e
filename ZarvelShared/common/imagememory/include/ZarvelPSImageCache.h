#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "ZarvelExport.h"

// One whole host image in memory: the pixel plane, an optional 8-bit
// selection mask, an optional layer mask, and optionally the image's ICC
// profile and the host's display lookup table.
//
// The field list up to m_displayLUT is a contract between the two
// plug-ins, which pass caches to each other by address: offsets and sizes
// are pinned below. Fields after it are this library's own bookkeeping.
//
// Planes are stored in bands of 256 rows (kBandRows); band i holds rows
// 256i .. 256i + 255, the last band only the rows that remain. A plane has
// at most 128 bands, so a cache holds at most 32,768 rows. Pixel rows are
// m_rowBytes long, channels interleaved (colour first, then the extra
// channels), each m_bytesPerChannel bytes in native order; 16-bit samples
// are in the host's range 0..32768. Mask rows are m_width bytes; layer-mask
// rows one channel at the image's depth.
//
// Caches are reference-counted: the constructor's caller holds the first
// reference, Retain adds one, Release drops one and deletes the cache at
// zero; holders keep theirs in a ZarvelCacheRef. Every cache constructed in
// this process is in one live list, the table through which an address from
// a descriptor becomes a cache.
class ZARVEL_EXPORT ZarvelPSImageCache {
public:
    static constexpr int kBandRows = 256;
    static constexpr int kBandShift = 8;
    static constexpr int kMaxBands = 128;
    static constexpr int kMaxRows = kBandRows * kMaxBands;
    static constexpr int kDisplayLUTGridSize = 64;
    static constexpr int kAllocFailed = -108;
    static constexpr int kBlendRefused = -1;

    // Host image modes.
    enum ImageMode : int32_t {
        kModeGray = 1, kModeRGB = 3, kModeCMYK = 4, kModeDuotone = 8, kModeLab = 9,
        kModeGray16 = 10, kModeRGB48 = 11, kModeLab48 = 12, kModeCMYK64 = 13,
        kModeDuotone16 = 15, kModeRGB96 = 16, kModeGray32 = 17,
    };

    ZarvelPSImageCache(int id, bool withColourData);
    ~ZarvelPSImageCache();
    ZarvelPSImageCache(const ZarvelPSImageCache&) = delete;
    ZarvelPSImageCache& operator=(const ZarvelPSImageCache&) = delete;

    // Adds a reference for a holder that keeps another holder's cache.
    void Retain();
    // Drops the caller's reference (deleting the cache at zero) and nulls
    // the caller's pointer; a null pointer is left alone.
    static void Release(ZarvelPSImageCache*& cache);

    // The live cache at this address, or null when no live cache has it.
    static ZarvelPSImageCache* FromAddress(uint64_t address);
    static size_t LiveCacheCount();

    // Allocates the planes. 0, or -108 when the geometry is refused or an
    // allocation fails. The same geometry and mask choices on a complete
    // cache keep the contents and return 0 at once.
    [[nodiscard]] int Create(int imageMode, int width, int height, int bytesPerChannel, int channels,
                             int extraChannels, int wantMask, int wantLayerMask);
    // This cache becomes a blend of a and b, a weighted percent / 100
    // (percent clamped to 0..100). With percent 100 a missing b means a,
    // so (a, null, 100) copies a. -1 for a missing, incomplete, aliased or
    // mismatched source or a depth other than 1 or 2; else Create's code.
    [[nodiscard]] int Create(const ZarvelPSImageCache* a, const ZarvelPSImageCache* b, int percent);
    // Frees every plane, the ICC copy and the lookup table.
    void Dealloc();
    // Frees the pixel plane's band holding rows [band * kBandRows, ...):
    // for a reader that is the cache's last and is done with those rows.
    // The cache is no longer complete.
    void FreeImageBand(int band);
    // Becomes a cache of from's mode and pixel layout, without masks, that
    // holds from's pixel bands: no row is copied. For a holder that no
    // longer needs from's pixels; from keeps its layout but no pixel rows,
    // and is no longer complete. 0, or -108 (nothing changed) when from is
    // not complete.
    [[nodiscard]] int TakeImageBands(ZarvelPSImageCache& from);

    // Row access; no range check (0 <= row < m_height). Null for an
    // absent band.
    unsigned char* GetData(int row) const;
    unsigned char* GetMask(int row) const;
    unsigned char* GetLayerMaskData(int row) const;

    // The display lookup table: 3 bytes for each of 64^channels grid
    // points. Null for a cache made without colour data.
    unsigned char* NewDisplayPixelsLUT(int& gridSize);
    unsigned char* GetDisplayPixelsLUT(int& gridSize) const;
    void DeleteDisplayPixelsLUT();
    // Keeps a private copy of the profile; ignored without colour data.
    void SetICCProfile(char** handle, size_t size);
    const char* GetICCProfile(size_t& size) const;

    // Bytes of every band of the three planes.
    size_t GetCacheSize() const;
    static size_t GetTotalCacheSize();
    // Samples of the pixel plane.
    int64_t GetDataCount() const;
    int Get8BitImageMode() const;
    void ToPS16BitLayerMask();
    void ToFull16BitLayerMask();
    // Whether every plane of the last Create is in place.
    bool IsComplete() const { return m_complete; }

    // Raw rows, as the dumps write them. 0; Create's code; 1016 when the
    // file does not open; 1003 when it is short or not what was asked for.
    [[nodiscard]] int LoadFromFile(const std::string& path, int width, int height, int channels,
                                   int bytesPerChannel);

    // Developer dumps of raw rows: "<folder>/<name>-<mode><w>x<h>x<8|16>bit.raw".
    // With kDumpFromCache as data the rows come from this cache.
    static unsigned char* const kDumpFromCache;
    void DumpToDirectory(unsigned char* data, int, int, int height, int width, int bytesPerChannel,
                         int channels, const char* folder, const char* name) const;
    void DumpToDirectory(const char* folder, const char* name) const;
    void DumpToDesktop(const char* name) const;
    void DumpToDesktop() const;
    void DumpToDesktop(unsigned char* data, int height, int width, int bytesPerChannel, int channels,
                       const char* name) const;
    // The path a dump writes to.
    static std::string DumpPath(const char* folder, const char* name, int width, int height,
                                int bytesPerChannel, int channels);

    // ---- Shared layout: every field public and in this order. ----
    std::atomic<int32_t> m_refCount;
    unsigned char* m_imageBands[kMaxBands];
    unsigned char* m_maskBands[kMaxBands];
    unsigned char* m_layerMaskBands[kMaxBands];
    int32_t m_readResult;
    int32_t m_imageMode;
    int32_t m_width;
    int32_t m_height;
    int32_t m_bytesPerChannel;
    int32_t m_channels;
    int64_t m_pixelBytes;
    int64_t m_rowBytes;
    int32_t m_extraChannels;
    int32_t m_id;
    bool m_readLayerMask;
    char* m_iccProfile;
    unsigned char* m_displayLUT;
    // ---- This library's own fields. ----
    size_t m_iccProfileSize;   // bytes of the ICC copy
    size_t m_displayLUTSize;   // bytes of the lookup table
    bool m_complete;           // every plane of the last Create is in place

private:
    size_t PixelBandBytes(int band) const;
    size_t MaskBandBytes(int band) const;
    size_t LayerMaskBandBytes(int band) const;
    int BandCount() const;
    int BandRows(int band) const;
    bool HasColourData() const;
};

// The all-ones pointer marks ICC and lookup-table slots that a cache made
// without colour data never uses.
ZARVEL_EXPORT extern char* const kZarvelNeverUsedICC;
ZARVEL_EXPORT extern unsigned char* const kZarvelNeverUsedLUT;

static_assert(sizeof(std::atomic<int32_t>) == 4 && std::atomic<int32_t>::is_always_lock_free);
static_assert(offsetof(ZarvelPSImageCache, m_refCount) == 0);
static_assert(offsetof(ZarvelPSImageCache, m_imageBands) == 8);
static_assert(offsetof(ZarvelPSImageCache, m_maskBands) == 8 + 1024);
static_assert(offsetof(ZarvelPSImageCache, m_layerMaskBands) == 8 + 2048);
static_assert(offsetof(ZarvelPSImageCache, m_readResult) == 3080);
static_assert(offsetof(ZarvelPSImageCache, m_imageMode) == 3084);
static_assert(offsetof(ZarvelPSImageCache, m_width) == 3088);
static_assert(offsetof(ZarvelPSImageCache, m_height) == 3092);
static_assert(offsetof(ZarvelPSImageCache, m_bytesPerChannel) == 3096);
static_assert(offsetof(ZarvelPSImageCache, m_channels) == 3100);
static_assert(offsetof(ZarvelPSImageCache, m_pixelBytes) == 3104);
static_assert(offsetof(ZarvelPSImageCache, m_rowBytes) == 3112);
static_assert(offsetof(ZarvelPSImageCache, m_extraChannels) == 3120);
static_assert(offsetof(ZarvelPSImageCache, m_id) == 3124);
static_assert(offsetof(ZarvelPSImageCache, m_readLayerMask) == 3128);
static_assert(offsetof(ZarvelPSImageCache, m_iccProfile) == 3136);
static_assert(offsetof(ZarvelPSImageCache, m_displayLUT) == 3144);
static_assert(offsetof(ZarvelPSImageCache, m_iccProfileSize) == 3152);
static_assert(sizeof(ZarvelPSImageCache) == 3176);
static_assert(sizeof(ZarvelPSImageCache::m_imageBands) == 128 * sizeof(void*));
static_assert(sizeof(ZarvelPSImageCache::m_readResult) == 4 && sizeof(ZarvelPSImageCache::m_imageMode) == 4);
static_assert(sizeof(ZarvelPSImageCache::m_pixelBytes) == 8 && sizeof(ZarvelPSImageCache::m_rowBytes) == 8);
static_assert(sizeof(ZarvelPSImageCache::m_readLayerMask) == 1);
static_assert(sizeof(ZarvelPSImageCache::m_iccProfile) == 8 && sizeof(ZarvelPSImageCache::m_displayLUT) == 8);
static_assert(std::is_standard_layout_v<ZarvelPSImageCache>);
