#include "DrvState.h"

#include "DrvParallel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace dravik {

namespace {

constexpr size_t kSpareBytes = 10;
// Rows of the full width that each worker needs: the render's three floats a
// pixel, and the reconstruction's expanded rows of two envelopes.
constexpr uint64_t kWorkerRows = 32;

// Strips for a plane: count - 1 full strips and a last one of the remaining rows.
[[nodiscard]] bool AllocateStrips(State& state, Plane& plane)
{
    const uint64_t full = static_cast<uint64_t>(plane.strip_rows) * plane.stride * sizeof(float);
    for (uint32_t k = 0; k < plane.strip_count; ++k) {
        const bool last = k + 1 == plane.strip_count;
        const uint64_t bytes = last ? static_cast<uint64_t>(plane.last_strip_rows) * plane.stride * sizeof(float) : full;
        plane.strips[k] = static_cast<float*>(state.allocate(bytes + kSpareBytes));
        if (plane.strips[k] == nullptr)
            return false;
    }
    plane.data = plane.strips[0];
    return true;
}

void ReleaseStrips(const State& state, Plane& plane)
{
    for (uint32_t k = 0; k < plane.strip_count; ++k) {
        if (plane.strips[k] != nullptr)
            state.release(plane.strips[k]);
        plane.strips[k] = nullptr;
    }
    plane.data = nullptr;
}

void LayOut256(Plane& plane)
{
    SetStripShift(plane, kStripShift);
    plane.last_strip_rows = plane.height - (plane.strip_count - 1) * plane.strip_rows;
}

void LayOutQuarter(Plane& plane, uint32_t width, uint32_t height, bool taller)
{
    SetDimensions(plane, (width + 3) / 4, (height + 3) / 4, 1);
    SetImageStripSettings(plane);
    if (taller)
        QuadrupleStripHeight(plane);
}

// The pool holds the full-size deviation plane of stage 1 and, afterwards,
// the three quarter planes. On narrow set-ups the quarter rows are padded to
// 16 floats and outgrow the pool, so the pool's strip height and count are
// worked out here from the carve itself: no quarter strip can lie past the
// pool's last strip. Every pool strip is allocated whole.
[[nodiscard]] bool LayOutPool(Plane& pool, const Plane& qa, const Plane& qb, const Plane& qc)
{
    for (uint32_t shift = kStripShift; shift < 28; ++shift) {
        Plane probe = pool;
        SetStripShift(probe, shift);
        const uint32_t image_strips = probe.strip_count;
        probe.strip_count = kMaxStrips;
        StripPlacer placer(probe, 0, 0);
        uint32_t reached = 0;
        bool fits = true;
        for (const Plane* q : {&qa, &qb, &qc})
            for (uint32_t k = 0; k < q->strip_count && fits; ++k) {
                uint32_t strip = 0;
                size_t offset = 0;
                fits = placer.Next(static_cast<size_t>(q->strip_rows) * q->stride, strip, offset);
                reached = std::max(reached, strip + 1);
            }
        if (!fits)
            continue;
        SetStripShift(pool, shift);
        pool.strip_count = std::max(image_strips, reached);
        return true;
    }
    return false;
}

// The pool and the quarter planes laid out for the largest image.
[[nodiscard]] bool LayOutPoolAndQuarters(const State& state, Plane& pool, Plane& qa, Plane& qb, Plane& qc)
{
    const auto w = static_cast<uint32_t>(state.max_width);
    const auto h = static_cast<uint32_t>(state.max_height);
    SetDimensions(pool, w, h, 1);
    LayOutQuarter(qa, w, h, false);
    LayOutQuarter(qb, w, h, true);
    LayOutQuarter(qc, w, h, true);
    return LayOutPool(pool, qa, qb, qc);
}

} // namespace

float* Arena::Take(uint64_t floats)
{
    floats = (floats + 15) / 16 * 16;
    if (used_ + floats > floats_)
        std::abort(); // the worker areas are sized for every kernel; running out is a bug
    float* p = base_ + used_;
    used_ += floats;
    return p;
}

bool CarveQuarterPlanes(const Plane& pool, Plane& quarter_a, Plane& quarter_b, Plane& quarter_c)
{
    StripPlacer placer(pool, 0, 0);
    for (Plane* q : {&quarter_a, &quarter_b, &quarter_c}) {
        for (uint32_t k = 0; k < q->strip_count; ++k) {
            q->strips[k] = placer.Place(static_cast<size_t>(q->strip_rows) * q->stride);
            if (q->strips[k] == nullptr)
                return false;
        }
        q->data = q->strips[0];
    }
    return true;
}

void ReinterpretDRCBuffersDimensions(State& state, uint32_t width, uint32_t height)
{
    for (Plane* p : {&state.lum, &state.gain, &state.work, &state.pool})
        SetDimensions(*p, width, height, 1);
    for (Plane* p : {&state.quarter_a, &state.quarter_b, &state.quarter_c})
        SetDimensions(*p, (width + 3) / 4, (height + 3) / 4, 1);
}

namespace {

constexpr uint64_t kMaxImageWidth = uint64_t{1} << 20;

void ReleaseAll(State* state)
{
    StopBandThreads(state->threads, state->release);
    ReleaseStrips(*state, state->lum);
    ReleaseStrips(*state, state->gain);
    ReleaseStrips(*state, state->pool);
    state->release(state->scratch.data);
    state->release(state->tone);
    drv_release_t release = state->release;
    release(state);
}

// Steps 3 to 8 of initialise (planes, strips, carve, scratch, table, curve)
// and the worker threads.
[[nodiscard]] int32_t MemoryAllocation(State& state)
{
    const auto w = static_cast<uint32_t>(state.max_width);
    const auto h = static_cast<uint32_t>(state.max_height);
    ReinterpretDRCBuffersDimensions(state, w, h);
    LayOut256(state.lum);
    LayOut256(state.gain);
    if (!LayOutPoolAndQuarters(state, state.pool, state.quarter_a, state.quarter_b, state.quarter_c))
        return DRV_ERROR_FRAME;
    // Every plane is made here, for the largest image, and kept to the end:
    // no later call needs memory it could fail to get.
    if (!AllocateStrips(state, state.lum) || !AllocateStrips(state, state.gain) || !AllocateStrips(state, state.pool) ||
        !CarveQuarterPlanes(state.pool, state.quarter_a, state.quarter_b, state.quarter_c))
        return DRV_ERROR_ALLOCATION;

    const uint64_t longest = std::max<uint64_t>(w, h);
    state.shared_floats = std::max<uint64_t>(32 * longest, kHistogramBins) + kHistogramBins * (kMaxWorkers + 1) + h + 64;
    state.shared_floats = (state.shared_floats + 15) / 16 * 16;
    state.worker_floats = kWorkerRows * (ComputeAlignedWidth(w, kRowAlignmentBytes) + 16) + 1024;
    const uint64_t scratch_floats = state.shared_floats + state.max_workers * state.worker_floats;
    SetDimensions(state.scratch, 1, 1, 1);
    state.scratch.stride = 0;
    state.scratch.strip_rows = 1;
    state.scratch.strip_count = 0;
    state.scratch.data = static_cast<float*>(state.allocate(scratch_floats * sizeof(float) + kSpareBytes));
    if (state.scratch.data == nullptr)
        return DRV_ERROR_ALLOCATION;
    state.scratch.strips[0] = state.scratch.data;

    InitParamTable(state.params);
    state.tone = static_cast<float*>(state.allocate(5 * sizeof(float)));
    if (state.tone == nullptr)
        return DRV_ERROR_ALLOCATION;
    state.tone_count = 5;
    for (int i = 0; i < 5; ++i)
        state.tone[i] = static_cast<float>(i) / 4.0f;

    state.threads = StartBandThreads(state.max_workers, state.allocate);
    if (state.threads == nullptr)
        return DRV_ERROR_ALLOCATION;
    return DRV_SUCCESS;
}

} // namespace

int32_t InitialiseState(State** handle, const drv_setup_parameters_t& setup, uint32_t workers)
{
    if (handle == nullptr)
        return DRV_ERROR_PARAMETER;
    if (setup.allocate == nullptr || setup.release == nullptr)
        return DRV_ERROR_NOT_INITIALISED;
    if (setup.width < kMinImageSide || setup.height < kMinImageSide || setup.height > kMaxImageRows ||
        setup.width > kMaxImageWidth)
        return DRV_ERROR_FRAME;

    auto* state = static_cast<State*>(setup.allocate(sizeof(State)));
    if (state == nullptr)
        return DRV_ERROR_ALLOCATION;
    std::memset(static_cast<void*>(state), 0, sizeof(State));
    state->allocate = setup.allocate;
    state->release = setup.release;
    state->max_width = setup.width;
    state->max_height = setup.height;
    state->max_workers = std::clamp<uint32_t>(workers, 1, kMaxWorkers);
    state->workers = state->max_workers;
    state->variance_strip_rows = kVarianceStripRows;

    const int32_t result = MemoryAllocation(*state);
    if (result != DRV_SUCCESS) {
        ReleaseAll(state);
        *handle = nullptr;
        return result;
    }
    state->initialised = 1;
    *handle = state;
    return DRV_SUCCESS;
}

void CloseState(State* state)
{
    ReleaseAll(state);
}

} // namespace dravik
