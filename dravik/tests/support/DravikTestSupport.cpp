/*
 * Gives the tests their memory callbacks, synthetic images and a driver for an instance. Images
 * are tightly packed and interleaved; Block describes some of their rows to the library without
 * copying, and Strips or RandomStrips choose which rows go into each call. Session then follows
 * the calling order: PreAnalyze, one AnalyzeBlock per strip, PostAnalyze and Process, and for
 * output PreRender, RenderBlock per strip and PostRender, stopping at the first error. The memory
 * counters are plain globals, so they are exact only while the callbacks do not run concurrently.
 */
#include "DravikTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace dravik_test {

namespace {
int64_t g_allocations = 0;
int64_t g_live = 0;
// Indices start at 0, so -1 matches no allocation and nothing is made to fail.
int64_t g_fail_at = -1;
} // namespace

// Sets the counters without freeing anything. Call it while no block is live: a block released
// afterwards would take g_live below 0.
void TestMemory::Reset(int64_t fail_at)
{
    g_allocations = 0;
    g_live = 0;
    g_fail_at = fail_at;
}

void* TestMemory::Allocate(uint64_t bytes)
{
    // A refused request uses up an index too, so Reset(2) fails the third request alone and later
    // ones go through.
    const int64_t index = g_allocations++;
    if (index == g_fail_at)
        return nullptr;
    void* memory = std::malloc(bytes);
    if (memory != nullptr)
        ++g_live;
    return memory;
}

void TestMemory::Release(void* memory)
{
    if (memory != nullptr)
        --g_live;
    std::free(memory);
}

int64_t TestMemory::Allocations()
{
    return g_allocations;
}

int64_t TestMemory::Live()
{
    return g_live;
}

drv_setup_parameters_t Setup(uint64_t width, uint64_t height)
{
    return {1, width, height, 0, &TestMemory::Allocate, &TestMemory::Release};
}

// Finds the sample by its position in the interleaved rows, without a range check. In a 16-bit RGB
// image 10 wide, sample 1 of pixel (2, 1) has index (10 + 2) * 3 + 1 = 37 and occupies bytes 74
// and 75, in the byte order of the host.
uint32_t Image::Sample(uint32_t x, uint32_t y, uint32_t c) const
{
    const size_t index = (static_cast<size_t>(y) * width + x) * format.Samples() + c;
    if (format.BytesPerSample() == 2) {
        uint16_t v;
        std::copy_n(bytes.data() + 2 * index, 2, reinterpret_cast<uint8_t*>(&v));
        return v;
    }
    return bytes[index];
}

void Image::SetSample(uint32_t x, uint32_t y, uint32_t c, uint32_t v)
{
    const size_t index = (static_cast<size_t>(y) * width + x) * format.Samples() + c;
    if (format.BytesPerSample() == 2) {
        const auto s = static_cast<uint16_t>(v);
        std::copy_n(reinterpret_cast<const uint8_t*>(&s), 2, bytes.data() + 2 * index);
    } else {
        // Keeps the low 8 bits, so 300 would be stored as 44; callers pass values that fit the
        // depth.
        bytes[index] = static_cast<uint8_t>(v);
    }
}

static Image Blank(uint32_t width, uint32_t height, Format format)
{
    Image image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.bytes.assign(static_cast<size_t>(width) * height * format.PixelBytes(), 0);
    return image;
}

static uint32_t ColourOffset(const Format& f)
{
    return f.unused_sample == 1 ? 1 : 0;
}

// Three-sample layouts have no spare sample and give -1; otherwise it is the first or the last of
// four, matching ColourOffset.
static int32_t UnusedIndex(const Format& f)
{
    if (f.layout == 0)
        return -1;
    return f.unused_sample == 1 ? 0 : 3;
}

Image MakeScene(uint32_t width, uint32_t height, Format format, uint32_t seed)
{
    Image image = Blank(width, height, format);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.03f, 0.03f);
    const uint32_t full = format.depth == 2 ? 65535 : 255;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / width;
            const float fy = static_cast<float>(y) / height;
            const bool window = fx > 0.55f && fx < 0.9f && fy > 0.1f && fy < 0.5f;
            // The window lies between 0.86 and 0.90 and the room between 0.04 and 0.16, before the
            // ripple of up to 0.05 and the noise. The sum can fall below 0, hence the clamp
            // further down.
            float base = window ? 0.85f + 0.1f * fy : 0.04f + 0.12f * fx * fy;
            base += 0.05f * std::sin(fx * 40.0f) * std::cos(fy * 25.0f);
            const float tint[3] = {1.0f, 0.9f, 0.75f};
            for (uint32_t c = 0; c < 3; ++c) {
                // Noise is drawn per sample in loop order, so changing the order of the loops
                // changes the image for a given seed.
                const float v = std::clamp((base + noise(random)) * tint[c], 0.0f, 1.0f);
                image.SetSample(x, y, ColourOffset(format) + c, static_cast<uint32_t>(v * full + 0.5f));
            }
            const int32_t unused = UnusedIndex(format);
            // The pattern varies with position, so a spare sample that was overwritten or taken
            // from another pixel can be told apart.
            if (unused >= 0)
                image.SetSample(x, y, static_cast<uint32_t>(unused), (x * 7 + y * 13) % (full + 1));
        }
    // Replaces samples 2 and 3 and leaves sample 1 as the loop above made it. The values stay
    // within 118 to 137 and 120 to 135.
    if (format.layout == 3) // plausible YCbCr: chroma near 128
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                image.SetSample(x, y, 2, 118 + (x + y) % 20);
                image.SetSample(x, y, 3, 120 + (x * 3 + y) % 16);
            }
    return image;
}

// The level is stored as given and not scaled to the depth: 128 is mid-grey in 8 bits but almost
// black in 16.
Image MakeFlat(uint32_t width, uint32_t height, Format format, uint32_t level)
{
    Image image = Blank(width, height, format);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < 3; ++c)
                image.SetSample(x, y, ColourOffset(format) + c, level);
            const int32_t unused = UnusedIndex(format);
            if (unused >= 0)
                image.SetSample(x, y, static_cast<uint32_t>(unused), 77);
        }
    return image;
}

drv_analysis_parameters_t Block(Image& image, uint32_t y, uint32_t rows)
{
    drv_analysis_parameters_t block{};
    block.width = image.width;
    block.rows = rows;
    block.row_bytes = image.RowBytes();
    block.x = 0;
    block.y = y;
    // Points into the image's own bytes, so the image must outlive the block and not be resized
    // meanwhile.
    block.pixels = image.Row(y);
    return block;
}

// The last strip takes what is left: height 100 in strips of 40 gives (0, 40), (40, 40) and (80,
// 20). rows must be above 0, or y would not advance.
std::vector<std::pair<uint32_t, uint32_t>> Strips(uint32_t height, uint32_t rows)
{
    std::vector<std::pair<uint32_t, uint32_t>> strips;
    for (uint32_t y = 0; y < height; y += rows)
        strips.emplace_back(y, std::min(rows, height - y));
    return strips;
}

std::vector<std::pair<uint32_t, uint32_t>> RandomStrips(uint32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::pair<uint32_t, uint32_t>> strips;
    for (uint32_t y = 0; y < height;) {
        // Takes 1 to 40 rows, cut at the bottom edge, so that the strips cover each row once
        // before they are shuffled.
        const uint32_t rows = std::min<uint32_t>(1 + random() % 40, height - y);
        strips.emplace_back(y, rows);
        y += rows;
    }
    std::shuffle(strips.begin(), strips.end(), random);
    return strips;
}

Session::Session(uint64_t max_width, uint64_t max_height)
{
    // The result is kept instead of checked, so that a test can also examine a set-up that fails.
    init_result = DrvInitialise(&handle, Setup(max_width, max_height));
    (void)DrvDRC_DefaultParameters(&parameters, DRV_PROFILE_DEFAULT);
    parameters.blackPoint = 1;
}

Session::~Session()
{
    if (handle != nullptr)
        (void)DrvClose(handle);
}

int32_t Session::Analyse(Image& image, const std::vector<std::pair<uint32_t, uint32_t>>& strips)
{
    int32_t result = DrvDRC_PreAnalyze(handle, {image.width, image.height, image.format.Properties()});
    if (result != DRV_SUCCESS)
        return result;
    for (const auto& [y, rows] : strips)
        if ((result = DrvDRC_AnalyzeBlock(handle, Block(image, y, rows))) != DRV_SUCCESS)
            return result;
    return DrvDRC_PostAnalyze(handle, {&parameters, 1, 0});
}

int32_t Session::AnalyseAndProcess(Image& image, uint32_t strip_rows)
{
    const int32_t result = Analyse(image, Strips(image.height, strip_rows));
    if (result != DRV_SUCCESS)
        return result;
    return DrvDRC_Process(handle, parameters);
}

int32_t Session::Render(Image& in, Image& out, int32_t strength, const std::vector<std::pair<uint32_t, uint32_t>>& strips,
                        const drv_tone_curve_t* curve)
{
    // The output image sets the size and format announced here; each strip below then takes the
    // same rows from both images.
    int32_t result =
        DrvDRC_PreRender(handle, {out.width, out.height, out.format.Properties(), curve, strength});
    if (result != DRV_SUCCESS)
        return result;
    for (const auto& [y, rows] : strips)
        if ((result = DrvDRC_RenderBlock(handle, {Block(in, y, rows), Block(out, y, rows)})) != DRV_SUCCESS)
            return result;
    return DrvDRC_PostRender(handle, {0});
}

} // namespace dravik_test
