/*
 * Blurs an image in place by averaging a rectangular window around each pixel, as a horizontal
 * pass followed by a vertical pass over its result. run checks the image and the window, and blur
 * splits each pass into strips that write separate samples and can go to different threads.
 * Because the output replaces the input, each strip keeps its own copies or sums of the samples it
 * still needs. A transparency channel goes through both passes unchanged.
 */
#include "ZarvelBoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "ZarvelBoxBlurKernels.h"
#include "ZarvelErrors.h"
#include "ZarvelParallel.h"

namespace {

// Schedule: strips of rows for the horizontal pass, strips of columns for
// the vertical one. A column strip's ring (window rows x strip samples)
// stays within a core's cache up to radius 80 at 16 bits (161 x 1536 x 2
// bytes); smaller strips would cost more in hand-over than they win.
constexpr int kBoxBlurMinRowsPerStrip = 16;
constexpr int kSamplesPerColumnStrip = 1536;

// Shared by all strips and fixed for the whole run. With four planes of which the last is
// transparency, planes is 4 and channels is 3.
struct Geometry {
    int rows;
    int columns;
    int planes;
    int channels; // blurred channels: the transparency channel is kept
};

// Makes no check of its own: run has already turned away images with a missing row.
template <class Sample>
Sample* rowOf(const ZarvelRowImage& image, int row)
{
    return reinterpret_cast<Sample*>(image.rows[static_cast<size_t>(row)]);
}

template <class Sample>
void horizontalStrip(const ZarvelRowImage& image, const Geometry& g, int left, int right, int firstRow, int endRow)
{
    const size_t samples = static_cast<size_t>(g.columns) * g.planes;
    const int64_t windowColumns = static_cast<int64_t>(right) - left + 1;
    // Picks 32-bit sums while the largest possible sum fits. At 16 bits that holds up to 32,768
    // columns (32,768 x 65,535 = 2,147,450,880); one column more takes the slower path below.
    const bool narrowSums = windowColumns * std::numeric_limits<Sample>::max() < INT32_MAX;
    const double scale = 1.0 / static_cast<double>(windowColumns);
    const bool keepTransparency = g.channels < g.planes;
    std::vector<Sample> line(samples);
    std::vector<int32_t> sums(narrowSums ? samples : 0);
    for (int y = firstRow; y < endRow; ++y) {
        Sample* row = rowOf<Sample>(image, y);
        if (narrowSums) {
            ZarvelBoxBlurKernels::windowSums(left, right, g.columns, g.planes, g.channels, row, sums.data());
            // The sums hold all the averages need: without a transparency
            // channel to keep, they go straight back into the row.
            if (!keepTransparency) {
                ZarvelBoxBlurKernels::averageSums(row, sums.data(), samples, scale);
                continue;
            }
            // windowSums leaves the transparency places of sums at 0, so the averages put 0 there,
            // and the loop below restores the original samples. This goes through line because the
            // row still holds those originals.
            ZarvelBoxBlurKernels::averageSums(line.data(), sums.data(), samples, scale);
            for (size_t j = static_cast<size_t>(g.planes - 1); j < samples; j += static_cast<size_t>(g.planes))
                line[j] = row[j];
        } else {
            // blurLine writes only the blurred channels, so the copy made first is what carries
            // transparency over. It also needs an output apart from its input, hence line and not
            // the row itself.
            std::memcpy(line.data(), row, samples * sizeof(Sample));
            for (int c = 0; c < g.channels; ++c)
                ZarvelBoxBlurKernels::blurLine(left, right, g.columns, g.planes, g.planes, row + c, line.data() + c);
        }
        std::memcpy(row, line.data(), samples * sizeof(Sample));
    }
}

// Samples first..end of every row, blurred vertically in place. The ring
// keeps a row from when it enters the window until it leaves, indexed by
// row mod ring size; the window never spans more distinct rows than that.
template <class Sample, class Sum>
void verticalStrip(const ZarvelRowImage& image, const Geometry& g, int top, int bottom, size_t first, size_t end)
{
    const size_t width = end - first;
    const int window = bottom - top + 1;
    // An image shorter than the window needs no more slots than it has rows: a window of 161 on 50
    // rows gives a ring of 50.
    const int ringRows = std::min(window, g.rows);
    std::vector<Sample> ring(width * static_cast<size_t>(ringRows));
    std::vector<Sum> sums(width, Sum{0});
    const auto slot = [&](int row) { return ring.data() + static_cast<size_t>(row % ringRows) * width; };
    const auto clampRow = [&](long row) { return static_cast<int>(std::clamp<long>(row, 0, g.rows - 1)); };
    // The last row copied into the ring. Rows are loaded in increasing order, each once, and
    // always before the output overwrites them: the entering row is never above row y, because
    // bottom is at least 0.
    int loaded = -1;
    const auto load = [&](int row) {
        for (; loaded < row; ++loaded)
            std::memcpy(slot(loaded + 1), rowOf<Sample>(image, loaded + 1) + first, width * sizeof(Sample));
    };

    // Sums the window of row 0 without its bottom row, which the first slideRow adds. For -2..2
    // this takes row 0 three times and row 1 once, and then row 2 enters to make five.
    for (long k = top; k < bottom; ++k) {
        const int row = clampRow(k);
        load(row);
        ZarvelBoxBlurKernels::addRow(sums.data(), slot(row), width);
    }
    const double scale = 1.0 / window;
    const bool keepTransparency = g.channels < g.planes;
    for (int y = 0; y < g.rows; ++y) {
        const int entering = clampRow(static_cast<long>(y) + bottom);
        load(entering);
        Sample* out = rowOf<Sample>(image, y) + first;
        // Both rows come from the ring, since the image may already hold blurred output there. At
        // y = 3 with a window of -2..2, row 5 enters and row 1 leaves.
        ZarvelBoxBlurKernels::slideRow(out, sums.data(), slot(entering), slot(clampRow(static_cast<long>(y) + top)),
                                       width, scale);
        if (keepTransparency) {
            // Row y lies inside its own window, so its original is still in the ring although out
            // has been overwritten. Strips begin on a whole pixel, which makes planes - 1 the
            // transparency sample.
            const Sample* original = slot(y);
            for (size_t j = static_cast<size_t>(g.planes - 1); j < width; j += static_cast<size_t>(g.planes))
                out[j] = original[j];
        }
    }
}

template <class Sample>
bool blur(const ZarvelRowImage& image, const Geometry& g, const Rect& window)
{
    bool whole = true;
    // A window one column wide would average each sample with itself, so the pass is skipped; the
    // vertical pass is treated the same way below.
    if (window.left != 0 || window.right != 0)
        whole = ZarvelParallel::ForRows(g.rows, kBoxBlurMinRowsPerStrip, [&](int firstRow, int endRow) {
            horizontalStrip<Sample>(image, g, window.left, window.right, firstRow, endRow);
        });
    if (!whole || (window.top == 0 && window.bottom == 0))
        return whole;

    const size_t samples = static_cast<size_t>(g.columns) * g.planes;
    // Strips hold whole pixels: 384 with four planes, 512 with three. The lower limit of 1 keeps
    // the strip from being empty when a pixel has more samples than a strip.
    const size_t stripPixels = std::max<size_t>(1, kSamplesPerColumnStrip / static_cast<size_t>(g.planes));
    const size_t stripSamples = stripPixels * static_cast<size_t>(g.planes);
    // Rounded up, so that the last strip takes the remainder: 1000 columns of four planes are 4000
    // samples, in strips of 1536, 1536 and 928.
    const int strips = static_cast<int>((samples + stripSamples - 1) / stripSamples);
    const int64_t windowRows = window.bottom - window.top + 1;
    const bool narrowSums = windowRows * std::numeric_limits<Sample>::max() < INT32_MAX;
    return ZarvelParallel::ForRows(strips, 1, [&](int firstStrip, int endStrip) {
        // A thread given several strips handles them as one wider strip, with one ring for all.
        const size_t first = static_cast<size_t>(firstStrip) * stripSamples;
        const size_t end = std::min(samples, static_cast<size_t>(endStrip) * stripSamples);
        // 8-bit sums always fit: 65,536 rows of 255.
        if constexpr (sizeof(Sample) == 1)
            verticalStrip<Sample, int32_t>(image, g, window.top, window.bottom, first, end);
        else if (narrowSums)
            verticalStrip<Sample, int32_t>(image, g, window.top, window.bottom, first, end);
        else
            verticalStrip<Sample, int64_t>(image, g, window.top, window.bottom, first, end);
    });
}

} // namespace

int ZarvelBoxBlur::run(const ZarvelRowImage& image, const Rect& window)
{
    if (image.planeBytes != 1 && image.planeBytes != 2)
        return ZARVEL_LOGGED(kZarvelErrPARM);
    // The window must contain the pixel itself; the vertical pass relies on this to find row y in
    // its ring.
    if (window.left > 0 || window.right < 0 || window.top > 0 || window.bottom < 0)
        return ZARVEL_LOGGED(kZarvelErrPARM);
    const Geometry g{image.height(), image.columns, image.planes,
                     image.hasTransparency ? image.planes - 1 : image.planes};
    // An image without pixels, or with nothing but transparency, is a success with nothing to
    // blur.
    if (g.rows <= 0 || g.columns <= 0 || g.channels <= 0)
        return 0;
    if (!image.allRowsPresent()) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    try {
        if (image.planeBytes == 1)
            (void)blur<uint8_t>(image, g, window);
        else
            (void)blur<uint16_t>(image, g, window);
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    return 0;
}
