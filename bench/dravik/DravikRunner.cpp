/*
 * Runs the library's phases on one handle: Analyse and Render each open a pass, feed the image in
 * strips from top to bottom and close the pass, with Process in between. Analyse and Process share
 * one parameter set, so a change to it must come before the phase it is meant for. The first
 * result other than DRV_SUCCESS ends a phase and is returned, without the closing call.
 */
#include "DravikRunner.h"

#include "DrvState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dravik_bench {

namespace {

// The last strip takes what is left: 4000 rows make 15 strips of 256 and one of 160.
constexpr uint32_t kStripRows = 256;

void* Allocate(uint64_t bytes)
{
    return std::malloc(bytes);
}

void Release(void* memory)
{
    std::free(memory);
}

// Describes rows inside the image's own buffer without copying them, so image.bytes must not be
// resized while a block is in use.
drv_analysis_parameters_t Block(RgbImage& image, uint32_t y, uint32_t rows)
{
    drv_analysis_parameters_t block{};
    block.width = image.width;
    block.rows = rows;
    block.row_bytes = image.RowBytes();
    block.y = y;
    block.pixels = image.bytes.data() + y * image.RowBytes();
    return block;
}

} // namespace

drv_frame_properties_t PropertiesOf(const RgbImage& image)
{
    return {0, 1, 0, 0, 2, image.bits == 16 ? 2u : 0u, 2};
}

DravikRunner::DravikRunner(uint32_t width, uint32_t height)
{
    const uint64_t side = std::max(width, height) + 200;
    // For 6000 x 4000 both sizes are 6200; above 16384 only the second is capped. A constructor
    // has no return value, so the result is kept for Initialised().
    init_result_ = DrvInitialise(&handle_, {1, side, std::min<uint64_t>(side, 16384), 0, &Allocate, &Release});
    (void)DrvDRC_DefaultParameters(&parameters_, DRV_PROFILE_DEFAULT);
    parameters_.blackPoint = 1;
}

DravikRunner::~DravikRunner()
{
    if (handle_ != nullptr)
        (void)DrvClose(handle_);
}

int32_t DravikRunner::Analyse(RgbImage& image)
{
    int32_t result = DrvDRC_PreAnalyze(handle_, {image.width, image.height, PropertiesOf(image)});
    for (uint32_t y = 0; y < image.height && result == DRV_SUCCESS; y += kStripRows)
        result = DrvDRC_AnalyzeBlock(handle_, Block(image, y, std::min(kStripRows, image.height - y)));
    if (result != DRV_SUCCESS)
        return result;
    return DrvDRC_PostAnalyze(handle_, {&parameters_, 1, 0});
}

int32_t DravikRunner::Process()
{
    return DrvDRC_Process(handle_, parameters_);
}

int32_t DravikRunner::Render(RgbImage& image, int32_t strength)
{
    int32_t result = DrvDRC_PreRender(handle_, {image.width, image.height, PropertiesOf(image), nullptr, strength});
    for (uint32_t y = 0; y < image.height && result == DRV_SUCCESS; y += kStripRows) {
        const drv_analysis_parameters_t block = Block(image, y, std::min(kStripRows, image.height - y));
        // The same block is given twice, so the output lands on the input's rows.
        result = DrvDRC_RenderBlock(handle_, {block, block});
    }
    if (result != DRV_SUCCESS)
        return result;
    return DrvDRC_PostRender(handle_, {0});
}

// Writes straight into the library's state, so the instance must have been set up successfully.
void DravikRunner::SetWorkers(uint32_t workers)
{
    handle_->workers = std::clamp<uint32_t>(workers, 1, handle_->max_workers);
}

std::vector<uint8_t> DravikRunner::GainMapGrey() const
{
    const dravik::Plane& gain = handle_->gain;
    std::vector<uint8_t> grey(size_t{gain.width} * gain.height);
    for (uint32_t y = 0; y < gain.height; ++y)
        for (uint32_t x = 0; x < gain.width; ++x) {
            // The floor keeps log2 finite for a gain of zero. Gain 2 gives 160 and gain 0.5 gives
            // 96; a gain of 16 reaches 256 and is held at 255, while 1/16 or less gives 0.
            const double stops = std::log2(std::max(gain.Row(y)[x], 1e-9f));
            grey[size_t{y} * gain.width + x] = static_cast<uint8_t>(std::clamp(128.0 + 32.0 * stops, 0.0, 255.0));
        }
    return grey;
}

} // namespace dravik_bench
