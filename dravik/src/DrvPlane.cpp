/*
 * Lays out planes of floats in strips and runs a few whole-plane operations on them. SetDimensions
 * has to come before a strip setting, because the strip count is worked out from the height.
 * NextRecursiveBuffer does both for a half-size level and finds its memory in the spare rows of a
 * host plane through StripPlacer. The sample operations go through Plane::Row for every row, since
 * rows of different strips are not adjacent.
 */
#include "DrvPlane.h"

#include <cmath>
#include <cstring>

#include "DrvParallel.h"

namespace dravik {

namespace {

// Rows a band of a plane copy: enough to be worth a hand-over.
constexpr size_t kCopyMinRows = 32;

} // namespace

uint32_t ComputeAlignedWidth(uint32_t width, uint32_t alignment_bytes)
{
    // Integer arithmetic: a float division rounds wide planes below their width.
    const uint32_t floats = alignment_bytes / 4;
    // Rounds up to whole groups: 17 floats at 64 bytes give (17 + 15) / 16 x 16 = 32. The 64-bit
    // sum keeps widths near the 32-bit limit from wrapping.
    return static_cast<uint32_t>((static_cast<uint64_t>(width) + floats - 1) / floats * floats);
}

void SetDimensions(Plane& plane, uint32_t width, uint32_t height, uint32_t channels)
{
    plane.width = width;
    plane.height = height;
    plane.channels = channels;
    plane.stride = ComputeAlignedWidth(width, kRowAlignmentBytes);
}

void SetStripShift(Plane& plane, uint32_t shift)
{
    plane.strip_shift = shift;
    plane.strip_rows = 1u << shift;
    plane.strip_mask = plane.strip_rows - 1;
    plane.strip_count = static_cast<uint32_t>((static_cast<uint64_t>(plane.height) + plane.strip_rows - 1) >> shift);
    // Assumes a full last strip. If its memory is shorter, this must be lowered afterwards,
    // because StripCapacity relies on it.
    plane.last_strip_rows = plane.strip_rows;
}

void SetImageStripSettings(Plane& plane)
{
    uint32_t shift = 0;
    // For 1000 rows, a shift of 3 still needs 125 strips and a shift of 4 needs 63, so strips get
    // 16 rows.
    while (shift < 15 && ((static_cast<uint64_t>(plane.height) + (1u << shift) - 1) >> shift) >= kMaxStrips)
        ++shift;
    SetStripShift(plane, shift);
}

void QuadrupleStripHeight(Plane& plane)
{
    // SetStripShift would recompute a smaller count, so the old one is put back: 1000 rows keep 63
    // strips, now of 64 rows, and fill only the first 16 of them.
    const uint32_t count = plane.strip_count;
    SetStripShift(plane, plane.strip_shift + 2);
    plane.strip_count = count;
}

bool StripPlacer::Next(size_t room, uint32_t& strip, size_t& offset)
{
    while (strip_ < host_.strip_count) {
        const size_t capacity = host_.StripCapacity(strip_);
        // Testing room first keeps the unsigned subtraction from wrapping. A strip is never
        // divided between two host strips; what is left of the current one is given up.
        if (room <= capacity && offset_ <= capacity - room) {
            strip = strip_;
            offset = offset_;
            offset_ += room;
            return true;
        }
        ++strip_;
        offset_ = 0;
    }
    return false;
}

float* StripPlacer::Place(size_t room)
{
    uint32_t strip = 0;
    size_t offset = 0;
    if (!Next(room, strip, offset))
        return nullptr;
    return host_.strips[strip] + offset;
}

bool NextRecursiveBuffer(Plane& child, const Plane& parent, const Plane& host)
{
    SetDimensions(child, (parent.width + 1) / 2, (parent.height + 1) / 2, 1);
    SetImageStripSettings(child);
    QuadrupleStripHeight(child);

    // Starts right behind the host's own rows: 1000 rows in strips of 64 end in strip 15 after 40
    // rows. The start depends on the host alone, so two levels placed in the same host would share
    // memory.
    StripPlacer placer(host, host.height >> host.strip_shift, static_cast<size_t>(host.height & host.strip_mask) * host.stride);
    const size_t room = static_cast<size_t>(child.strip_rows) * child.stride;
    uint32_t placed = 0;
    for (; placed < kMaxStrips; ++placed) {
        float* address = placer.Place(room);
        if (address == nullptr)
            break;
        child.strips[placed] = address;
    }
    for (uint32_t k = placed; k < kMaxStrips; ++k)
        child.strips[k] = nullptr;
    child.strip_count = placed;
    child.data = child.strips[0];
    // Row y lives in strip y >> shift (now four times taller).
    const uint32_t rows_strips = (child.height + child.strip_rows - 1) >> child.strip_shift;
    return placed >= rows_strips && placed > 0;
}

void Copy(const Plane& from, Plane& to, const Crew& crew)
{
    // Rows on the workers: the target's pages are first touched here.
    ParallelFor(crew, from.height, kCopyMinRows, [&](size_t begin, size_t end, uint32_t) {
        for (size_t y = begin; y < end; ++y)
            std::memcpy(to.Row(static_cast<uint32_t>(y)), from.Row(static_cast<uint32_t>(y)), sizeof(float) * from.width);
    });
}

void Add(float value, Plane& plane)
{
    for (uint32_t y = 0; y < plane.height; ++y) {
        float* row = plane.Row(y);
        for (uint32_t x = 0; x < plane.width; ++x)
            row[x] += value;
    }
}

// The samples are logarithms, and the mean is taken of their exponentials: ln 1 and ln 3 give ln
// 2, not the average of the two logs.
float AverageExpLog(const Plane& plane)
{
    double sum_of_means = 0.0;
    for (uint32_t y = 0; y < plane.height; ++y) {
        const float* row = plane.Row(y);
        double sum = 0.0;
        for (uint32_t x = 0; x < plane.width; ++x)
            sum += std::exp(row[x]);
        sum_of_means += static_cast<float>(sum / plane.width);
    }
    return std::log(static_cast<float>(sum_of_means / plane.height));
}

} // namespace dravik
