#pragma once

#include <cstdint>

#include "ImageLayout.h"
#include "ImageStatus.h"

struct ImageProperties;

// Where a reader puts the rows it decodes, one at a time, top to bottom:
// straight into the caller's buffers, so no reader makes a whole-image copy
// of its own.
class ImageRowTarget {
public:
    virtual ~ImageRowTarget() = default;
    // The layout and properties are known; make room for the rows.
    // readerBytes: what the reader holds besides while it reads (a band of
    // tiles, an interlaced image), so that a target can judge the whole
    // cost before anything is taken.
    virtual ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes) = 0;
    // Room for row y (RowBytes() bytes); none stops the read as cancelled.
    virtual uint8_t* Row(int32_t y) = 0;
    // Row y is filled.
    virtual void RowDone(int32_t y) = 0;
};

// Where a writer takes the rows it encodes, top to bottom.
class ImageRowSource {
public:
    virtual ~ImageRowSource() = default;
    virtual const ImageLayout& Layout() const = 0;
    // Row y (RowBytes() bytes, valid until the next call); none stops the
    // write as cancelled.
    virtual const uint8_t* RowAt(int32_t y) = 0;
};
