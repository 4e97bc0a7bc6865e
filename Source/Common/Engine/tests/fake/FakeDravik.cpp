// A stand-in for the compression library that records how it is driven.
// Built twice: whole, and without DrvDRC_Process (FAKE_WITHOUT_PROCESS).
#include <algorithm>
#include <cstring>
#include <ctime>

#include "FakeDravikLog.h"
#include "dravik.h"

extern "C" {

// C linkage keeps the name plain, so FakeCompression can find the log with dlsym. All calls share
// this one log, whatever handle they bring.
DRV_API FakeDravikLog gFakeDravikLog;

namespace {
// Only its address is used, as a handle that is not null.
int sHandle;
}

DRV_API int32_t DrvGetVersion(void) { return 30; }

DRV_API int32_t DrvInitialise(drv_handle_t* handle, drv_setup_parameters_t setup)
{
    gFakeDravikLog.initialise++;
    gFakeDravikLog.setupWidth = setup.width;
    gFakeDravikLog.setupHeight = setup.height;
    // Runs both of the host's callbacks once, so a setup must supply working ones.
    void* probe = setup.allocate(64);
    setup.release(probe);
    *handle = reinterpret_cast<drv_handle_t>(&sHandle);
    return DRV_SUCCESS;
}

DRV_API int32_t DrvClose(drv_handle_t) { return ++gFakeDravikLog.close, DRV_SUCCESS; }

DRV_API int32_t DrvDRC_DefaultParameters(drv_DRC_parameters_t* parameters, drv_parameter_profile_t)
{
    std::memset(parameters, 0, sizeof *parameters);
    parameters->localContrast = 50;
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_PreAnalyze(drv_handle_t, drv_preanalysis_parameters_t parameters)
{
    // Waits in 1 ms steps before anything is counted, so preAnalyze stays put while held. The
    // acquire load pairs with the release store in Hold.
    while (__atomic_load_n(&gFakeDravikLog.hold, __ATOMIC_ACQUIRE) != 0) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    gFakeDravikLog.preAnalyze++;
    // Kept because DrvDRC_AnalyzeBlock gets no depth of its own and reads it from here.
    gFakeDravikLog.frame = parameters.frame;
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_AnalyzeBlock(drv_handle_t, drv_analysis_parameters_t block)
{
    if (gFakeDravikLog.analyzeBlocks < FakeDravikLog::kMaxBlocks)
        gFakeDravikLog.blockRows[gFakeDravikLog.analyzeBlocks] = block.rows;
    // Counts on past kMaxBlocks, so the count can exceed the rows stored.
    gFakeDravikLog.analyzeBlocks++;
    if (gFakeDravikLog.frame.depth == 2) {
        const auto* samples = static_cast<const uint16_t*>(block.pixels);
        // Looks at the first sample of each block only, so a larger one further in goes unnoticed.
        gFakeDravikLog.largestSample = std::max<uint32_t>(gFakeDravikLog.largestSample, samples[0]);
    }
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_PostAnalyze(drv_handle_t, drv_postanalysis_parameters_t)
{
    // The log's owner sets this flag to make the analysis fail at its last step.
    return gFakeDravikLog.failPostAnalyze ? DRV_ERROR_PARAMETER : DRV_SUCCESS;
}

#ifndef FAKE_WITHOUT_PROCESS
DRV_API int32_t DrvDRC_Process(drv_handle_t, drv_processing_parameters_t parameters)
{
    gFakeDravikLog.process++;
    gFakeDravikLog.blackPoint = parameters.blackPoint;
    return DRV_SUCCESS;
}
#endif

DRV_API int32_t DrvDRC_PreRender(drv_handle_t, drv_prerendering_parameters_t parameters)
{
    gFakeDravikLog.preRender++;
    gFakeDravikLog.strength = parameters.strength;
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_RenderBlock(drv_handle_t, drv_rendering_parameters_t blocks)
{
    gFakeDravikLog.renderBlocks++;
    // Overwritten by each call, so it describes the latest block.
    gFakeDravikLog.renderedInPlace = blocks.input.pixels == blocks.output.pixels;
    // Without invert the output is left untouched. With it, three one-byte samples per pixel are
    // turned over, 10 becoming 245; each byte is read before it is written, so input and output
    // may be the same buffer.
    if (gFakeDravikLog.invert != 0)
        for (uint64_t y = 0; y < blocks.input.rows; ++y) {
            const auto* from = static_cast<const unsigned char*>(blocks.input.pixels) + y * blocks.input.row_bytes;
            auto* to = static_cast<unsigned char*>(blocks.output.pixels) + y * blocks.output.row_bytes;
            for (uint64_t i = 0; i < blocks.input.width * 3; ++i)
                to[i] = static_cast<unsigned char>(255 - from[i]);
        }
    return DRV_SUCCESS;
}

DRV_API int32_t DrvDRC_PostRender(drv_handle_t, drv_postrendering_parameters_t) { return DRV_SUCCESS; }

} // extern "C"
