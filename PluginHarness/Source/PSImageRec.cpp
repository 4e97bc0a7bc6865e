/*
 * Describes a block of image rows and copies between such blocks. A record either borrows its
 * rows, from a cache or from shared output rows, or owns a locked handle; Row and ReadRow hide the
 * difference from the copy code. AssignBufferFrom sets a record's area and fills it from another
 * record through CopyImageBlock, which works on the overlap of bounds and planes and treats the
 * rest by the target's padding. Coordinates are those of the image, not of the buffer.
 */
#include "PSImageRec.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "HostHandles.h"
#include "HostUtilities.h"
#include "SharedOutputRows.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

PSImageRec::~PSImageRec()
{
    DisposeBuffer();
}

void PSImageRec::AttachCache(const ZarvelPSImageCache* cache, bool maskPlane)
{
    DisposeBuffer();
    m_shared = nullptr;
    m_cache = cache;
    m_maskPlane = maskPlane;
    bounds = cache ? VRect{0, 0, cache->m_height, cache->m_width} : VRect{};
    loPlane = 0;
    // Without a cache the last plane lies below the first, which makes the record empty. With one,
    // 3 channels and 1 extra channel give planes 0 to 3, while a mask is the single plane 0.
    hiPlane = !cache ? -1 : maskPlane ? 0 : cache->m_channels + cache->m_extraChannels - 1;
    planeBytes = !cache || maskPlane ? 1 : cache->m_bytesPerChannel;
}

void PSImageRec::AttachSharedRows(SharedOutputRows* rows, const ZarvelPSImageCache* cache)
{
    AttachCache(rows ? cache : nullptr, false);
    // Set after AttachCache, which clears it. Null rows attach no cache either and leave the
    // record empty.
    m_shared = rows;
}

int64_t PSImageRec::RowBytes() const
{
    return IsEmpty() ? 0 : ColumnBytes() * (bounds.right - bounds.left);
}

int64_t PSImageRec::BufferSize() const
{
    return IsEmpty() ? 0 : RowBytes() * (bounds.bottom - bounds.top);
}

bool PSImageRec::IsEmpty() const
{
    return HostUtilities::IsEmptyRect(bounds) || hiPlane < loPlane;
}

void PSImageRec::DisposeBuffer()
{
    if (m_buffer) {
        HostHandles::Unlock(m_buffer);
        HostHandles::Dispose(m_buffer);
    }
    m_buffer = nullptr;
    m_locked = nullptr;
}

// Drops the borrowed rows so that Row falls through to the owned block. The block itself stays,
// for the caller to free or reuse.
void PSImageRec::SetOwnArea(const VRect& area, int32_t lo, int32_t hi, int32_t bytes)
{
    m_cache = nullptr;
    m_shared = nullptr;
    bounds = area;
    loPlane = lo;
    hiPlane = hi;
    planeBytes = bytes;
}

OSErr PSImageRec::AssignBuffer(const VRect& area, int32_t lo, int32_t hi, int32_t bytes)
{
    DisposeBuffer();
    SetOwnArea(area, lo, hi, bytes);
    const int64_t size = BufferSize();
    if (size == 0)
        return 0;
    // Handle sizes are 32-bit, so a larger area is refused before the cast could cut it short. An
    // empty area succeeds without a buffer.
    if (size > INT32_MAX)
        return kMemFullErr;
    m_buffer = HostHandles::New(static_cast<int32_t>(size));
    if (!m_buffer)
        return kMemFullErr;
    m_locked = static_cast<uint8_t*>(HostHandles::Lock(m_buffer, false));
    return 0;
}

// Keeps the present block when it is large enough, so the handle may be larger than BufferSize.
// The source must be another record, because this one's area and row source are replaced before
// the copy.
OSErr PSImageRec::AssignBufferFrom(const PSImageRec& source, const VRect& area, int32_t lo, int32_t hi, int32_t bytes)
{
    SetOwnArea(area, lo, hi, bytes);
    const int64_t size = BufferSize();
    if (size == 0 || size > INT32_MAX) {
        DisposeBuffer();
        return size == 0 ? CopyImageBlock(source, *this) : kMemFullErr;
    }
    // Freeing and taking a block for every tile would clear and fault in
    // fresh pages each time.
    if (!m_buffer || HostHandles::GetSize(m_buffer) < size) {
        DisposeBuffer();
        m_buffer = HostHandles::NewForOverwrite(static_cast<int32_t>(size));
        if (!m_buffer)
            return kMemFullErr;
        m_locked = static_cast<uint8_t*>(HostHandles::Lock(m_buffer, false));
    }
    // The block may still hold old bytes, so it is zeroed first unless the copy will write every
    // byte. The order matters, since zeroing afterwards would wipe the copied pixels.
    if (!CopyFillsTarget(source, *this))
        std::memset(m_locked, 0, static_cast<size_t>(size));
    return CopyImageBlock(source, *this);
}

uint8_t* PSImageRec::Row(int32_t y) const
{
    if (m_shared)
        return m_shared->Write(y);
    if (m_cache)
        return m_maskPlane ? m_cache->GetMask(y) : m_cache->GetData(y);
    // An owned block starts at bounds.top: with top 64, row 70 is the seventh row, at 6 *
    // RowBytes(). The row is not checked against the bounds.
    return m_locked ? m_locked + (y - bounds.top) * RowBytes() : nullptr;
}

const uint8_t* PSImageRec::ReadRow(int32_t y) const
{
    return m_shared ? m_shared->Read(y) : Row(y);
}

uint8_t* PSImageRec::Data() const
{
    return IsEmpty() ? nullptr : Row(bounds.top);
}

namespace {

// Rows of an image block copy per strip.
constexpr int kImageBlockMinRowsPerStrip = 32;

// One row of pixels, `count` of them, each `bytes` long, from a source
// stride to a target stride. A fixed size lets the compiler move each pixel
// in registers instead of calling memcpy.
template <size_t Bytes>
void CopyPixels(const uint8_t* from, uint8_t* to, int32_t count, int64_t fromStride, int64_t toStride)
{
    for (int32_t i = 0; i < count; ++i, from += fromStride, to += toStride)
        std::memcpy(to, from, Bytes);
}

// Picks a fixed-size copy for the common pixel lengths, such as 6 for three 16-bit samples; other
// lengths take the general loop.
void CopyPixels(const uint8_t* from, uint8_t* to, int32_t count, int64_t bytes, int64_t fromStride,
                int64_t toStride)
{
    switch (bytes) {
    case 1: return CopyPixels<1>(from, to, count, fromStride, toStride);
    case 2: return CopyPixels<2>(from, to, count, fromStride, toStride);
    case 3: return CopyPixels<3>(from, to, count, fromStride, toStride);
    case 4: return CopyPixels<4>(from, to, count, fromStride, toStride);
    case 6: return CopyPixels<6>(from, to, count, fromStride, toStride);
    case 8: return CopyPixels<8>(from, to, count, fromStride, toStride);
    default:
        for (int32_t i = 0; i < count; ++i, from += fromStride, to += toStride)
            std::memcpy(to, from, static_cast<size_t>(bytes));
    }
}

}  // namespace

// The sampling rate is 16.16 fixed point, rounded to a whole step of at least 1: 131072 gives 2,
// 98304 (one and a half) gives 1, and 0 gives 1. The step is needed first, to bring the source
// bounds to the target's scale, so area is in target coordinates. A lo above hi means no plane is
// shared.
BlockCopy::BlockCopy(const PSImageRec& source, const PSImageRec& target)
    : step(std::max<int32_t>(1, (target.samplingRate + 32767) >> 16)),
      overlaps(HostUtilities::SectRect(HostUtilities::RaiseRect(source.bounds, step), target.bounds, area)),
      lo(std::max(source.loPlane, target.loPlane)), hi(std::min(source.hiPlane, target.hiPlane))
{
}

// True when CopyImageBlock would write every byte of the target, so that clearing it beforehand
// can be skipped.
bool CopyFillsTarget(const PSImageRec& source, const PSImageRec& target)
{
    const BlockCopy copy(source, target);
    return !target.IsEmpty() && copy.overlaps && HostUtilities::RectInRect(target.bounds, copy.area) &&
           copy.lo == target.loPlane && copy.hi == target.hiPlane && source.planeBytes == target.planeBytes;
}

OSErr CopyImageBlock(const PSImageRec& source, PSImageRec& target)
{
    const BlockCopy copy(source, target);
    const int32_t step = copy.step;
    const VRect& area = copy.area;
    const bool overlaps = copy.overlaps;
    const int32_t lo = copy.lo;
    const int32_t hi = copy.hi;

    // Padding matters when part of the target lies outside the source. The two refusing codes
    // return before anything is written; a value from 0 up fills the whole target with its low
    // byte, and the copy then overwrites the overlap.
    if (!target.IsEmpty() && !(overlaps && HostUtilities::RectInRect(target.bounds, area))) {
        if (target.padding == kPaddingError)
            return kPaddingError;
        if (target.padding == kPaddingRefuse)
            return kFilterBadParameters;
        if (target.padding >= 0 && target.Data())
            std::memset(target.Data(), target.padding & 0xFF, static_cast<size_t>(target.BufferSize()));
    }
    // Having nothing in common is no error: the target keeps its padding or its former content.
    if (!overlaps || hi < lo || source.planeBytes != target.planeBytes)
        return 0;

    const int64_t sampleBytes = target.planeBytes;
    const int64_t copyBytes = int64_t{hi - lo + 1} * sampleBytes;
    const int64_t sourceColumn = source.ColumnBytes();
    const int64_t targetColumn = target.ColumnBytes();
    // Offsets of the first shared plane within a pixel. With source planes 0 to 3, target planes 1
    // to 2 and 1-byte samples, 2 bytes are copied from offset 1 to offset 0.
    const int64_t sourceOffset = int64_t{lo - source.loPlane} * sampleBytes;
    const int64_t targetOffset = int64_t{lo - target.loPlane} * sampleBytes;
    // Rows are independent: each strip reads and writes only its own.
    std::atomic<bool> missing{false};
    (void)ZarvelParallel::ForRows(area.bottom - area.top, kImageBlockMinRowsPerStrip, [&](int firstRow, int endRow) {
        for (int32_t y = area.top + firstRow; y < area.top + endRow; ++y) {
            const uint8_t* from = source.ReadRow(y * step);
            uint8_t* to = target.Row(y);
            // A missing row ends this strip while others may go on, so a failed copy can leave the
            // target partly written.
            if (!from || !to) {
                missing.store(true, std::memory_order_relaxed);
                return;
            }
            // Target columns are scaled back to source columns: column 10 at step 2 reads source
            // column 20.
            from += int64_t{area.left * step - source.bounds.left} * sourceColumn + sourceOffset;
            to += int64_t{area.left - target.bounds.left} * targetColumn + targetOffset;
            // A whole row can be moved at once when no pixel is skipped and neither side has
            // planes outside the copied range; otherwise the bytes in between must be stepped
            // over.
            if (step == 1 && copyBytes == sourceColumn && copyBytes == targetColumn) {
                std::memcpy(to, from, static_cast<size_t>(copyBytes * (area.right - area.left)));
                continue;
            }
            CopyPixels(from, to, area.right - area.left, copyBytes, sourceColumn * step, targetColumn);
        }
    });
    return missing.load(std::memory_order_relaxed) ? kMemFullErr : 0;
}

void ConvertFFFFto8000(std::span<uint16_t> samples)
{
    for (uint16_t& s : samples)
        s = HostSampleFromFile(s);
}

void Convert8000toFFFF(std::span<uint16_t> samples)
{
    for (uint16_t& s : samples)
        s = FileSampleFromHost(s);
}
