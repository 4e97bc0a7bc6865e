#pragma once
// The instance: the client's callbacks, the frames, the planes sized once
// for the largest image, and the steps of the calling order it has seen.

#include "DrvFrame.h"
#include "DrvParallel.h"
#include "DrvParamTable.h"
#include "DrvPlane.h"
#include "dravik.h"

#include <cstdint>

namespace dravik {

constexpr uint64_t kMaxImageRows = 16384; // 64 strips of 256 rows
constexpr uint32_t kMinImageSide = 9;     // the pyramids need a quarter level of 3 x 3
constexpr uint32_t kStripShift = 8;       // 256-row strips
// Rows of the strips stage 1 filters the local variance in.
constexpr uint32_t kVarianceStripRows = 256;
constexpr uint32_t kHistogramBins = 1000;

} // namespace dravik

struct drv_state_t {
    uint32_t initialised;
    uint32_t low_memory;
    uint64_t max_width;
    uint64_t max_height;
    drv_allocate_t allocate;
    drv_release_t release;
    dravik::Frame input;
    dravik::Frame output;
    uint64_t tone_count;
    float* tone;

    dravik::Plane lum;       // analysed brightness, then its log
    dravik::Plane gain;      // z-scores, then the gain map
    dravik::Plane quarter_a; // lower envelope (memory in pool)
    dravik::Plane quarter_b; // upper envelope (memory in pool, strips 4x taller)
    dravik::Plane work;      // no memory of its own
    dravik::Plane quarter_c; // room for envelope levels (memory in pool, strips 4x taller)
    dravik::Plane scratch;   // one long row: shared area, then one area per worker
    dravik::Plane pool;      // stage 1's strip of local deviations; holds the quarter planes afterwards

    dravik::ParamTable params;

    // Steps of the calling order, so that a step out of order is refused
    // instead of computing from stale planes.
    uint32_t framed;          // PreAnalyze accepted an image
    uint32_t rows_analysed;   // distinct rows of the image analysed since
    uint32_t analysis_fresh;  // lum holds a complete analysis not yet processed
    uint32_t processed;       // gain holds a gain map of the framed image
    uint32_t render_framed;   // PreRender accepted an output frame
    uint32_t workers;         // threads used, at most max_workers
    dravik::BandThreads* threads; // the instance's worker threads
    uint32_t forced_bands;    // tests: the band count of every split (0: the usual split)
    uint32_t max_workers;     // threads the scratch row was sized for
    uint64_t worker_floats;   // floats of scratch each worker owns
    uint64_t shared_floats;   // floats of scratch before the workers' areas
    uint32_t variance_strip_rows; // rows stage 1 filters the local variance in at a time
    uint8_t row_analysed[dravik::kMaxImageRows];
};

namespace dravik {

using State = drv_state_t;

// Creates an instance (DrvInitialise without the enable test).
[[nodiscard]] int32_t InitialiseState(State** handle, const drv_setup_parameters_t& setup, uint32_t workers);

// Releases every buffer and the state.
void CloseState(State* state);

// Sizes the planes for an image of width x height (strips stay as made).
void ReinterpretDRCBuffersDimensions(State& state, uint32_t width, uint32_t height);

// Hands out aligned pieces of a worker's scratch.
class Arena {
public:
    Arena(float* base, uint64_t floats) : base_(base), floats_(floats) {}
    float* Take(uint64_t floats);

private:
    float* base_;
    uint64_t floats_;
    uint64_t used_ = 0;
};

// The workers that run the bands of a plane operation, each with its own
// scratch area.
struct WorkerPool {
    Crew crew;
    float* scratch;
    uint64_t floats_each;
    Arena ArenaOf(uint32_t worker) const { return Arena(scratch + worker * floats_each, floats_each); }
};

inline Crew CrewOf(const State& state)
{
    return {state.threads, state.workers, state.forced_bands};
}

inline WorkerPool WorkersOf(const State& state)
{
    return {CrewOf(state), state.scratch.data + state.shared_floats, state.worker_floats};
}

// Lays out the quarter planes' strips in the pool; false when it has no room.
[[nodiscard]] bool CarveQuarterPlanes(const Plane& pool, Plane& quarter_a, Plane& quarter_b, Plane& quarter_c);

} // namespace dravik
