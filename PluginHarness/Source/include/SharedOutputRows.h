#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZarvelPSImageCache;

// The document's output image, sharing each row with the source image
// until the row is first written. A document no plug-in writes is never
// copied (the second full-size image is not even touched), and one a
// plug-in writes in part copies only the rows it writes into. Rows are read
// and written through this view only; the selection mask, which plug-ins
// do not write, goes with its row. One thread at a time, as the host's
// procedures that reach it (advanceState, the channel ports) are called.
class SharedOutputRows {
public:
    // Views output (of source's geometry) with every row shared, or with
    // every row its own when owned; null images detach.
    void Attach(const ZarvelPSImageCache* source, ZarvelPSImageCache* output, bool owned);

    // Row y (0 <= y < height) as it stands, to read.
    const uint8_t* Read(int32_t y) const;
    const uint8_t* ReadMask(int32_t y) const;
    // Row y to write; a shared row is first copied from the source.
    uint8_t* Write(int32_t y);
    // Copies every row still shared: the output then stands alone.
    void OwnAll();
    bool IsShared(int32_t y) const { return m_owned[static_cast<size_t>(y)] == 0; }

private:
    const ZarvelPSImageCache* m_source = nullptr;
    ZarvelPSImageCache* m_output = nullptr;
    std::vector<uint8_t> m_owned;  // one a row: 1 once the output has its own copy
};
