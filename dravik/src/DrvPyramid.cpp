/*
 * Shrinks, expands and merges the planes of a pyramid in bands that run on a worker pool. A filter
 * with several passes finishes one over the whole plane before starting the next, because an
 * output row reads input rows that another band may have produced. Within a band, rows made on
 * demand sit in a RowCache or an Expansion built on that worker's arena, so bands share no
 * scratch. Several filters also overwrite their source, so the order in which a caller uses a
 * plane matters.
 */
#include "DrvPyramid.h"

#include "DrvParallel.h"

namespace dravik {

// Row indexes are never negative, so a tag of -1 matches no request and marks a slot as unfilled.
// With four slots, the three rows that one decimated row needs can be held at once without
// evicting each other.
RowCache::RowCache(Arena& arena, uint64_t row_floats)
{
    for (uint32_t s = 0; s < kSlots; ++s) {
        slots_[s] = arena.Take(row_floats);
        tags_[s] = -1;
    }
}

namespace {

// Plane operations at the smaller levels stay on one thread.
constexpr size_t kPyramidMinRows = 32;
// Columns per band at least, for the vertical extremum pass, where each band walks the full height
// of the plane.
constexpr size_t kMinColumns = 256;

template <typename Fn>
void ForRowBands(const WorkerPool& pool, uint32_t rows, Fn&& fn)
{
    ParallelFor(pool.crew, rows, kPyramidMinRows, [&](size_t begin, size_t end, uint32_t worker) {
        Arena arena = pool.ArenaOf(worker);
        fn(static_cast<uint32_t>(begin), static_cast<uint32_t>(end), arena);
    });
}

} // namespace

void Downsample(Plane& source, Plane& destination, const WorkerPool& pool)
{
    // Works in place: after the first pass the left half of each source row holds the decimated
    // samples, and the second pass reads only those. Destination row 5 combines source rows 9, 10
    // and 11, so all rows must be done first. The top edge reads rows 0 and 1, so the source needs
    // at least two rows.
    const uint32_t half = (source.width + 1) / 2;
    ForRowBands(pool, source.height, [&](uint32_t begin, uint32_t end, Arena&) {
        for (uint32_t y = begin; y < end; ++y)
            Gaussian3x3HhalfPad(source.Row(y), source.Row(y), source.width, kEdgeScale);
    });
    ForRowBands(pool, destination.height, [&](uint32_t begin, uint32_t end, Arena&) {
        for (uint32_t j = begin; j < end; ++j)
            DecimatedRow(j, source.height, [&](uint32_t i) { return source.Row(i); }, destination.Row(j), half);
    });
}

// Unlike Downsample, this leaves the source at full width, changed only by the clip, since the
// decimated rows go to scratch. Destination row 5 needs half-size rows 9 to 11, and these need
// source rows 17 to 23. Row 11 serves destination row 6 as well, and the caches let a band reuse
// such rows.
void Downsample2x(Plane& source, Plane& destination, float q, const WorkerPool& pool)
{
    ForRowBands(pool, source.height, [&](uint32_t begin, uint32_t end, Arena&) {
        for (uint32_t y = begin; y < end; ++y)
            ApplyQuantile(source.Row(y), source.width, q);
    });
    const uint32_t half_width = (source.width + 1) / 2;
    const uint32_t half_height = (source.height + 1) / 2;
    const uint32_t quarter_width = (half_width + 1) / 2;
    ForRowBands(pool, destination.height, [&](uint32_t begin, uint32_t end, Arena& arena) {
        RowCache source_rows(arena, ComputeAlignedWidth(half_width, kRowAlignmentBytes));
        RowCache half_rows(arena, ComputeAlignedWidth(quarter_width, kRowAlignmentBytes));
        // One buffer is enough for all half-size rows, because each is filtered into its cache
        // slot before the next is formed.
        float* half_row = arena.Take(ComputeAlignedWidth(half_width, kRowAlignmentBytes));
        auto decimated_source = [&](uint32_t i) {
            return source_rows.Get(i, [&](int64_t, float* slot) {
                Gaussian3x3HhalfPad(source.Row(i), slot, source.width, kEdgeScale);
            });
        };
        auto decimated_half = [&](uint32_t i) {
            return half_rows.Get(i, [&](int64_t, float* slot) {
                DecimatedRow(i, source.height, decimated_source, half_row, half_width);
                Gaussian3x3HhalfPad(half_row, slot, half_width, kEdgeScale);
            });
        };
        for (uint32_t j = begin; j < end; ++j)
            DecimatedRow(j, half_height, decimated_half, destination.Row(j), destination.width);
    });
}

void Upsample(const Plane& coarse, Plane& fine, const WorkerPool& pool)
{
    ForRowBands(pool, fine.height, [&](uint32_t begin, uint32_t end, Arena& arena) {
        // The expansion reads a neighbour row at both ends, so the coarse plane needs at least two
        // rows. It yields two samples per coarse sample, which limits the fine width to twice the
        // coarse width.
        Expansion<PlaneRows> expansion(PlaneRows{&coarse}, coarse.height, coarse.width, arena);
        for (uint32_t r = begin; r < end; ++r)
            expansion.Row(r, ExpansionEdge::kUpsample, fine.Row(r), fine.width);
    });
}

void UpsampleInterpolate(float a, float b, const Plane& lower, Plane& upper, const WorkerPool& pool, int32_t mode)
{
    // The expansion needs a second row to blend with, so a level this small acts as one constant
    // instead.
    if (lower.height == 1 || lower.width == 1) {
        const float v = lower.Row(0)[0];
        ForRowBands(pool, upper.height, [&](uint32_t begin, uint32_t end, Arena&) {
            for (uint32_t y = begin; y < end; ++y) {
                float* u = upper.Row(y);
                if (mode == 0)
                    for (uint32_t x = 0; x < upper.width; ++x)
                        u[x] = u[x] * b + v * a;
                else
                    for (uint32_t x = 0; x < upper.width; ++x) {
                        const float w = ComputeBlackPointEnhancementFraction(u[x]);
                        // A fraction w of 0 leaves the plain weight a, and w = 1 takes v alone.
                        // With a = 0.25 and w = 0.5, alpha is 0.5 + 0.5 x 0.25 = 0.625. The weight
                        // b plays no part here.
                        const float alpha = w + (1.0f - w) * a;
                        u[x] = alpha * v + (1.0f - alpha) * u[x];
                    }
            }
        });
        return;
    }
    ForRowBands(pool, upper.height, [&](uint32_t begin, uint32_t end, Arena& arena) {
        Expansion<PlaneRows> expansion(PlaneRows{&lower}, lower.height, lower.width, arena);
        float* expanded = arena.Take(ComputeAlignedWidth(2 * lower.width, kRowAlignmentBytes));
        for (uint32_t r = begin; r < end; ++r) {
            expansion.Row(r, ExpansionEdge::kInterpolate, expanded, upper.width);
            MergeRow(a, b, expanded, upper.Row(r), upper.width, mode);
        }
    });
}

void ExtremumPadDownsample(Plane& source, Plane& destination, const WorkerPool& pool, int32_t mode)
{
    // The extremum is separable: the one along rows followed by the one down columns covers the 3
    // x 3 square. Both passes write back into the source, and the last pass decimates into
    // scratch, so the source ends up holding the full-size result.
    const uint32_t w = source.width;
    const uint32_t h = source.height;
    ForRowBands(pool, h, [&](uint32_t begin, uint32_t end, Arena&) {
        for (uint32_t y = begin; y < end; ++y)
            ExtremumH(source.Row(y), w, mode);
    });
    // Down the columns, each band of columns with its own copy of the row above.
    ParallelFor(pool.crew, w, kMinColumns, [&](size_t x0, size_t x1, uint32_t worker) {
        Arena arena = pool.ArenaOf(worker);
        const auto n = static_cast<uint32_t>(x1 - x0);
        // Rows are overwritten from top to bottom, so the unfiltered row above survives only here.
        // This order dependence is why the pass is split by columns and not by rows.
        float* previous = arena.Take(n);
        auto row = [&](uint32_t y) { return source.Row(y) + x0; };
        ExtremumVedge(row(0), row(1), row(0), previous, n, mode);
        for (uint32_t y = 1; y + 1 < h; ++y)
            ExtremumV(row(y), row(y + 1), row(y), previous, n, mode);
        // The last row has no row below, so it is compared with the saved row above. With h = 2
        // the loop does not run and the two edge calls do all the work.
        ExtremumVedge(row(h - 1), previous, row(h - 1), previous, n, mode);
    });
    ForRowBands(pool, destination.height, [&](uint32_t begin, uint32_t end, Arena& arena) {
        RowCache decimated(arena, ComputeAlignedWidth(destination.width, kRowAlignmentBytes));
        auto decimated_row = [&](uint32_t i) {
            return decimated.Get(i, [&](int64_t, float* slot) { Gaussian3x3HhalfPad(source.Row(i), slot, w, kEdgeScale); });
        };
        for (uint32_t j = begin; j < end; ++j)
            DecimatedRow(j, h, decimated_row, destination.Row(j), destination.width);
    });
}

float FindMinimum(const Plane& plane)
{
    // The start value, 2 to the power 31, is returned when no sample lies below it, as for an
    // empty plane. NaN samples fail the comparison and are skipped.
    float m = 2147483648.0f;
    for (uint32_t y = 0; y < plane.height; ++y) {
        const float* row = plane.Row(y);
        for (uint32_t x = 0; x < plane.width; ++x)
            if (row[x] < m)
                m = row[x];
    }
    return m;
}

float FindMaximum(const Plane& plane)
{
    float m = -2147483648.0f;
    for (uint32_t y = 0; y < plane.height; ++y) {
        const float* row = plane.Row(y);
        for (uint32_t x = 0; x < plane.width; ++x)
            if (row[x] > m)
                m = row[x];
    }
    return m;
}

} // namespace dravik
