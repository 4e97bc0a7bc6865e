#pragma once

#include <cstdint>
#include <vector>

#include "ZarvelCacheRef.h"
#include "ZarvelExport.h"
#include "ZarvelRowImage.h"
#include "ZarvelScene.h"

class ZarvelMemoryObject;

// A rectangular piece of pixels described by a scene and a pixel format.
// Its rows come from the first of these that it has:
//   1. a memory object (contiguous rows, one counted reference);
//   2. bands of 256 rows shared from another tile (borrowed), else its own
//      bands (owned, from the image-memory allocator);
//   3. a parent tile, same row indices (borrowed);
//   4. an attached image cache, same row indices (one counted reference).
// Row 0 is the tile's first row and a row pointer points at its first
// pixel. Borrowed storage must outlive the tile. Samples are unsigned, in
// native byte order; 16-bit samples in the host's range 0..32768. A tile
// does no locking; tiles never cross a plug-in boundary.
//
// Statuses: 0 success; 1002 no memory, 1003 missing rows or a failed copy,
// 1005 bad argument (logged where they are detected).
class ZARVEL_EXPORT ZarvelImageTile {
public:
    static constexpr int kBandRows = 256;
    static constexpr int kBandShift = 8;
    // The data argument of dumpToDirectory that takes the rows from the tile.
    static unsigned char* const kDumpFromTile;

    ZarvelImageTile() = default;
    ZarvelImageTile(const ZarvelImageTile&) = delete;
    ZarvelImageTile& operator=(const ZarvelImageTile&) = delete;
    // Frees what the tile owns and releases what it references.
    virtual ~ZarvelImageTile();

    // Own bands for the scene's rows of m_rowBytes each (set the format and
    // m_rowBytes first). 0 or 1002; bands already obtained stay until dealloc.
    [[nodiscard]] int alloc();
    // Sets the format and m_rowBytes for the scene's columns, then alloc().
    [[nodiscard]] int alloc(int planeBytes, int planes);
    // Frees own bands, forgets borrowed storage, releases the cache and the
    // memory object. Scene and format stay. Always 0.
    int dealloc();
    // Back to the new-tile state without freeing anything.
    void clear();

    // Row r of the tile, or null when the tile has no such row.
    virtual unsigned char* bits(int row) const;

    // Takes a reference on the cache (null detaches) and releases the one
    // held before.
    void attachImageCache(ZarvelPSImageCache* cache);
    // Takes a reference on the object and releases the one held before.
    void attachMemoryObject(ZarvelMemoryObject* object);

    // Takes src's scene and format, then: mode 0 copies src's rows into this
    // tile's existing storage; mode 1 copies them into new own bands; mode 2
    // shares src's first storage without copying; other modes take the
    // format only. A failed mode 1 leaves this tile as it was.
    [[nodiscard]] int clone(const ZarvelImageTile* src, int mode);
    // Takes src's scene, format and own bands without copying a row; src
    // keeps its format and no storage. 1005 when src's rows are not its
    // own bands (this tile is then unchanged).
    [[nodiscard]] int adoptStorage(ZarvelImageTile& src);
    // Copies the part of this tile inside scene into dest, from dest's first
    // row and column. 1005 when they do not overlap or dest is too small.
    [[nodiscard]] int subTile(const ZarvelScene& scene, ZarvelImageTile* dest) const;
    // A new tile holding the part of this tile inside scene (the caller
    // deletes it), or null: silently when there is no overlap, logged when
    // memory or the copy fails.
    ZarvelImageTile* subTile(const ZarvelScene& scene) const;

    // Sets every byte of every row.
    void fill(char value);
    void zero() { fill(0); }

    uint32_t getPixMaxVal() const;
    // 16-bit tiles: every sample v >> 1 (full range to the host's). 0.
    int halfDynamicRange();
    // One-channel 16-bit tiles: every sample min(2v, 65535). 1005 for
    // several channels.
    int doubleDynamicRange();
    // 16-bit tiles: swaps the bytes of every sample, then shifts right. 0.
    int endianSwap(int shift);

    // Reads raw rows; allocates own bands first when the tile has no
    // storage. 0, -1 when the file does not open or is short, or alloc's code.
    [[nodiscard]] int loadFromFile(const char* path);
    // Developer dumps of raw rows, in the format of the cache's dumps.
    void dumpToDirectory(unsigned char* data, int, int, int height, int width, int planeBytes, int planes,
                         const char* folder, const char* name) const;
    void dumpToDirectory(const char* folder, const char* name) const;
    void dumpToDesktop(const char* name) const;
    void dumpToDesktop() const;
    void dumpToDesktop(unsigned char* data, int height, int width, int planeBytes, int planes,
                       const char* name) const;

    // Pixel counts of the scene (the pixel-edge rule).
    int rows() const { return m_rScene.rows(); }
    int columns() const { return m_rScene.columns(); }
    bool hasStorage() const;
    // Whether the rows are another owner's: a memory object, shared bands,
    // a parent tile or a cache.
    bool borrowsStorage() const;
    // The image cache whose rows are this tile's, row for row and from its
    // first column, when the tile reads every row there and holds the only
    // reference to it; else null. Its last reader may take its rows over.
    ZarvelPSImageCache* soleImageCache() const;
    // The tile's rows as the pixel kernels see them.
    ZarvelRowImage rowImage() const;

    ZarvelScene m_rScene;
    int m_planes = 0;
    int m_rowBytes = 0;
    int m_colBytes = 0;
    int m_planeBytes = 0;
    std::vector<unsigned char*> m_internalBufPtr;   // own bands
    unsigned char* const* m_externalBufPtr = nullptr; // shared bands
    int m_externalBufPtrSize = 0;
    ZarvelImageTile* m_externalTile = nullptr;
    ZarvelCacheRef m_externalCache;
    ZarvelMemoryObject* m_memObj = nullptr;
    mutable unsigned char* m_memObjData = nullptr;
    bool m_bHasTransparency = false;

private:
    // Rows the own or shared bands were made for.
    int m_internalRows = 0;
    int m_internalRowBytes = 0;
    int m_externalRows = 0;

    // Bytes a row of the storage really holds.
    long heldRowBytes() const;
    void copyLayout(const ZarvelImageTile& src);
    void share(const ZarvelImageTile& src);
    int copyRowsFrom(const ZarvelImageTile& src);
    // Row r of src's storage in the order own bands, shared bands, memory
    // object, parent tile, cache.
    const unsigned char* cloneSourceRow(int row) const;
    unsigned char* memoryObjectBase() const;
    // Row r of each storage, null outside it.
    unsigned char* memoryObjectRow(int row) const;
    unsigned char* sharedBandRow(int row) const;
    unsigned char* ownBandRow(int row) const;
    unsigned char* cacheRow(int row) const;
    void releaseMemoryObject();
    void freeOwnBands();
};
