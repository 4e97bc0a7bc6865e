/*
 * Copies the samples of one plane between a host image and memory the plug-in describes, one
 * sample at a time. Both directions validate through CheckedPort, clip the requested rectangle,
 * then pair SampleOffset on the image side with MemoryAt on the plug-in's side. Reading can also
 * scale, with an AxisMap for each axis carrying destination coordinates back to source ones.
 */
#include "PSChannelPorts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HostUtilities.h"

namespace {

// Strides and the bit offset must be whole bytes because samples are moved with memcpy. The depth
// must equal the image's because nothing here converts between 8 and 16 bits.
bool ValidPortAndMemory(const ChannelPortRecord* port, const PixelMemoryDesc& memory)
{
    const PSImageRec* image = port->image;
    return image && port->plane >= 0 && port->plane <= image->hiPlane && memory.data && memory.rowBits % 8 == 0 &&
           memory.colBits % 8 == 0 && memory.bitOffset % 8 == 0 && (memory.depth == 8 || memory.depth == 16) &&
           memory.depth == image->planeBytes * 8;
}

// The port of a call: none with 0 when an argument is missing (nothing to
// do), none with -50 when the port or the memory description is bad.
const ChannelPortRecord* CheckedPort(PIChannelPort portRef, const VRect* rect, const PixelMemoryDesc* memory,
                                     OSErr& status)
{
    const auto* port = reinterpret_cast<const ChannelPortRecord*>(portRef);
    status = 0;
    if (!port || !rect || !memory)
        return nullptr;
    if (!ValidPortAndMemory(port, *memory)) {
        status = kParamErr;
        return nullptr;
    }
    return port;
}

// Where a sample lies in its row.
int64_t SampleOffset(const PSImageRec& image, int32_t plane, int32_t x)
{
    return int64_t{x - image.bounds.left} * image.ColumnBytes() + int64_t{plane} * image.planeBytes;
}

// The memory starts at the write rectangle's top left corner, not at the image's. With rowBits 800
// and colBits 8, the sample one row down and two columns across lies 102 bytes in.
uint8_t* MemoryAt(const PixelMemoryDesc& memory, const VRect& writeRect, int32_t y, int32_t x)
{
    return static_cast<uint8_t*>(memory.data) + memory.bitOffset / 8 + int64_t{y - writeRect.top} * (memory.rowBits / 8) +
           int64_t{x - writeRect.left} * (memory.colBits / 8);
}

// Destination-to-source mapping of one axis: source = d * scale + offset.
struct AxisMap {
    double scale = 1;
    double offset = 0;
};

// Fits the line that takes dstLow to srcLow and dstHigh to srcHigh. Source 0..100 on destination
// 10..60 gives scale 100 / 50 = 2 and offset (60 * 0 - 10 * 100) / 50 = -20. Empty or reversed
// ranges are refused, which keeps the scale above zero for the division in ToDestination.
bool MakeAxisMap(int32_t srcLow, int32_t srcHigh, int32_t dstLow, int32_t dstHigh, AxisMap& map)
{
    if (srcHigh <= srcLow || dstHigh <= dstLow)
        return false;
    const double span = double(dstHigh) - dstLow;
    map.scale = (double(srcHigh) - srcLow) / span;
    map.offset = (double(dstHigh) * srcLow - double(dstLow) * srcHigh) / span;
    return true;
}

int32_t ToDestination(int32_t value, const AxisMap& map)
{
    // The inverse of the mapping, rounded by adding a half: with scale 2 and offset -20, source
    // 100 gives 60.5, cut to 60.
    return static_cast<int32_t>((value - map.offset) / map.scale + 0.5);
}

}  // namespace

OSErr PSChannelPorts::ReadPixels(PIChannelPort portRef, const PSScaling* scaling, const VRect* writeRect,
                                 const PixelMemoryDesc* destination, VRect* wroteRect)
{
    OSErr status = 0;
    const ChannelPortRecord* port = CheckedPort(portRef, writeRect, destination, status);
    if (!port)
        return status;
    const PSImageRec& image = *port->image;
    // Without scaling both maps keep scale 1 and offset 0, so the two coordinate systems coincide.
    AxisMap ys, xs;
    if (scaling &&
        (!MakeAxisMap(scaling->sourceRect.top, scaling->sourceRect.bottom, scaling->destinationRect.top,
                      scaling->destinationRect.bottom, ys) ||
         !MakeAxisMap(scaling->sourceRect.left, scaling->sourceRect.right, scaling->destinationRect.left,
                      scaling->destinationRect.right, xs)))
        return kParamErr;
    // The scaling rectangles only define the mapping; the copy is limited by the whole image's
    // extent in destination coordinates.
    const VRect inDestination{ToDestination(image.bounds.top, ys), ToDestination(image.bounds.left, xs),
                              ToDestination(image.bounds.bottom, ys), ToDestination(image.bounds.right, xs)};
    VRect area;
    HostUtilities::SectRect(inDestination, *writeRect, area);
    const size_t sampleBytes = static_cast<size_t>(image.planeBytes);
    // For source 0..2 enlarged to 0..4 the scale is 0.5, so destination 3 gives 1.5 + 0.5 = 2,
    // which the clamp brings back to 1.
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // Rounding may land one past the last source row or column when
        // enlarging: clamp into the image.
        const int32_t sy = std::clamp(static_cast<int32_t>(y * ys.scale + ys.offset + 0.5), image.bounds.top,
                                      image.bounds.bottom - 1);
        for (int32_t x = area.left; x < area.right; ++x) {
            const int32_t sx = std::clamp(static_cast<int32_t>(x * xs.scale + xs.offset + 0.5), image.bounds.left,
                                          image.bounds.right - 1);
            std::memcpy(MemoryAt(*destination, *writeRect, y, x),
                        image.ReadRow(sy) + SampleOffset(image, port->plane, sx), sampleBytes);
        }
    }
    // Tells the caller which part of its rectangle was filled; memory outside that area is left as
    // it was.
    if (wroteRect)
        *wroteRect = area;
    return 0;
}

OSErr PSChannelPorts::WriteBasePixels(PIChannelPort portRef, const VRect* writeRect, const PixelMemoryDesc* source)
{
    OSErr status = 0;
    const ChannelPortRecord* port = CheckedPort(portRef, writeRect, source, status);
    if (!port)
        return status;
    const PSImageRec& image = *port->image;
    VRect area;
    // Samples outside the image are skipped without an error.
    HostUtilities::SectRect(*writeRect, image.bounds, area);
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            std::memcpy(image.Row(y) + SampleOffset(image, port->plane, x), MemoryAt(*source, *writeRect, y, x),
                        static_cast<size_t>(image.planeBytes));
    return 0;
}

OSErr PSChannelPorts::ReadPortForWritePort(PIChannelPort* readPort, PIChannelPort writePort)
{
    // Both kinds of port are read as ChannelPortRecord, so the write port can serve directly as a
    // read port on the same image.
    if (readPort)
        *readPort = writePort;
    return 0;
}

const ChannelPortProcs& PSChannelPorts::Procs()
{
    static const ChannelPortProcs procs = {1, 3, ReadPixels, WriteBasePixels, ReadPortForWritePort};
    return procs;
}
