/*
 * Holds the pixels of a scene as rows that can lie in five kinds of storage: the tile's own bands,
 * another tile's band table, a memory object, another tile or an image cache. Row access goes
 * through bits, which picks the storage and gives null for a row it lacks, so copying, filling,
 * dumping and depth changes need not know where the pixels are. The scene and the byte layout are
 * kept apart from the storage, and several methods change one without the other. They have to be
 * set before alloc, which sizes the bands from them.
 */
#include "ZarvelImageTile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "ZarvelDepthKernels.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelMemoryAllocator.h"
#include "ZarvelMemoryObject.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelUtils.h"

// A marker that is compared and never read: passed as data, it makes dumpToDirectory take its rows
// from the tile.
unsigned char* const ZarvelImageTile::kDumpFromTile = reinterpret_cast<unsigned char*>(uintptr_t{0xFFFFFFFF});

namespace {

// Rows of a tile copy per strip: a few hundred kilobytes of a wide image.
constexpr int kTileCopyMinRowsPerStrip = 64;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// A null path gives an empty handle just like a failed open, and fclose is not called for an empty
// one.
File openFile(const char* path, const char* mode) { return File(path ? fopen(path, mode) : nullptr, &fclose); }

// Rounds up, so a partly filled last band counts; zero rows need no band.
int bandCount(int rows) { return (rows + ZarvelImageTile::kBandRows - 1) >> ZarvelImageTile::kBandShift; }

// The shift finds the band and the mask the row inside it, which needs kBandRows to be the power
// of two given by kBandShift. The band count is checked as well as the row count, because after a
// failed alloc the table can be shorter than the rows call for.
unsigned char* bandRow(unsigned char* const* bands, int bandCount, int rows, int rowBytes, int row)
{
    if (row < 0 || row >= rows || (row >> ZarvelImageTile::kBandShift) >= bandCount)
        return nullptr;
    unsigned char* band = bands[row >> ZarvelImageTile::kBandShift];
    return band ? band + static_cast<size_t>(row & (ZarvelImageTile::kBandRows - 1)) * rowBytes : nullptr;
}

} // namespace

ZarvelImageTile::~ZarvelImageTile() { dealloc(); }

// Drops all present storage first, borrowed or own, and then allocates bands for the current scene
// and m_rowBytes. After a failure the bands already obtained stay with the tile until the next
// dealloc, and rows beyond them read as null.
int ZarvelImageTile::alloc()
{
    dealloc();
    const int rowCount = std::max(rows(), 0);
    const int bands = bandCount(rowCount);
    try {
        // Reserved up front so that the push_back below cannot throw and lose a band that was just
        // allocated.
        m_internalBufPtr.reserve(static_cast<size_t>(bands));
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    // The size the bands were made for is kept separately, since copyLayout can change the scene
    // and m_rowBytes while the bands stay.
    m_internalRows = rowCount;
    m_internalRowBytes = m_rowBytes;
    for (int band = 0; band < bands; ++band) {
        // The last band is only as tall as the rows that are left.
        const int bandRows = std::min(kBandRows, rowCount - band * kBandRows);
        const size_t size = static_cast<size_t>(bandRows) * static_cast<size_t>(std::max(m_rowBytes, 0));
        void* memory = ZarvelMemoryAllocator::Alloc(size, ZarvelMemoryAllocator::kAny);
        if (memory == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
        m_internalBufPtr.push_back(static_cast<unsigned char*>(memory));
    }
    return 0;
}

// Sets a layout without row padding from the scene's columns: 3 planes of 2 bytes over 100 columns
// give 6 bytes per pixel and 600 per row.
int ZarvelImageTile::alloc(int planeBytes, int planes)
{
    m_planeBytes = planeBytes;
    m_planes = planes;
    m_colBytes = planes * planeBytes;
    m_rowBytes = planes * planeBytes * columns();
    return alloc();
}

void ZarvelImageTile::freeOwnBands()
{
    for (unsigned char* band : m_internalBufPtr)
        if (band != nullptr)
            (void)ZarvelMemoryAllocator::Free(band);
    m_internalBufPtr.clear();
    m_internalRows = 0;
    m_internalRowBytes = 0;
}

// The lock is given back before the reference, and only if a base was actually obtained. Does
// nothing without an object.
void ZarvelImageTile::releaseMemoryObject()
{
    if (m_memObj == nullptr)
        return;
    if (m_memObjData != nullptr)
        m_memObj->unlockBase();
    m_memObjData = nullptr;
    m_memObj->release();
    m_memObj = nullptr;
}

// Frees only the tile's own bands; a borrowed table or tile is merely forgotten, while the cache
// and memory object references are given up. Scene and layout stay, so alloc can follow directly.
int ZarvelImageTile::dealloc()
{
    freeOwnBands();
    m_externalBufPtr = nullptr;
    m_externalBufPtrSize = 0;
    m_externalRows = 0;
    m_externalTile = nullptr;
    m_externalCache.reset();
    releaseMemoryObject();
    return 0;
}

// Forgets everything without freeing or releasing it. Call it only when the storage has been
// handed on, as share does so that its temporary's destructor has nothing left to give back.
void ZarvelImageTile::clear()
{
    m_rScene = ZarvelScene();
    m_planes = m_rowBytes = m_colBytes = m_planeBytes = 0;
    m_internalBufPtr.clear();
    m_internalRows = m_internalRowBytes = 0;
    m_externalBufPtr = nullptr;
    m_externalBufPtrSize = m_externalRows = 0;
    m_externalTile = nullptr;
    (void)m_externalCache.release();  // forgotten like the rest: the caller has handed it on
    m_memObj = nullptr;
    m_memObjData = nullptr;
    m_bHasTransparency = false;
}

// Locks the object on first use and keeps the base until releaseMemoryObject or fill unlocks it.
// This const method therefore changes state without synchronisation, so the first call must come
// before several threads read rows. A failed lock is tried again on the next call.
unsigned char* ZarvelImageTile::memoryObjectBase() const
{
    if (m_memObj != nullptr && m_memObjData == nullptr)
        m_memObjData = m_memObj->lockBase();
    return m_memObjData;
}

// The object is one contiguous block with m_rowBytes from row to row. Negative rows must be ruled
// out by the caller.
unsigned char* ZarvelImageTile::memoryObjectRow(int row) const
{
    unsigned char* base = memoryObjectBase();
    return base != nullptr && row < rows() ? base + static_cast<size_t>(row) * static_cast<size_t>(m_rowBytes) : nullptr;
}

unsigned char* ZarvelImageTile::sharedBandRow(int row) const
{
    return bandRow(m_externalBufPtr, m_externalBufPtrSize, m_externalRows, m_rowBytes, row);
}

// Steps by the current m_rowBytes, not by the size the bands were allocated with, so m_rowBytes
// must not have grown past m_internalRowBytes.
unsigned char* ZarvelImageTile::ownBandRow(int row) const
{
    return bandRow(m_internalBufPtr.data(), static_cast<int>(m_internalBufPtr.size()), m_internalRows, m_rowBytes,
                   row);
}

// Bounded by the cache's height, not by the rows of the tile's scene.
unsigned char* ZarvelImageTile::cacheRow(int row) const
{
    return row < m_externalCache->m_height ? m_externalCache->GetData(row) : nullptr;
}

// Several kinds of storage can be set at once, and the order of these tests decides which one is
// seen: memory object, borrowed bands, own bands, other tile, cache. A memory object that cannot
// be locked is passed over for the next kind.
unsigned char* ZarvelImageTile::bits(int row) const
{
    if (row < 0)
        return nullptr;
    if (memoryObjectBase() != nullptr)
        return memoryObjectRow(row);
    if (m_externalBufPtr != nullptr)
        return sharedBandRow(row);
    if (!m_internalBufPtr.empty())
        return ownBandRow(row);
    if (m_externalTile != nullptr)
        return m_externalTile->bits(row);
    return m_externalCache != nullptr ? cacheRow(row) : nullptr;
}

// Looks at the tile's own bands before borrowed bands and the memory object, the reverse of bits.
// A tile that holds both kinds is thus copied from its own pixels, although bits shows the others.
const unsigned char* ZarvelImageTile::cloneSourceRow(int row) const
{
    if (row < 0)
        return nullptr;
    if (!m_internalBufPtr.empty())
        return ownBandRow(row);
    if (m_externalBufPtr != nullptr)
        return sharedBandRow(row);
    if (memoryObjectBase() != nullptr)
        return memoryObjectRow(row);
    if (m_externalTile != nullptr)
        return m_externalTile->bits(row);
    return m_externalCache != nullptr ? cacheRow(row) : nullptr;
}

bool ZarvelImageTile::hasStorage() const
{
    return !m_internalBufPtr.empty() || borrowsStorage();
}

// A memory object counts even while it is not locked.
bool ZarvelImageTile::borrowsStorage() const
{
    return m_memObj != nullptr || m_externalBufPtr != nullptr || m_externalTile != nullptr ||
           m_externalCache != nullptr;
}

// Gives the cache only when it is the tile's sole storage, the tile's reference is the only one,
// and the tile covers the cache's full rows with the same row size. Otherwise null, since someone
// else could see a change to the cache or the tile shows just a part of it.
ZarvelPSImageCache* ZarvelImageTile::soleImageCache() const
{
    ZarvelPSImageCache* cache = m_externalCache.get();
    if (cache == nullptr || m_memObj != nullptr || m_externalBufPtr != nullptr || !m_internalBufPtr.empty() ||
        m_externalTile != nullptr || cache->m_refCount.load() != 1)
        return nullptr;
    const bool wholeRows = rows() == cache->m_height && m_rowBytes == cache->m_rowBytes &&
                           static_cast<int64_t>(columns()) * m_colBytes == cache->m_rowBytes;
    return wholeRows ? cache : nullptr;
}

// Other storage is left in place, and since bits tries the cache last, the cache's rows show only
// when nothing else is set.
void ZarvelImageTile::attachImageCache(ZarvelPSImageCache* cache)
{
    m_externalCache = ZarvelCacheRef::Retain(cache);
}

// The new reference is taken before the old one is released, so attaching the object already held
// cannot drop its last reference. The lock is not taken until a row is needed.
void ZarvelImageTile::attachMemoryObject(ZarvelMemoryObject* object)
{
    if (object != nullptr)
        object->retain();
    releaseMemoryObject();
    m_memObj = object;
}

// Copies the description only. Present storage is neither resized nor checked against the new
// m_rowBytes; copyRowsFrom does that for own bands.
void ZarvelImageTile::copyLayout(const ZarvelImageTile& src)
{
    m_rScene = src.m_rScene;
    m_planes = src.m_planes;
    m_rowBytes = src.m_rowBytes;
    m_colBytes = src.m_colBytes;
    m_planeBytes = src.m_planeBytes;
    m_bHasTransparency = src.m_bHasTransparency;
}

void ZarvelImageTile::share(const ZarvelImageTile& src)
{
    // References on the new storage are taken before the old is released,
    // so a cache or memory object held by both survives the hand-over.
    ZarvelImageTile taken;
    // Only the first kind found is taken, own bands first as in cloneSourceRow. The borrowed
    // pointer is the source's own band table, so the source must keep its bands for as long as
    // this tile reads them.
    if (!src.m_internalBufPtr.empty()) {
        taken.m_externalBufPtr = src.m_internalBufPtr.data();
        taken.m_externalBufPtrSize = static_cast<int>(src.m_internalBufPtr.size());
        taken.m_externalRows = src.m_internalRows;
    } else if (src.m_externalBufPtr != nullptr) {
        taken.m_externalBufPtr = src.m_externalBufPtr;
        taken.m_externalBufPtrSize = src.m_externalBufPtrSize;
        taken.m_externalRows = src.m_externalRows;
    } else if (src.m_memObj != nullptr) {
        taken.attachMemoryObject(src.m_memObj);
    } else if (src.m_externalTile != nullptr) {
        // Points at the tile the source reads from, not at the source, so no chain through the
        // source builds up.
        taken.m_externalTile = src.m_externalTile;
    } else if (src.m_externalCache != nullptr) {
        taken.attachImageCache(src.m_externalCache.get());
    }
    dealloc();
    m_externalBufPtr = taken.m_externalBufPtr;
    m_externalBufPtrSize = taken.m_externalBufPtrSize;
    m_externalRows = taken.m_externalRows;
    m_externalTile = taken.m_externalTile;
    m_externalCache = std::move(taken.m_externalCache);
    m_memObj = taken.m_memObj;
    // Its references now belong to this tile; without this the destructor of taken would release
    // the memory object a second time.
    taken.clear();
}

// Copies m_rowBytes of each row into whatever storage bits shows. The layout must be set
// beforehand, and rows copied before a failure stay changed.
int ZarvelImageTile::copyRowsFrom(const ZarvelImageTile& src)
{
    const int rowCount = rows();
    // Applies only when the writes will land in own bands. Bands allocated for 400-byte rows are
    // refused when the layout now asks for 600, since the rows would run into each other and past
    // the band.
    if (!m_internalBufPtr.empty() && m_externalBufPtr == nullptr && m_memObj == nullptr &&
        (m_internalRows < rowCount || m_internalRowBytes < m_rowBytes)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The first rows are looked up here, so that storage locked on first use
    // is locked before the strips read it from several threads.
    if (rowCount > 0 && (src.cloneSourceRow(0) == nullptr || bits(0) == nullptr)) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    // Only a flag that any strip may raise; no other data depends on it, so relaxed ordering is
    // enough.
    std::atomic<bool> missing{false};
    (void)ZarvelParallel::ForRows(rowCount, kTileCopyMinRowsPerStrip, [&](int firstRow, int endRow) {
        for (int row = firstRow; row < endRow; ++row) {
            const unsigned char* from = src.cloneSourceRow(row);
            unsigned char* to = bits(row);
            if (from == nullptr || to == nullptr) {
                missing.store(true, std::memory_order_relaxed);
                return;
            }
            // Both tiles can show the same storage, and memcpy must not be given overlapping
            // ranges.
            if (from != to)
                std::memcpy(to, from, static_cast<size_t>(std::max(m_rowBytes, 0)));
        }
    });
    if (missing.load(std::memory_order_relaxed)) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    return 0;
}

// Mode 0 copies the pixels into storage this tile already has, 1 makes an independent copy in new
// bands, 2 borrows the source's storage, and any other value takes the layout alone. Cloning a
// tile onto itself does nothing and succeeds.
int ZarvelImageTile::clone(const ZarvelImageTile* src, int mode)
{
    if (src == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (src == this)
        return 0;
    try {
        switch (mode) {
        case 0:
            copyLayout(*src);
            // The borrowed band table is dropped first, so the copy does not write into another
            // tile's pixels. The layout has changed by now and stays changed if the copy fails.
            m_externalBufPtr = nullptr;
            m_externalBufPtrSize = m_externalRows = 0;
            return copyRowsFrom(*src);
        case 1: {
            // The copy is made in a new tile and swapped in: a failure leaves
            // this tile as it was, and a source that borrows from this tile
            // is read before its storage goes.
            ZarvelImageTile copy;
            copy.copyLayout(*src);
            if (const int status = copy.alloc(); status != 0)
                return status;
            if (const int status = copy.copyRowsFrom(*src); status != 0)
                return status;
            dealloc();
            copyLayout(*src);
            m_internalBufPtr.swap(copy.m_internalBufPtr);
            std::swap(m_internalRows, copy.m_internalRows);
            std::swap(m_internalRowBytes, copy.m_internalRowBytes);
            return 0;
        }
        case 2:
            copyLayout(*src);
            share(*src);
            return 0;
        default:
            copyLayout(*src);
            return 0;
        }
    } catch (...) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
}

// Moves the bands over without copying pixels. The source must own its bands and borrow nothing,
// as only then are the pixels its to give; otherwise both tiles stay as they were. Afterwards the
// source has its layout but no storage.
int ZarvelImageTile::adoptStorage(ZarvelImageTile& src)
{
    if (&src == this)
        return 0;
    if (src.borrowsStorage() || src.m_internalBufPtr.empty()) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    dealloc();
    copyLayout(src);
    m_internalBufPtr.swap(src.m_internalBufPtr);
    std::swap(m_internalRows, src.m_internalRows);
    std::swap(m_internalRowBytes, src.m_internalRowBytes);
    return src.dealloc();
}

// Copies the part of scene that this tile covers to the top left corner of dest, which must
// already have storage. Without an overlap, or with one larger than dest's scene, it fails before
// any pixel is written.
int ZarvelImageTile::subTile(const ZarvelScene& scene, ZarvelImageTile* dest) const
{
    ZarvelScene overlap;
    if (!ZarvelScene::intersect(m_rScene, scene, overlap) || dest == nullptr ||
        overlap.m_width > dest->m_rScene.m_width || overlap.m_height > dest->m_rScene.m_height) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Both edges are turned into pixels at this tile's magnification and taken relative to its own
    // corner, which gives the first row and column to read.
    const int firstRow = ZarvelScene::pixelEdge(overlap.m_top, m_rScene.m_vMag) - m_rScene.pixelTop();
    const int firstColumn = ZarvelScene::pixelEdge(overlap.m_left, m_rScene.m_hMag) - m_rScene.pixelLeft();
    const long offset = static_cast<long>(firstColumn) * m_colBytes;
    // The overlap's edges can give it one row or column more than dest's
    // own scene holds: never more rows than dest has, nor more bytes than
    // either row holds.
    const int rowCount = std::min({overlap.rows(), dest->rows(), rows() - firstRow});
    // With 600-byte rows here, an offset of 400 and 300-byte rows in dest, only the remaining 200
    // bytes are copied.
    const long bytes = std::min<long>(dest->m_rowBytes, m_rowBytes - offset);
    if (firstRow < 0 || offset < 0 || bytes <= 0)
        return 0;
    for (int row = 0; row < rowCount; ++row) {
        const unsigned char* from = bits(firstRow + row);
        unsigned char* to = dest->bits(row);
        if (from == nullptr || to == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
        // The two tiles may share storage, so the ranges can overlap within a row.
        std::memmove(to, from + offset, static_cast<size_t>(bytes));
    }
    return 0;
}

// Makes a new tile of just the overlap, with its own bands and rows without padding, and fills it
// through the other subTile. The caller owns the result; null means no overlap or a failure.
ZarvelImageTile* ZarvelImageTile::subTile(const ZarvelScene& scene) const
{
    ZarvelScene overlap;
    if (!ZarvelScene::intersect(m_rScene, scene, overlap))
        return nullptr;
    std::unique_ptr<ZarvelImageTile> tile(new (std::nothrow) ZarvelImageTile);
    if (!tile) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    tile->m_rScene = overlap;
    tile->m_planes = m_planes;
    tile->m_colBytes = m_colBytes;
    tile->m_planeBytes = m_planeBytes;
    tile->m_bHasTransparency = m_bHasTransparency;
    tile->m_rowBytes = overlap.columns() * m_colBytes;
    if (tile->alloc() != 0 || subTile(overlap, tile.get()) != 0)
        return nullptr; // both log their failure
    return tile.release();
}

// Sets every byte, not every sample: 0x7F in a 16-bit tile gives samples of 0x7F7F.
void ZarvelImageTile::fill(char value)
{
    if (m_memObj != nullptr) {
        if (unsigned char* base = memoryObjectBase()) {
            std::memset(base, value, static_cast<size_t>(std::max(m_rowBytes, 0)) * std::max(rows(), 0));
            // The lock is dropped after the fill and taken anew on the next access, so row
            // pointers fetched earlier must not be used any more.
            m_memObj->unlockBase();
            m_memObjData = nullptr;
            return;
        }
    }
    if (bits(0) == nullptr)
        return;
    for (int row = 0, count = rows(); row < count; ++row)
        if (unsigned char* p = bits(row))
            std::memset(p, value, static_cast<size_t>(std::max(m_rowBytes, 0)));
}

// The full unsigned range of the sample size, so 65535 for two bytes even where full alpha is
// counted as 32768. Other sizes give 0, which a caller must not divide by.
uint32_t ZarvelImageTile::getPixMaxVal() const
{
    switch (m_planeBytes) {
    case 1: return 255u;
    case 2: return 65535u;
    case 4: return 4294967295u;
    default: return 0u;
    }
}

namespace {

// Applies a kernel to the 16-bit samples of every present row; tiles of
// any other depth are left alone.
template <class Kernel>
void forEach16BitRow(const ZarvelImageTile& tile, size_t samplesPerRow, Kernel kernel)
{
    if (tile.m_planeBytes != 2)
        return;
    // Limits the kernel to the samples the row has bytes for, should columns and planes ask for
    // more.
    const size_t held = static_cast<size_t>(std::max(tile.m_rowBytes, 0)) / 2;
    for (int row = 0, count = tile.rows(); row < count; ++row)
        if (unsigned char* p = tile.bits(row))
            kernel(reinterpret_cast<uint16_t*>(p), std::min(samplesPerRow, held));
}

size_t samplesPerRow(const ZarvelImageTile& tile, int planes)
{
    return static_cast<size_t>(std::max(tile.columns(), 0)) * static_cast<size_t>(std::max(planes, 0));
}

} // namespace

// Covers the samples of all planes. The result is 0 even for a tile that is not 16-bit and stays
// unchanged.
int ZarvelImageTile::halfDynamicRange()
{
    forEach16BitRow(*this, samplesPerRow(*this, m_planes), &ZarvelDepthKernels::halve);
    return 0;
}

// A tile with more than one plane is refused before any row is touched.
int ZarvelImageTile::doubleDynamicRange()
{
    if (m_planes > 1)
        return kZarvelBadArgument;
    forEach16BitRow(*this, samplesPerRow(*this, 1), &ZarvelDepthKernels::doubleSaturated);
    return 0;
}

// On a big-endian machine the rows are left alone, and the shift is not applied either.
int ZarvelImageTile::endianSwap(int shift)
{
    if constexpr (ZarvelUtils::isLittleEndian())
        forEach16BitRow(*this, samplesPerRow(*this, m_planes),
                        [shift](uint16_t* p, size_t n) { ZarvelDepthKernels::swapBytesAndShift(p, n, shift); });
    return 0;
}

// Reads bare rows of m_rowBytes each, with no header, and allocates bands if the tile has no
// storage yet; scene and layout must be set. A file that is too short gives -1 with the earlier
// rows already overwritten, while extra bytes at its end are ignored.
int ZarvelImageTile::loadFromFile(const char* path)
{
    File file = openFile(path, "rbe");
    if (!file)
        return -1;
    if (!hasStorage())
        if (const int status = alloc(); status != 0)
            return status;
    const size_t rowBytes = static_cast<size_t>(std::max(m_rowBytes, 0));
    for (int row = 0, count = rows(); row < count; ++row) {
        unsigned char* p = bits(row);
        if (p == nullptr || fread(p, 1, rowBytes, file.get()) != rowBytes)
            return -1;
    }
    return 0;
}

// The two unnamed position arguments are not used. Rows from data must follow each other without
// padding, while tile rows are found through bits and so may be padded. A failure is silent and
// can leave a partial file.
void ZarvelImageTile::dumpToDirectory(unsigned char* data, int, int, int height, int width, int planeBytes,
                                      int planes, const char* folder, const char* name) const
{
    if (height <= 0 || width <= 0 || planeBytes <= 0 || planes <= 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * planeBytes * planes;
    // A request for more rows or wider rows than the tile describes is dropped before a file is
    // created.
    if (data == kDumpFromTile && (height > rows() || rowBytes > static_cast<size_t>(std::max(m_rowBytes, 0))))
        return;
    File file = openFile(ZarvelPSImageCache::DumpPath(folder, name, width, height, planeBytes, planes).c_str(), "wbe");
    if (!file)
        return;
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = data == kDumpFromTile ? bits(row) : data + static_cast<size_t>(row) * rowBytes;
        if (from == nullptr || fwrite(from, 1, rowBytes, file.get()) != rowBytes)
            return;
    }
}

void ZarvelImageTile::dumpToDirectory(const char* folder, const char* name) const
{
    dumpToDirectory(kDumpFromTile, m_rScene.pixelLeft(), m_rScene.pixelTop(), rows(), columns(), m_planeBytes,
                    m_planes, folder, name);
}

void ZarvelImageTile::dumpToDesktop(const char* name) const
{
    dumpToDirectory(SpecialFolderPath(kZarvelDesktopFolder).c_str(), name);
}

void ZarvelImageTile::dumpToDesktop() const { dumpToDesktop(nullptr); }

void ZarvelImageTile::dumpToDesktop(unsigned char* data, int height, int width, int planeBytes, int planes,
                                    const char* name) const
{
    dumpToDirectory(data, m_rScene.pixelLeft(), m_rScene.pixelTop(), height, width, planeBytes, planes,
                    SpecialFolderPath(kZarvelDesktopFolder).c_str(), name);
}

// The bytes of a row that may be read. The layout can be wider than the storage, so own bands
// limit it to their allocated row size and a borrowed tile is asked in turn. Without storage it is
// 0.
long ZarvelImageTile::heldRowBytes() const
{
    if (m_memObj != nullptr || m_externalBufPtr != nullptr)
        return m_rowBytes;
    if (!m_internalBufPtr.empty())
        return std::min(m_rowBytes, m_internalRowBytes);
    if (m_externalTile != nullptr)
        return std::min<long>(m_rowBytes, m_externalTile->heldRowBytes());
    if (m_externalCache != nullptr)
        return m_externalCache->m_rowBytes;
    return 0;
}

// Lists one pointer per scene row, null where the storage has no such row, so users must check
// each one. The pointers are borrowed and hold only while the tile keeps its storage and any lock
// on it.
ZarvelRowImage ZarvelImageTile::rowImage() const
{
    ZarvelRowImage image;
    // A row pointer is only good for the bytes its storage holds.
    const long pixelBytes = static_cast<long>(m_planes) * m_planeBytes;
    // With 3 planes of 2 bytes and 1200 bytes held, a scene of 250 columns is cut to 200. The test
    // also avoids dividing by zero when no layout is set.
    image.columns = pixelBytes > 0 ? static_cast<int>(std::min<long>(columns(), heldRowBytes() / pixelBytes)) : 0;
    image.columns = std::max(image.columns, 0);
    image.planes = m_planes;
    image.planeBytes = m_planeBytes;
    image.hasTransparency = m_bHasTransparency;
    const int count = std::max(rows(), 0);
    image.rows.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
        image.rows.push_back(bits(row));
    return image;
}
