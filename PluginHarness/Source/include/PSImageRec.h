#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ZarvelPluginInterface.h"

class SharedOutputRows;
class ZarvelPSImageCache;

// One block of interleaved pixels of the emulated host: the area of the
// document it covers, the planes it holds and how a copy into it samples
// and pads. Its rows live either in a document plane (an image cache's
// pixels or its selection mask, or the output's rows shared with the
// source until written; bounds from (0, 0)) or in one contiguous host
// handle (the in-, out- and mask buffers a plug-in sees). Geometry and
// sizes are 32- and 64-bit, so no document size wraps.
class PSImageRec {
public:
    PSImageRec() = default;
    ~PSImageRec();
    PSImageRec(const PSImageRec&) = delete;
    PSImageRec& operator=(const PSImageRec&) = delete;

    // Views a document plane: the cache's pixels or, with maskPlane, its
    // selection mask (one byte a pixel). The cache stays the caller's.
    void AttachCache(const ZarvelPSImageCache* cache, bool maskPlane);
    // Views the pixels of an output image through its sharing with the
    // source (of geometry cache); null detaches.
    void AttachSharedRows(SharedOutputRows* rows, const ZarvelPSImageCache* cache);

    // A buffer of its own for this area and these planes, its bytes 0; an
    // empty area disposes it. 0, or -108 when the block cannot be had.
    [[nodiscard]] OSErr AssignBuffer(const VRect& bounds, int32_t loPlane, int32_t hiPlane, int32_t planeBytes);
    // AssignBuffer, then CopyImageBlock(source, *this) with this block's
    // sampling rate and padding, for buffers filled once for each request:
    // the buffer held before serves again when it is large enough, and
    // only a buffer the copy does not fill whole is cleared first. 0, -108,
    // or the copy's code.
    [[nodiscard]] OSErr AssignBufferFrom(const PSImageRec& source, const VRect& bounds, int32_t loPlane,
                                         int32_t hiPlane, int32_t planeBytes);
    void DisposeBuffer();

    // First byte of a row of the block (bounds.top <= y < bounds.bottom),
    // to write (a shared row becomes the output's own) or only to read.
    uint8_t* Row(int32_t y) const;
    const uint8_t* ReadRow(int32_t y) const;
    // The first pixel of the block; none when it is empty.
    uint8_t* Data() const;

    int64_t ColumnBytes() const { return int64_t{hiPlane - loPlane + 1} * planeBytes; }
    int64_t RowBytes() const;
    int64_t BufferSize() const;
    bool IsEmpty() const;

    VRect bounds{};
    int32_t loPlane = 0;
    int32_t hiPlane = -1;
    int32_t planeBytes = 1;
    Fixed samplingRate = 0;  // whole-number step for reading a larger block; 0 a step of 1
    int32_t padding = kPaddingNone;

private:
    // Views nothing of a document: the block is this area and these planes
    // of a buffer of its own.
    void SetOwnArea(const VRect& area, int32_t lo, int32_t hi, int32_t bytes);

    const ZarvelPSImageCache* m_cache = nullptr;
    SharedOutputRows* m_shared = nullptr;
    bool m_maskPlane = false;
    Handle m_buffer = nullptr;
    uint8_t* m_locked = nullptr;
};

// Copies the source block into the target block. The target's sampling
// rate, rounded to a whole step r >= 1, picks source pixel (y r, x r) for
// target pixel (y, x); the planes both hold are copied. When the source
// does not cover a non-empty target, the target's padding decides: -3
// answers -3, -1 answers -30900, 0 or more fills the whole target with that
// byte first, -2 leaves it.
[[nodiscard]] OSErr CopyImageBlock(const PSImageRec& source, PSImageRec& target);

// What CopyImageBlock takes: the whole step, the target's area the source
// covers, and the planes both hold.
struct BlockCopy {
    BlockCopy(const PSImageRec& source, const PSImageRec& target);
    int32_t step;
    VRect area{};
    bool overlaps;
    int32_t lo;
    int32_t hi;
};

// Whether CopyImageBlock writes every byte of the target.
bool CopyFillsTarget(const PSImageRec& source, const PSImageRec& target);

// The host keeps 16-bit samples in 0..32768 while plug-ins run; files hold
// 0..65535. Both conversions round trip 65535 <-> 32768 and clamp anything
// a plug-in wrote above 32768 to 65535 on the way out.
inline uint16_t HostSampleFromFile(uint16_t s)
{
    return static_cast<uint16_t>((uint32_t{s} + 1) >> 1);
}

inline uint16_t FileSampleFromHost(uint16_t s)
{
    const uint32_t wide = (uint32_t{s} * 65535u) >> 15;
    return static_cast<uint16_t>(wide > 65535u ? 65535u : wide);
}

void ConvertFFFFto8000(std::span<uint16_t> samples);
void Convert8000toFFFF(std::span<uint16_t> samples);
