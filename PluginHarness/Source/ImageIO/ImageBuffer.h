#pragma once

#include <cstdint>
#include <vector>

#include "ImageRows.h"

// A whole image in memory in the readers' layout: the simplest target and
// source, for tests, checks and conversions. Begin refuses images of more
// than maxPixels pixels.
class ImageBuffer final : public ImageRowTarget, public ImageRowSource {
public:
    explicit ImageBuffer(int64_t maxPixels = INT64_MAX) : m_maxPixels(maxPixels) {}
    ImageBuffer(const ImageLayout& layout, std::vector<uint8_t> bytes);

    ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes = 0) override;
    uint8_t* Row(int32_t y) override;
    void RowDone(int32_t) override {}
    const ImageLayout& Layout() const override { return m_layout; }
    const uint8_t* RowAt(int32_t y) override { return Row(y); }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    // Sample i (native order) as a whole number.
    uint32_t Sample(int64_t i) const;

private:
    int64_t m_maxPixels;
    ImageLayout m_layout;
    std::vector<uint8_t> m_bytes;
};
