#pragma once
// Plane filters of the pyramids: 2:1 decimation (once, or twice with the
// white clip first), 2:1 expansion, expansion merged into the level above,
// the 3 x 3 extremum with decimation, and a plane's extreme value. Bands of
// rows (or columns) run on the pool's workers, each output row computed
// from its inputs alone, so any split gives the same planes; row buffers
// come from each worker's scratch; nothing is allocated.

#include "DrvPlane.h"
#include "DrvRowKernels.h"
#include "DrvState.h"

#include <cstdint>

namespace dravik {

// A few rows kept by index, least recently used first out.
class RowCache {
public:
    static constexpr uint32_t kSlots = 4;
    RowCache(Arena& arena, uint64_t row_floats);
    template <typename Produce>
    const float* Get(int64_t index, Produce&& produce)
    {
        uint32_t victim = 0;
        for (uint32_t s = 0; s < kSlots; ++s) {
            if (tags_[s] == index) {
                used_[s] = ++clock_;
                return slots_[s];
            }
            if (used_[s] < used_[victim])
                victim = s;
        }
        produce(index, slots_[victim]);
        tags_[victim] = index;
        used_[victim] = ++clock_;
        return slots_[victim];
    }

private:
    float* slots_[kSlots];
    int64_t tags_[kSlots];
    uint64_t used_[kSlots] = {};
    uint64_t clock_ = 0;
};

// Row j of the vertical 2:1 decimation of h rows given by get(i).
template <typename GetRow>
void DecimatedRow(uint32_t j, uint32_t h, GetRow&& get, float* out, uint32_t n)
{
    if (j == 0)
        Gaussian3x3Vedge(get(0), get(1), out, n, kEdgeScale);
    else if (2 * j + 1 <= h - 1)
        Gaussian3x3V(get(2 * j - 1), get(2 * j), get(2 * j + 1), out, n);
    else
        BottomEdgeV(get(h - 2), get(h - 1), out, n);
}

// How the last one or two rows of an expansion are formed.
enum class ExpansionEdge { kUpsample, kInterpolate };

// Rows of the 2:1 expansion of a coarse level, produced on demand from its
// horizontally expanded rows; coarse(j, temp) returns coarse row j.
template <typename CoarseRow>
class Expansion {
public:
    Expansion(CoarseRow coarse, uint32_t coarse_rows, uint32_t coarse_width, Arena& arena)
        : coarse_(coarse), rows_(coarse_rows), width_(coarse_width),
          cache_(arena, ComputeAlignedWidth(2 * coarse_width, kRowAlignmentBytes)),
          temp_(arena.Take(ComputeAlignedWidth(coarse_width, kRowAlignmentBytes)))
    {
    }

    // Fine row r, its first n samples.
    void Row(uint32_t r, ExpansionEdge edge, float* out, uint32_t n)
    {
        const uint32_t j = r / 2;
        const uint32_t last = rows_ - 1;
        if (r == 0) {
            const float* u0 = U(0);
            const float* u1 = U(1);
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (u0[i] * 0.5f + ((u0[i] + u1[i]) * 0.5f) * 0.25f) * kEdgeScale;
        } else if (j < last && r % 2 == 1) {
            const float* a = U(j);
            const float* b = U(j + 1);
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (a[i] + b[i]) * 0.25f + ((a[i] + b[i]) * 0.5f) * 0.5f;
        } else if (j < last) {
            const float* a = U(j - 1);
            const float* b = U(j);
            const float* c = U(j + 1);
            for (uint32_t i = 0; i < n; ++i)
                out[i] = ((a[i] + b[i]) * 0.5f + (b[i] + c[i]) * 0.5f) * 0.25f + b[i] * 0.5f;
        } else if (r % 2 == 0) {
            const float* a = U(last - 1);
            const float* b = U(last);
            if (edge == ExpansionEdge::kUpsample)
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = 0.25f * ((a[i] + b[i]) * 0.5f) + 0.75f * b[i];
            else
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = ((a[i] + b[i]) * 0.5f + b[i]) * 0.25f + b[i] * 0.5f;
        } else {
            const float* b = U(last);
            if (edge == ExpansionEdge::kUpsample)
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = b[i];
            else
                for (uint32_t i = 0; i < n; ++i)
                    out[i] = (b[i] * 0.5f + b[i] * 0.25f) * kEdgeScale;
        }
    }

private:
    const float* U(uint32_t j)
    {
        return cache_.Get(j, [&](int64_t, float* slot) {
            InterpolationGaussian3x3H(coarse_(j, temp_), slot, width_, kEdgeScale);
        });
    }

    CoarseRow coarse_;
    uint32_t rows_;
    uint32_t width_;
    RowCache cache_;
    float* temp_;
};

// Coarse rows read straight from a plane.
struct PlaneRows {
    const Plane* plane;
    const float* operator()(uint32_t j, float*) const { return plane->Row(j); }
};

// Decimates S into D (ceil of half its width and height); S keeps its rows
// horizontally decimated.
void Downsample(Plane& source, Plane& destination, const WorkerPool& pool);
// Clips every row of S at q, then decimates it twice into D (a quarter of its size).
void Downsample2x(Plane& source, Plane& destination, float q, const WorkerPool& pool);
// Expands the coarse plane C into the fine plane F (2n or 2n - 1 rows).
void Upsample(const Plane& coarse, Plane& fine, const WorkerPool& pool);
// Expands L to U's size and merges it into U: u = a X + b u (mode 0) or the
// black-point merge (mode not 0). A one-row or one-column L merges its first sample.
void UpsampleInterpolate(float a, float b, const Plane& lower, Plane& upper, const WorkerPool& pool, int32_t mode);
// Replaces S by its 3 x 3 minimum (mode 0) or maximum (1) and decimates the result into D.
void ExtremumPadDownsample(Plane& source, Plane& destination, const WorkerPool& pool, int32_t mode);
[[nodiscard]] float FindMinimum(const Plane& plane);
[[nodiscard]] float FindMaximum(const Plane& plane);

} // namespace dravik
