// The library's entry points: check, then hand over to the stages. Nothing
// here throws; every failure is a result code.

#include "DrvColourBlock.h"
#include "DrvFrame.h"
#include "DrvParallel.h"
#include "DrvParamTable.h"
#include "DrvStage1.h"
#include "DrvStage2.h"
#include "DrvState.h"
#include "dravik.h"

#include <algorithm>
#include <cstring>

using namespace dravik;

namespace {

constexpr int32_t kVersion = 30;

// Both sides must fit the set-up size (the strips were sized for them), and
// the pyramids need at least 9 x 9 samples.
[[nodiscard]] bool ImageFits(const State& state, uint64_t width, uint64_t height)
{
    return width >= kMinImageSide && height >= kMinImageSide && width <= state.max_width && height <= state.max_height;
}

// A block must lie inside the framed image.
[[nodiscard]] bool BlockInside(const drv_analysis_parameters_t& block, uint64_t width, uint64_t height)
{
    // Comparing against width - x, after x <= width is known, avoids an unsigned sum that could
    // wrap. In an image 100 wide, x = 90 with width 20 fails because 20 > 10; a huge width fails
    // too instead of wrapping round to a small sum.
    return block.pixels != nullptr && block.x <= width && block.width <= width - block.x && block.y <= height &&
           block.rows <= height - block.y;
}

// The handle, then the instance's readiness for the call.
[[nodiscard]] int32_t CheckInstance(const State* state, bool ready)
{
    // Callers work out ready before this test runs, so each must guard its own reads with state !=
    // nullptr. A null handle then arrives with ready false and is still reported as a parameter
    // error, not as a missing step.
    if (state == nullptr)
        return DRV_ERROR_PARAMETER;
    return state->initialised != 0 && ready ? DRV_SUCCESS : DRV_ERROR_NOT_INITIALISED;
}

// lum no longer holds a complete analysis that processing may consume.
void ForgetAnalysis(State& state)
{
    // The count, the fresh flag and the per-row marks go together: a mark left behind would keep
    // its row from being counted again, and the next analysis could never reach the full height.
    state.rows_analysed = 0;
    state.analysis_fresh = 0;
    std::memset(state.row_analysed, 0, sizeof(state.row_analysed));
}

// Gives the gain plane a constant value in place of stage 2's result, so that rendering finds a
// filled plane on the paths where Process returns early.
void FillGain(State& state, float value)
{
    Plane& gain = state.gain;
    for (uint32_t y = 0; y < gain.height; ++y)
        std::fill(gain.Row(y), gain.Row(y) + gain.width, value);
}

} // namespace

extern "C" {

DRV_API int32_t DrvGetVersion(void)
{
    return kVersion;
}

DRV_API int32_t DrvInitialise(drv_handle_t* handle, drv_setup_parameters_t setup)
{
    // The enable test is what sets this entry apart from DrvDrcInitialise, which goes straight to
    // the same set-up.
    if (setup.enable == 0)
        return DRV_ERROR_SETUP;
    return InitialiseState(handle, setup, DefaultWorkerCount());
}

DRV_API int32_t DrvDrcInitialise(drv_handle_t* handle, drv_setup_parameters_t setup)
{
    return InitialiseState(handle, setup, DefaultWorkerCount());
}

DRV_API int32_t DrvWbInitialise(void)
{
    return DRV_SUCCESS;
}

DRV_API int32_t DrvClose(drv_handle_t handle)
{
    if (handle == nullptr)
        return DRV_ERROR_PARAMETER;
    CloseState(handle);
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_DefaultParameters(drv_DRC_parameters_t* parameters, drv_parameter_profile_t profile)
{
    if (parameters == nullptr)
        return 0;
    // The table is a local filled with its initial values, so defaults can be asked for before an
    // instance exists and do not reflect what one has been given.
    ParamTable table;
    InitParamTable(table);
    ConvertDrcParamToUser(*parameters, table, profile);
    return 0;
}

// Frames the input: conversion tables first, then plane dimensions, then the flags that open
// AnalyzeBlock. It has to come before the blocks of an image, since it discards the rows counted
// so far.
DRV_API int32_t DrvDRC_PreAnalyze(drv_handle_t state, drv_preanalysis_parameters_t parameters)
{
    if (state == nullptr)
        return DRV_ERROR_PARAMETER;
    if (state->initialised == 0)
        return DRV_ERROR_NOT_INITIALISED;
    const PixelFormat format = FormatOfProperties(parameters.frame);
    if (!ImageFits(*state, parameters.width, parameters.height) || format == kFormatNone)
        return DRV_ERROR_FRAME;

    Frame& input = state->input;
    // The tables depend on depth and transfer but not on size, so images of the same kind reuse
    // them. The format test catches an input that has had no tables built yet, whatever its stored
    // properties happen to equal.
    if (!SameFrameChromaticProperties(input.properties, parameters.frame) || input.format == kFormatNone) {
        input.properties = parameters.frame;
        input.format = format;
        BuildInputTables(input);
    }
    if (input.width != parameters.width || input.height != parameters.height) {
        input.width = parameters.width;
        input.height = parameters.height;
        ReinterpretDRCBuffersDimensions(*state, static_cast<uint32_t>(input.width), static_cast<uint32_t>(input.height));
    }
    // Room in the planes for stage 2's levels.
    if (!Stage2LayoutFits(*state))
        return DRV_ERROR_FRAME;
    state->framed = 1;
    // The gain plane belongs to the previous image from here on; RenderBlock refuses until Process
    // has run again.
    state->processed = 0;
    ForgetAnalysis(*state);
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_AnalyzeBlock(drv_handle_t state, drv_analysis_parameters_t block)
{
    if (const int32_t result = CheckInstance(state, state != nullptr && state->framed != 0); result != DRV_SUCCESS)
        return result;
    if (!BlockInside(block, state->input.width, state->input.height))
        return DRV_ERROR_PARAMETER;
    Colour2LogBlock(block, state->lum, state->input, *state);
    // Rows count towards completion when a block spans the full width; narrower blocks are
    // converted but leave the count alone. The marks make repeats harmless: in a 100-row image,
    // blocks of rows 0-59 and 50-99 overlap by ten rows, yet the count ends at 100, not 110.
    if (block.x == 0 && block.width == state->input.width)
        for (uint64_t r = block.y; r < block.y + block.rows; ++r)
            if (state->row_analysed[r] == 0) {
                state->row_analysed[r] = 1;
                ++state->rows_analysed;
            }
    // Recomputed on each call, so the flag turns on with the block that completes the image, in
    // whatever order the blocks come.
    state->analysis_fresh = state->rows_analysed == state->input.height;
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_PostAnalyze(drv_handle_t state, drv_postanalysis_parameters_t parameters)
{
    if (state == nullptr)
        return DRV_ERROR_PARAMETER;
    int32_t figure = parameters.snr;
    if (parameters.compute_snr != 0) {
        // Measuring the figure reads the whole of lum, so it needs a complete analysis that
        // Process has not yet consumed. A figure supplied by the caller is range-checked instead.
        if (state->initialised == 0 || state->analysis_fresh == 0)
            return DRV_ERROR_NOT_INITIALISED;
        figure = ComputeSNR(state->lum, *state);
    } else if (!CheckParamIntFromUser(state->params.snr, figure)) {
        return DRV_ERROR_PARAMETER;
    }
    Frame& input = state->input;
    // Kept in the frame as well as in the parameters, because BuildInputTables takes its floor
    // from the frame when a later PreAnalyze rebuilds the tables.
    input.noise_floor = figure;
    state->params.snr.value = figure;
    // Only the log table is floored at the figure; the others stay as framed.
    BuildInputTable(input.log_table, input.properties.transfer, input.properties.depth, true, figure, true);
    if (parameters.parameters != nullptr)
        ComputeOptimalParam(*parameters.parameters, figure);
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_Process(drv_handle_t state, drv_processing_parameters_t parameters)
{
    if (const int32_t result = CheckInstance(state, state != nullptr && state->analysis_fresh != 0); result != DRV_SUCCESS)
        return result;
    // Parameters are converted before the analysis is given up, so a rejected set leaves the flags
    // as they were and the call can be repeated with corrected values.
    if (ConvertDrcParamFromUser(parameters, state->params) != DRV_SUCCESS)
        return DRV_ERROR_PARAMETER;

    // Stage 1 turns lum into its log in place: a second run needs a new analysis.
    ForgetAnalysis(*state);
    // Set ahead of the work because each way out below leaves the gain plane filled: with ones, or
    // by stage 2.
    state->processed = 1;

    // A figure below 2 (an all-black image, or black and full scale only)
    // puts the floor at or above white: nothing to compress.
    if (state->params.snr.value < 2) {
        FillGain(*state, 1.0f);
        return DRV_SUCCESS;
    }
    // The parameters select which stage 1 function runs. A uniform result skips stage 2 and gets a
    // gain of 1; otherwise the level it returns is where stage 2 starts.
    const Stage1Result stage1 = Stage1For(state->params)(*state);
    if (stage1.uniform) {
        FillGain(*state, 1.0f);
        return DRV_SUCCESS;
    }
    Stage2(*state, stage1.level);
    return DRV_SUCCESS;
}

// Frames the output and may replace the tone curve. The processed flag is left alone, so one
// processed image can be rendered again with another strength, curve or output format without a
// new analysis.
DRV_API int32_t DrvDRC_PreRender(drv_handle_t state, drv_prerendering_parameters_t parameters)
{
    if (state == nullptr)
        return DRV_ERROR_PARAMETER;
    if (state->initialised == 0 || state->allocate == nullptr || state->release == nullptr)
        return DRV_ERROR_NOT_INITIALISED;
    const PixelFormat format = FormatOfProperties(parameters.frame);
    if (!ImageFits(*state, parameters.width, parameters.height) || format == kFormatNone)
        return DRV_ERROR_FRAME;
    // Everything is checked before anything is stored.
    const drv_tone_curve_t* curve = parameters.tone_curve;
    // The cap of 2^24 points keeps the byte count small enough not to overflow and lets
    // EvaluateToneCurve turn count - 1 into a float exactly.
    if (curve != nullptr && (curve->count > (uint64_t{1} << 24) || !IsToneCurveValid(curve->values, curve->count)))
        return DRV_ERROR_PARAMETER;
    if (!CheckParamTFromUser(state->params.strength, parameters.strength))
        return DRV_ERROR_PARAMETER;

    if (curve != nullptr) {
        // The curve is copied into memory owned by the instance, so the caller's points are not
        // needed after this call. The old curve is released only once the new one is in hand; a
        // failed allocation leaves the instance rendering as before.
        auto* values = static_cast<float*>(state->allocate(curve->count * sizeof(float)));
        if (values == nullptr)
            return DRV_ERROR_ALLOCATION;
        std::memcpy(values, curve->values, curve->count * sizeof(float));
        state->release(state->tone);
        state->tone = values;
        state->tone_count = curve->count;
    }
    Frame& output = state->output;
    // The curve is baked into the output table, so a new curve forces a rebuild even when the
    // properties match. Without a new curve, a change of properties rebuilds from the stored
    // points.
    if (curve != nullptr || !SameFrameChromaticProperties(output.properties, parameters.frame) ||
        output.format == kFormatNone) {
        output.properties = parameters.frame;
        output.format = format;
        BuildOutputTable(output.output_table, output.properties.transfer, output.properties.depth, state->tone,
                         state->tone_count);
    }
    output.width = parameters.width;
    output.height = parameters.height;
    (void)SetParamTFromUser(state->params.strength, parameters.strength);
    state->render_framed = 1;
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_RenderBlock(drv_handle_t state, drv_rendering_parameters_t blocks)
{
    // Rendering needs both halves: a gain plane from Process and an output frame from PreRender.
    // These two may be done in either order.
    if (const int32_t result =
            CheckInstance(state, state != nullptr && state->processed != 0 && state->render_framed != 0);
        result != DRV_SUCCESS)
        return result;
    // Tested ahead of the bounds so that a block wider than the set-up width gets its own result
    // code; the bounds test would otherwise report it as a plain parameter error.
    if (blocks.input.width > state->max_width || blocks.output.width > state->max_width)
        return DRV_ERROR_BLOCK_SIZE;
    const Frame& input = state->input;
    const Frame& output = state->output;
    // The output block must lie inside both frames, since they may differ in size. Input and
    // output blocks need equal dimensions but may sit at different positions.
    if (!BlockInside(blocks.input, input.width, input.height) || !BlockInside(blocks.output, input.width, input.height) ||
        !BlockInside(blocks.output, output.width, output.height) || blocks.input.width != blocks.output.width ||
        blocks.input.rows != blocks.output.rows)
        return DRV_ERROR_PARAMETER;
    // The strength is read here, at render time, which is why PreRender can change it after
    // Process.
    ColourBlockRender(blocks.input, blocks.output, state->gain, input, output, state->params.strength.value, *state);
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_PostRender(drv_handle_t state, drv_postrendering_parameters_t)
{
    // Nothing is released or reset here, so further blocks can still be rendered after this call.
    return state == nullptr ? DRV_ERROR_PARAMETER : DRV_SUCCESS;
}

} // extern "C"
