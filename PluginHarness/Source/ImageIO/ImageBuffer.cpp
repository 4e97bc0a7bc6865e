/*
 * Holds the rows of one image in a single block, row after row without gaps, which a reader fills
 * through Begin and Row and a writer reads back.
 */
#include "ImageBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ImageMemory.h"

ImageBuffer::ImageBuffer(const ImageLayout& layout, std::vector<uint8_t> bytes)
    : m_maxPixels(INT64_MAX), m_layout(layout), m_bytes(std::move(bytes))
{
}

ImageStatus ImageBuffer::Begin(const ImageLayout& layout, const ImageProperties&, int64_t readerBytes)
{
    if (!layout.IsValid() || int64_t{layout.width} * layout.height > m_maxPixels)
        return {ImageStatus::kTooLarge, "the image is too large to hold"};
    // The reader's own needs count in the memory check but are not allocated here.
    const int64_t bytes = layout.RowBytes() * layout.height + std::max<int64_t>(readerBytes, 0);
    if (ImageStatus fits = ImageMemory::Fits(layout, static_cast<uint64_t>(bytes)); !fits.ok())
        return fits;
    try {
        m_bytes.assign(static_cast<size_t>(layout.RowBytes() * layout.height), 0);
    } catch (const std::bad_alloc&) {
        return {ImageStatus::kTooLarge, "the image does not fit in memory"};
    }
    // Set only after the allocation succeeded, since Row computes its offsets from this layout.
    m_layout = layout;
    return ImageStatus::Ok();
}

uint8_t* ImageBuffer::Row(int32_t y)
{
    return m_bytes.data() + m_layout.RowBytes() * y;
}

uint32_t ImageBuffer::Sample(int64_t i) const
{
    if (m_layout.sampleBytes == 1)
        return m_bytes[static_cast<size_t>(i)];
    uint16_t s = 0;
    // i counts samples, not bytes: sample 3 of a 16-bit image lies at bytes 6 and 7.
    std::memcpy(&s, m_bytes.data() + i * 2, 2);
    return s;
}
