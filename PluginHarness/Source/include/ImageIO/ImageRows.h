#pragma once

#include <cstdint>

#include "ImageLayout.h"
#include "ImageStatus.h"

struct ImageProperties;
class ImageRowBands;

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
    // After Begin: the same target taking bands of rows from several threads
    // at once, for a reader whose rows decode independently; none when rows
    // must come one at a time, top to bottom.
    virtual ImageRowBands* Bands() { return nullptr; }
};

// Rows taken a band at a time, each band's rows filled by any threads in
// any order. A reader that uses it calls neither Row nor RowDone.
class ImageRowBands {
public:
    virtual ~ImageRowBands() = default;
    // On the reader's thread, between bands: rows first .. end - 1 come
    // next (first == end == height once the last band is done); false
    // stops the read as cancelled.
    virtual bool NextBand(int32_t first, int32_t end) = 0;
    // Room for row y of the band; safe on any thread.
    virtual uint8_t* BandRow(int32_t y) = 0;
    // Rows first .. end - 1 of the band are filled; safe on any thread for
    // ranges that do not overlap.
    virtual void BandRowsDone(int32_t first, int32_t end) = 0;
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
