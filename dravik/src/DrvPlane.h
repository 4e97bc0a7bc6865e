#pragma once
// A plane of 32-bit floats stored in up to 64 horizontal strips. Row y is
// contiguous; rows of different strips are not. Rows are padded to a
// multiple of 16 floats.

#include <cstddef>
#include <cstdint>

namespace dravik {

struct Crew;

constexpr uint32_t kMaxStrips = 64;
constexpr uint32_t kRowAlignmentBytes = 64;

struct Plane {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    uint32_t strip_rows = 0;
    uint32_t strip_shift = 0;
    uint32_t strip_mask = 0;
    uint32_t strip_count = 0;
    uint32_t stride = 0;
    float* data = nullptr;
    float* strips[kMaxStrips] = {};
    // Rows that the memory of each strip holds; the last strip of an
    // allocated plane may hold fewer than strip_rows.
    uint32_t last_strip_rows = 0;

    float* Row(uint32_t y) const { return strips[y >> strip_shift] + static_cast<size_t>(y & strip_mask) * stride; }
    // Floats that strip k can hold.
    size_t StripCapacity(uint32_t k) const
    {
        const uint32_t rows = k + 1 == strip_count ? last_strip_rows : strip_rows;
        return static_cast<size_t>(rows) * stride;
    }
};

// Floats per row for a width: rounded up to the alignment.
[[nodiscard]] uint32_t ComputeAlignedWidth(uint32_t width, uint32_t alignment_bytes);

void SetDimensions(Plane& plane, uint32_t width, uint32_t height, uint32_t channels);

// The smallest strip height, a power of two, that needs fewer than 64 strips.
void SetImageStripSettings(Plane& plane);

// Sets strip_rows to 2^shift (and mask, count for the plane's height).
void SetStripShift(Plane& plane, uint32_t shift);

// Strips four times taller than the layout needs, same count: the unused
// rows are room for coarser levels.
void QuadrupleStripHeight(Plane& plane);

// Places strips of `room` floats one after another in a host plane's strips,
// starting after a given position; nothing is allocated.
class StripPlacer {
public:
    StripPlacer(const Plane& host, uint32_t strip, size_t offset) : host_(host), strip_(strip), offset_(offset) {}
    // Finds room for the next strip of `room` floats; false when the host has none left.
    [[nodiscard]] bool Next(size_t room, uint32_t& strip, size_t& offset);
    // The address of the next strip of `room` floats, or null.
    float* Place(size_t room);

private:
    const Plane& host_;
    uint32_t strip_;
    size_t offset_;
};

// Lays out `child` as the half-size level of `parent` and places its strips
// in `host` after the host's own rows, as many as the host has room for.
// Returns true when the placed strips hold every row of the child.
[[nodiscard]] bool NextRecursiveBuffer(Plane& child, const Plane& parent, const Plane& host);

// Copies the sample rectangle of `from` into `to`, in bands of rows on the crew.
void Copy(const Plane& from, Plane& to, const Crew& crew);
// Adds a constant to every sample.
void Add(float value, Plane& plane);
// log of the mean of exp over the plane, with row means in double precision.
[[nodiscard]] float AverageExpLog(const Plane& plane);

} // namespace dravik
