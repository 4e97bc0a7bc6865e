// The blurs that nothing in the product calls: motion, Gaussian, shape,
// zoom and radial. Each reads a snapshot of its source, so rows can be
// written on any thread in any order with the same result.

#include "ZarvelImageUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelMemoryAllocator.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"

namespace {

constexpr int kBlurMinRowsPerStrip = 8;
constexpr double kPi = 3.14159265358979323846;

// The value that counts as 1.0 in shapeRows. For 16-bit samples it is the top of the host range,
// not the largest value the type can hold.
template <class Sample>
constexpr int32_t fullScale()
{
    return sizeof(Sample) == 1 ? 255 : 32768;
}

// Rounds halves up and clamps to what the type can hold: for 8 bits, 2.5 gives 3 and 300 gives
// 255.
template <class Sample>
Sample toSample(double v)
{
    // ~Sample{0} is promoted to int and becomes -1; casting it back to Sample gives the type's
    // maximum, 255 or 65535.
    const double rounded = std::floor(v + 0.5);
    return static_cast<Sample>(std::clamp(rounded, 0.0, static_cast<double>(static_cast<Sample>(~Sample{0}))));
}

// Index p folded back into 0..n-1 without repeating the edge sample.
int mirror(long p, int n)
{
    // A single sample would make the period 0 and the remainder below a division by zero.
    if (n <= 1)
        return 0;
    // The pattern repeats every 2(n - 1) samples, so a kernel wider than the image still lands
    // inside. With n = 5 the period is 8: index -2 becomes 6 and folds to 2, and index 5 folds to
    // 3.
    const long period = 2L * (n - 1);
    p %= period;
    if (p < 0)
        p += period;
    return static_cast<int>(p < n ? p : period - p);
}

// Transparency is the last sample of a pixel. Callers loop over this count but step by
// image.planes, so transparency keeps its old value.
int blurredChannels(const ZarvelRowImage& image)
{
    return image.hasTransparency ? image.planes - 1 : image.planes;
}

// A copy of every row, one block.
template <class Sample>
std::vector<Sample> snapshot(const ZarvelRowImage& image)
{
    // Rows are packed without padding, so sample c of pixel (x, y) is at y * perRow + x * planes +
    // c. The caller must have checked allRowsPresent, since the copy reads each row pointer
    // untested.
    const size_t perRow = static_cast<size_t>(image.columns) * static_cast<size_t>(image.planes);
    std::vector<Sample> copy(perRow * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(copy.data() + y * perRow, image.rows[static_cast<size_t>(y)], perRow * sizeof(Sample));
    return copy;
}

// Runs the kernel along each row, with its middle entry on the pixel being written. The weights
// are used as given, so a kernel that doesn't sum to 1 brightens or darkens the image.
template <class Sample>
void gaussianRows(const ZarvelRowImage& image, const float* kernel, int size)
{
    const int r = size / 2;
    const int channels = blurredChannels(image);
    const size_t perRow = static_cast<size_t>(image.columns) * static_cast<size_t>(image.planes);
    (void)ZarvelParallel::ForRows(image.height(), kBlurMinRowsPerStrip, [&](int first, int end) {
        std::vector<Sample> line(perRow);
        for (int y = first; y < end; ++y) {
            auto* row = reinterpret_cast<Sample*>(image.rows[static_cast<size_t>(y)]);
            // The row is overwritten from left to right while later pixels still need the old
            // values on their left, so the sums read this copy.
            std::memcpy(line.data(), row, perRow * sizeof(Sample));
            for (int x = 0; x < image.columns; ++x)
                for (int c = 0; c < channels; ++c) {
                    float sum = 0;
                    for (int k = 0; k < size; ++k)
                        sum += kernel[k] * line[static_cast<size_t>(mirror(static_cast<long>(x) + k - r, image.columns)) *
                                                    image.planes + c];
                    row[static_cast<size_t>(x) * image.planes + c] = toSample<Sample>(sum);
                }
        }
    });
}

int gaussianBlur(const float* kernel, int size, const ZarvelRowImage& image)
{
    // An odd size gives the kernel a middle entry, and size / 2 is then its reach on both sides: 5
    // reaches 2 samples each way.
    if (kernel == nullptr || size <= 0 || size % 2 == 0) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (image.planeBytes != 1 && image.planeBytes != 2) {
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kZarvelUnexpected;
    }
    // gaussianRows reads row pointers without testing them, so a missing row has to stop the blur
    // here.
    if (!image.allRowsPresent()) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    try {
        if (image.planeBytes == 1)
            gaussianRows<uint8_t>(image, kernel, size);
        else
            gaussianRows<uint16_t>(image, kernel, size);
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    return 0;
}

int gaussianBlur(int r, const ZarvelRowImage& image)
{
    // Radius 0 is refused here, although CreateSeparableGaussianFilter accepts it and would return
    // a single weight of 1.
    if (r <= 0) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    float* kernel = nullptr;
    int size = 0;
    if (const int status = ZarvelImageUtils::CreateSeparableGaussianFilter(r, kernel, size); status != 0)
        return status;
    // The filter arrives as a bare new[] array that the caller owns; this frees it on each way
    // out, including an exception.
    const std::unique_ptr<float[]> owned(kernel);
    return gaussianBlur(kernel, size, image);
}

// The distance from the centre to the shape's rim in direction theta.
double rimDistance(double radius, int sides, double bow, double theta)
{
    // Folds theta into one side of the polygon, with a corner at t = 0 and the middle of the side
    // at sector / 2. fmod keeps the sign of theta, so a negative remainder is moved up by one
    // sector.
    const double sector = 2 * kPi / sides;
    double t = std::fmod(theta, sector);
    if (t < 0)
        t += sector;
    // With 4 sides and radius 10 this is 10 at a corner and about 7.07 at the middle of a side. At
    // least 3 sides are required: the angle then stays within 60 degrees and the cosine can't
    // reach 0.
    const double polygon = radius * std::cos(kPi / sides) / std::cos(t - sector / 2);
    // Bowing moves the edge towards the circumscribed circle.
    return radius > 0 ? radius * std::pow(polygon / radius, 1.0 / bow) : 0.0;
}

// Fills table t with the weights of one shape, for offsets from -r to r on both axes. The weights
// are raw here; CreateShapeBlurTable normalizes after the last table is filled.
void fillShape(ZarvelShapeBlurTable& table, int t, double radius, int sides, double bow, double angle, bool falloff)
{
    const int r = table.m_radius;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const double distance = std::hypot(x, y);
            const double rim = rimDistance(radius, sides, bow, std::atan2(y, x) - angle);
            // Gives the rim a soft edge one pixel wide: with the rim at 2, distance 1.5 weighs 1,
            // 2 weighs 0.5 and 2.5 weighs 0. A shape of radius 0 keeps 0.5 at its centre, so no
            // table is empty.
            double weight = std::clamp(rim - distance + 0.5, 0.0, 1.0);
            // Fades linearly from the centre to the rim; the test on rim avoids dividing by 0 for
            // a shape of radius 0.
            if (falloff && rim > 0)
                weight *= std::max(0.0, 1.0 - distance / rim);
            table.SetValue(static_cast<float>(weight), y, x, t);
        }
}

// Takes a weighted power mean: samples are scaled to 0..1, raised to power + 1, summed with the
// weights, then brought back by the inverse root. Power 0 is a plain average and higher powers
// favour bright samples. With power 1, equal weights on 0 and 255 give about 180 instead of 128.
template <class Sample>
void shapeRows(const ZarvelShapeBlurTable& table, float power, const ZarvelRowImage& image,
               const ZarvelRowImage* levels)
{
    const std::vector<Sample> source = snapshot<Sample>(image);
    const int full = fullScale<Sample>();
    const double exponent = static_cast<double>(power) + 1.0;
    // One entry for each value the type can hold, so a pixel outside the nominal range still has a
    // valid index, and pow isn't called for each sample under the shape. Values above full count
    // as 1.0.
    std::vector<double> raised(static_cast<size_t>(static_cast<Sample>(~Sample{0})) + 1);
    for (size_t v = 0; v < raised.size(); ++v)
        raised[v] = std::pow(std::min(1.0, static_cast<double>(v) / full), exponent);
    const int r = table.m_radius, channels = blurredChannels(image);
    const size_t perRow = static_cast<size_t>(image.columns) * static_cast<size_t>(image.planes);
    (void)ZarvelParallel::ForRows(image.height(), kBlurMinRowsPerStrip, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto* row = reinterpret_cast<Sample*>(image.rows[static_cast<size_t>(y)]);
            for (int x = 0; x < image.columns; ++x) {
                // Tables made per level are picked by the pixel's byte in the level image; without
                // one, 255 picks the largest shape. A lone table is used throughout, and levels
                // are then ignored.
                int t = 0;
                if (table.m_tableCount == 256)
                    t = levels != nullptr ? levels->rows[static_cast<size_t>(y)][x] : 255;
                const float* weights = table.Table(t);
                for (int c = 0; c < channels; ++c) {
                    double sum = 0;
                    for (int dy = -r; dy <= r; ++dy) {
                        // Past the border the edge row or column is repeated, where the Gaussian
                        // blur mirrors instead.
                        const size_t sy = static_cast<size_t>(std::clamp(y + dy, 0, image.height() - 1));
                        const float* w = weights + (dy + r) * table.m_rowStride;
                        for (int dx = -r; dx <= r; ++dx) {
                            const int sx = std::clamp(x + dx, 0, image.columns - 1);
                            sum += w[dx + r] * raised[source[sy * perRow + static_cast<size_t>(sx) * image.planes + c]];
                        }
                    }
                    row[static_cast<size_t>(x) * image.planes + c] =
                        toSample<Sample>(std::min(1.0, std::pow(sum, 1.0 / exponent)) * full);
                }
            }
        }
    });
}

// Averages the source at one position per scale along the line through the centre, in 16.16 fixed
// point. The centre is in pixels and all planes are blurred, transparency included.
template <class Sample>
void zoomRows(unsigned char* dst, const unsigned char* src, int width, int height, int rowBytes, int planes,
              double centreX, double centreY, const std::vector<int64_t>& scales)
{
    const auto cx = static_cast<int64_t>(centreX * 65536.0), cy = static_cast<int64_t>(centreY * 65536.0);
    const auto count = static_cast<int64_t>(scales.size());
    (void)ZarvelParallel::ForRows(height, kBlurMinRowsPerStrip, [&](int first, int end) {
        std::vector<int64_t> sums(static_cast<size_t>(planes));
        for (int y = first; y < end; ++y) {
            auto* out = reinterpret_cast<Sample*>(dst + static_cast<long>(y) * rowBytes);
            for (int x = 0; x < width; ++x) {
                std::fill(sums.begin(), sums.end(), 0);
                for (const int64_t scale : scales) {
                    // With the centre at 100, x = 200 and scale 32768 (one half), this reads
                    // column 150. Scale 65536 reads the pixel itself. The product of two 16.16
                    // numbers needs the 64 bits.
                    const int64_t sx = (cx + ((((int64_t{x} << 16) - cx) * scale) >> 16)) >> 16;
                    const int64_t sy = (cy + ((((int64_t{y} << 16) - cy) * scale) >> 16)) >> 16;
                    const auto* in = reinterpret_cast<const Sample*>(
                        src + std::clamp<int64_t>(sy, 0, height - 1) * rowBytes) + std::clamp<int64_t>(sx, 0, width - 1) * planes;
                    for (int c = 0; c < planes; ++c)
                        sums[static_cast<size_t>(c)] += in[c];
                }
                // Adding half the count rounds to nearest: a sum of 5 over 3 samples gives (5 + 1)
                // / 3 = 2.
                for (int c = 0; c < planes; ++c)
                    out[static_cast<size_t>(x) * planes + c] =
                        static_cast<Sample>((sums[static_cast<size_t>(c)] + count / 2) / count);
            }
        }
    });
}

// Work bands of 256 rows from the caller's allocator, given back on exit.
class WorkBands {
public:
    // Either function may be null and then falls back to ZarvelMemoryAllocator on its own, so pass
    // both or neither; otherwise a band is freed by an allocator that didn't make it.
    WorkBands(ZarvelImageUtils::AllocateFunction allocate, ZarvelImageUtils::FreeFunction release)
        : m_allocate(allocate), m_release(release)
    {
    }
    // Copying is barred because two owners would free the same bands.
    WorkBands(const WorkBands&) = delete;
    WorkBands& operator=(const WorkBands&) = delete;
    ~WorkBands()
    {
        for (void* band : m_bands)
            m_release != nullptr ? m_release(band) : (void)ZarvelMemoryAllocator::Free(band);
    }
    // Bands must be added in row order, since row finds a band by its position in the list.
    bool add(size_t bytes)
    {
        void* band = m_allocate != nullptr ? m_allocate(bytes) : ZarvelMemoryAllocator::Alloc(bytes, ZarvelMemoryAllocator::kAny);
        if (band == nullptr)
            return false;
        m_bands.push_back(band);
        return true;
    }
    unsigned char* row(int y, size_t rowBytes) const
    {
        // The high bits pick the band and the low eight the row in it: y = 300 is row 44 of band
        // 1.
        return static_cast<unsigned char*>(m_bands[static_cast<size_t>(y >> 8)]) + static_cast<size_t>(y & 255) * rowBytes;
    }

private:
    ZarvelImageUtils::AllocateFunction m_allocate;
    ZarvelImageUtils::FreeFunction m_release;
    std::vector<void*> m_bands;
};

// For each scale, adds the pixel that an enlarged or shrunken copy of the image would show here,
// then averages. The centre is in pixels, and reads come from the saved bands because the image
// itself is being overwritten.
template <class Sample>
void radialRows(const ZarvelRowImage& image, const WorkBands& source, size_t rowBytes, double cx, double cy,
                const std::vector<double>& scales)
{
    const int channels = blurredChannels(image);
    (void)ZarvelParallel::ForRows(image.height(), kBlurMinRowsPerStrip, [&](int first, int end) {
        std::vector<uint64_t> sums(static_cast<size_t>(channels));
        for (int y = first; y < end; ++y) {
            auto* out = reinterpret_cast<Sample*>(image.rows[static_cast<size_t>(y)]);
            for (int x = 0; x < image.columns; ++x) {
                std::fill(sums.begin(), sums.end(), 0);
                for (const double scale : scales) {
                    // Dividing by the scale maps an output pixel back to its source: with the
                    // centre at 100, x = 200 reads column 150 at scale 2 and column 300 at scale
                    // 0.5. Positions outside are clamped to the edge.
                    const long sx = std::lround(cx + (x - cx) / scale), sy = std::lround(cy + (y - cy) / scale);
                    const auto* in = reinterpret_cast<const Sample*>(
                                         source.row(static_cast<int>(std::clamp<long>(sy, 0, image.height() - 1)), rowBytes)) +
                                     std::clamp<long>(sx, 0, image.columns - 1) * image.planes;
                    for (int c = 0; c < channels; ++c)
                        sums[static_cast<size_t>(c)] += in[c];
                }
                for (int c = 0; c < channels; ++c)
                    out[static_cast<size_t>(x) * image.planes + c] =
                        static_cast<Sample>((sums[static_cast<size_t>(c)] + scales.size() / 2) / scales.size());
            }
        }
    });
}

} // namespace

// Turns the movement into a box window and leaves the blur, and the check for a null cache, to
// BoxBlur.
int ZarvelImageUtils::MotionBlur(int angle, int distance, ZarvelPSImageCache* cache)
{
    const double radians = angle * kPi / 180.0;
    // The limit keeps the window edges within int16_t, whatever the distance.
    const int dx = std::min(static_cast<int>(std::fabs(std::cos(radians) * distance)), 32767);
    const int dy = std::min(static_cast<int>(std::fabs(std::sin(radians) * distance)), 32767);
    // The extent is split around the pixel, an odd unit going to the right or bottom: angle 0 with
    // distance 7 gives left -3, right 4 and no height.
    const Rect window{static_cast<int16_t>(-(dy / 2)), static_cast<int16_t>(-(dx / 2)),
                      static_cast<int16_t>(dy - dy / 2), static_cast<int16_t>(dx - dx / 2)};
    return BoxBlur(window, cache);
}

// On success the caller owns kernel and must free it with delete[]. A radius out of range leaves
// both outputs untouched.
int ZarvelImageUtils::CreateSeparableGaussianFilter(int r, float*& kernel, int& size)
{
    if (r < 0 || r > 4096) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    size = 2 * r + 1;
    kernel = new (std::nothrow) float[static_cast<size_t>(size)];
    if (kernel == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    // Binomial weights C(2r, k) / 2^2r, in double precision so that wide
    // kernels do not overflow (they are exact while they fit 53 bits).
    std::vector<double> row(static_cast<size_t>(size), 0.0);
    row[0] = 1.0;
    // Builds Pascal's triangle in place. k runs downwards so that row[k - 1] still holds the
    // previous line's value. For r = 1 the row goes 1, then 1 1, then 1 2 1, and dividing by the
    // sum gives 0.25, 0.5, 0.25.
    for (int n = 1; n < size; ++n)
        for (int k = n; k > 0; --k)
            row[static_cast<size_t>(k)] += row[static_cast<size_t>(k) - 1];
    double sum = 0;
    for (double v : row)
        sum += v;
    for (int k = 0; k < size; ++k)
        kernel[k] = static_cast<float>(row[static_cast<size_t>(k)] / sum);
    return 0;
}

int ZarvelImageUtils::GaussianBlur(const float* kernel, int size, ZarvelPSImageCache* cache)
{
    // Tested here because building the row image dereferences the pointer; the kernel, depth and
    // rows are checked in gaussianBlur.
    if (cache == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    return gaussianBlur(kernel, size, ZarvelRowImage::ofCache(*cache));
}

int ZarvelImageUtils::GaussianBlur(const float* kernel, int size, ZarvelImageTile* tile)
{
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    return gaussianBlur(kernel, size, tile->rowImage());
}

int ZarvelImageUtils::GaussianBlur(int r, ZarvelPSImageCache* cache)
{
    if (cache == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    return gaussianBlur(r, ZarvelRowImage::ofCache(*cache));
}

int ZarvelImageUtils::GaussianBlur(int r, ZarvelImageTile* tile)
{
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    return gaussianBlur(r, tile->rowImage());
}

// The caller owns the returned table. Null stands for a radius out of range, which isn't logged,
// or for a failure while building, which is.
ZarvelImageUtils::ShapeBlurTable* ZarvelImageUtils::CreateShapeBlurTable(double radius, bool perLevel, int sides,
                                                                         int curvature, int angle, int falloff)
{
    // Written as a negation so that NaN is refused too.
    if (!(radius >= 0) || radius > 1024)
        return nullptr;
    double turn = angle;
    // rimDistance needs at least 3 sides. The turns set the resting position: 4 sides get their
    // corners on the diagonals, odd counts get a corner on the y axis, and other even counts keep
    // one on the x axis.
    if (sides < 3) {
        sides = 3;
        curvature = 100;
        turn += 90;
    } else if (sides == 4) {
        turn += 45;
    } else if (sides % 2 == 1) {
        turn += 90;
    }
    // Zero is handled apart to avoid dividing by it, and the floor of 1 keeps the rim from falling
    // inside the polygon. The sign is ignored: 50 and -50 both give 2.
    const double bow = curvature == 0 ? 1000.0 : std::max(1.0, 100.0 / std::abs(curvature));
    try {
        // Rounding up leaves room for a fractional radius: 2.3 needs offsets out to 3.
        auto table = std::make_unique<ShapeBlurTable>(static_cast<int>(std::ceil(radius)), perLevel ? 256 : 1);
        // Per-level shapes grow evenly from radius 0 at table 0 to the full radius at table 255;
        // with radius 10, table 51 has radius 2.
        for (int t = 0; t < table->m_tableCount; ++t)
            fillShape(*table, t, perLevel ? radius * t / 255.0 : radius, sides, bow, turn * kPi / 180.0, falloff != 0);
        table->Normalize();
        return table.release();
    } catch (...) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
}

// The width is padded by the radius on both sides; a null table or negative width gives 0.
size_t ZarvelImageUtils::GetShapeBlurBufferSize(const ShapeBlurTable* table, int width)
{
    if (table == nullptr || width < 0)
        return 0;
    return (static_cast<size_t>(width + 2 * table->m_radius) * static_cast<size_t>(table->m_rowStride) + 1) * 16;
}

int ZarvelImageUtils::ShapeBlur(const ShapeBlurTable* table, float power, ZarvelImageTile* tile,
                                const ZarvelImageTile* levels)
{
    // Power must exceed -1 because shapeRows divides by power + 1; the negated test also refuses
    // NaN.
    if (table == nullptr || tile == nullptr || (tile->m_planeBytes != 1 && tile->m_planeBytes != 2) || !(power > -1.f)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelRowImage image = tile->rowImage();
    ZarvelRowImage levelImage;
    if (levels != nullptr) {
        levelImage = levels->rowImage();
        // shapeRows indexes the level image with the target's x and y, one byte per pixel, so it
        // may be larger than the target but not smaller.
        if (levelImage.planeBytes != 1 || levelImage.planes != 1 || levelImage.columns < image.columns ||
            levelImage.height() < image.height() || !levelImage.allRowsPresent()) {
            ZARVEL_LOG_EVENT(kZarvelBadArgument);
            return kZarvelBadArgument;
        }
    }
    if (!image.allRowsPresent()) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    try {
        if (image.planeBytes == 1)
            shapeRows<uint8_t>(*table, power, image, levels ? &levelImage : nullptr);
        else
            shapeRows<uint16_t>(*table, power, image, levels ? &levelImage : nullptr);
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    return 0;
}

int ZarvelImageUtils::ZoomBlur(unsigned char* dst, const unsigned char* src, int width, int height, int rowBytes,
                               int planeBytes, int planes, double centreX, double centreY, double amount, int steps)
{
    // Equal buffers are refused because pixels are read after their neighbours have been written.
    // The row test also rejects a negative rowBytes, and amount above -1 keeps the divisor of each
    // scale positive.
    if (dst == nullptr || src == nullptr || dst == src || (planeBytes != 1 && planeBytes != 2) || steps < 1 ||
        width <= 0 || height <= 0 || planes <= 0 || static_cast<long>(width) * planes * planeBytes > rowBytes ||
        !(amount > -1.0)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    try {
        // steps + 1 scales run from the unmoved image at i = 0 to 1 / (1 + amount): amount 1 with
        // 2 steps gives 65536, 43690 and 32768.
        std::vector<int64_t> scales(static_cast<size_t>(steps) + 1);
        for (int i = 0; i <= steps; ++i)
            scales[static_cast<size_t>(i)] = static_cast<int64_t>(65536.0 / (1.0 + i * amount / steps));
        if (planeBytes == 1)
            zoomRows<uint8_t>(dst, src, width, height, rowBytes, planes, centreX, centreY, scales);
        else
            zoomRows<uint16_t>(dst, src, width, height, rowBytes, planes, centreX, centreY, scales);
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    return 0;
}

// Here cx and cy are fractions of the width and height, unlike ZoomBlur's pixel centre, so 0.5 is
// the middle. The result replaces the cache's own pixels.
int ZarvelImageUtils::RadialBlur(double amount, int steps, double cx, double cy, ZarvelPSImageCache* cache,
                                 AllocateFunction allocate, FreeFunction release)
{
    // At least 2 steps are needed because the scales are spaced by steps - 1.
    if (!(amount > 0) || steps < 2) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    if (cache == nullptr || (cache->m_bytesPerChannel != 1 && cache->m_bytesPerChannel != 2)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelRowImage image = ZarvelRowImage::ofCache(*cache);
    if (!image.allRowsPresent()) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    const size_t rowBytes = static_cast<size_t>(image.columns) * static_cast<size_t>(image.pixelBytes());
    WorkBands source(allocate, release);
    // Saves the image before it is overwritten; 600 rows make bands of 256, 256 and 88. If a band
    // can't be had, the image is still untouched and the destructor returns the bands already
    // taken.
    for (int first = 0; first < image.height(); first += 256) {
        const int rows = std::min(256, image.height() - first);
        if (!source.add(rows * rowBytes)) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
        for (int y = first; y < first + rows; ++y)
            std::memcpy(source.row(y, rowBytes), image.rows[static_cast<size_t>(y)], rowBytes);
    }
    std::vector<double> scales;
    for (int i = 0; i < steps; ++i) {
        // Runs evenly from 1 - amount to 1 + amount: amount 0.5 with 3 steps gives 0.5, 1 and 1.5.
        // The last scale is above 1, so the list is not empty and radialRows can divide by its
        // size.
        const double scale = 1.0 - amount + 2.0 * amount * i / (steps - 1);
        if (scale > 0)
            scales.push_back(scale); // a copy shrunk to nothing or mirrored adds nothing
    }
    try {
        if (image.planeBytes == 1)
            radialRows<uint8_t>(image, source, rowBytes, cx * image.columns, cy * image.height(), scales);
        else
            radialRows<uint16_t>(image, source, rowBytes, cx * image.columns, cy * image.height(), scales);
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    return 0;
}
