/*
 * Moves pixels between image files and a HostImage, and changes a HostImage in memory. Read and
 * Write wrap the image in row adapters that ImageFile fills or drains one row at a time, straight
 * in the image's own sample vectors. The other functions pick their path by SampleBytes: the
 * samples are in pixels16 when it is 2, in pixels8 otherwise. Width, height, mode and profile are
 * updated together with the samples, because row offsets and later conversions are worked out from
 * them. FindProfile gives a profile as plain bytes, the form ConvertToProfile takes.
 */
#include "HostDocumentPixels.h"

#include <dirent.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageRows.h"
#include "ZarvelParallel.h"
#include "ZarvelPosixHandles.h"

namespace HostDocumentPixels {

namespace {

constexpr int kMinRowsPerStrip = 16;
// The reach of the kernel to either side, in source pixels when enlarging; Weigh widens it when
// shrinking. LanczosWeight is zero from this distance on.
constexpr double kLanczosLobes = 3.0;

// Decodes into a HostImage, keeping the colour planes of each row. The
// image is judged as the document it becomes, and its pixels are taken as
// the reader reaches them: the room is reserved at the start, each row
// committed when it comes, so a file that holds far less than its header
// declares costs no more than what it holds.
class ImageTarget final : public ImageRowTarget {
public:
    // Keeps a reference, so the image must outlive the target.
    explicit ImageTarget(HostImage& image) : m_image(image) {}

    // Both refusals come before the image is touched or room is taken, so a file turned down here
    // costs no pixel memory. From the mode on, the image already describes the new file even if
    // decoding fails later.
    ImageStatus Begin(const ImageLayout& layout, const ImageProperties&, int64_t readerBytes) override
    {
        m_layout = layout;
        if (layout.HostMode() == 0)
            return {ImageStatus::kUnsupported, "a kind of image the host does not take"};
        if (ImageStatus fits = HostDocumentFile::Fits(layout, readerBytes); !fits.ok())
            return fits;
        m_image.mode = layout.HostMode();
        m_image.width = layout.width;
        m_image.height = layout.height;
        // Counted in samples, not bytes, and without extra planes: a 100 pixel wide RGB row is 300
        // at either depth.
        m_rowSamples = size_t(layout.width) * layout.colorPlanes;
        const size_t samples = m_rowSamples * layout.height;
        // Both vectors are emptied so that samples of an earlier image at the other depth do not
        // remain beside the new ones.
        m_image.pixels8.clear();
        m_image.pixels16.clear();
        if (layout.sampleBytes == 2)
            m_image.pixels16.reserve(samples);
        else
            m_image.pixels8.reserve(samples);
        // Rows without extra planes are the image's own rows: the decoder
        // writes them in place.
        m_direct = layout.Planes() == layout.colorPlanes;
        // The side buffer holds one whole file row, extra planes included, and is used again for
        // each row.
        if (!m_direct)
            m_row.resize(size_t(layout.RowBytes()));
        return ImageStatus::Ok();
    }
    uint8_t* Row(int32_t y) override
    {
        if (!m_direct)
            return m_row.data();
        return RowOfImage(y);
    }
    // Drops the extra planes by copying the leading colour planes of each pixel. With RGB and
    // alpha, plane 1 of pixel 5 is read from sample 5 * 4 + 1 = 21 and written to sample 5 * 3 + 1
    // = 16.
    void RowDone(int32_t y) override
    {
        if (m_direct)
            return;
        const int32_t planes = m_layout.colorPlanes;
        const int32_t all = m_layout.Planes();
        uint8_t* to = RowOfImage(y);
        for (int32_t x = 0; x < m_layout.width; ++x)
            for (int32_t p = 0; p < planes; ++p)
                std::memcpy(to + (size_t(x) * planes + p) * m_layout.sampleBytes,
                            &m_row[(size_t(x) * all + p) * m_layout.sampleBytes], size_t(m_layout.sampleBytes));
    }

private:
    // Row y of the image, committed now (rows come top to bottom, within
    // the room reserved).
    uint8_t* RowOfImage(int32_t y)
    {
        // With 300 samples a row, row 2 covers samples 600 to 899, so the vector must have grown
        // to 900 before the address is taken.
        const size_t first = size_t(y) * m_rowSamples;
        const size_t end = first + m_rowSamples;
        if (m_layout.sampleBytes == 2) {
            // Grows only: asking for a row a second time leaves it as it is. Growth stays within
            // the reserve made in Begin, so the vector does not move and row addresses given out
            // earlier stay valid.
            if (m_image.pixels16.size() < end)
                m_image.pixels16.resize(end);
            return reinterpret_cast<uint8_t*>(&m_image.pixels16[first]);
        }
        if (m_image.pixels8.size() < end)
            m_image.pixels8.resize(end);
        return &m_image.pixels8[first];
    }

    HostImage& m_image;
    ImageLayout m_layout;
    size_t m_rowSamples = 0;
    bool m_direct = false;
    std::vector<uint8_t> m_row;
};

// Lets the encoder read rows from the image's own vectors without a copy. The image must outlive
// the source and keep its size and depth while it is read. No extra planes are declared, so the
// rows are packed colour samples.
class ImageSource final : public ImageRowSource {
public:
    explicit ImageSource(const HostImage& image) : m_image(image)
    {
        m_layout.width = image.width;
        m_layout.height = image.height;
        m_layout.colorPlanes = image.Planes();
        m_layout.sampleBytes = image.SampleBytes();
    }
    const ImageLayout& Layout() const override { return m_layout; }
    const uint8_t* RowAt(int32_t y) override
    {
        const size_t first = size_t(y) * m_layout.RowSamples();
        return m_layout.sampleBytes == 2 ? reinterpret_cast<const uint8_t*>(&m_image.pixels16[first])
                                         : &m_image.pixels8[first];
    }

private:
    const HostImage& m_image;
    ImageLayout m_layout;
};

// The contributions of the source pixels to each output position along
// one side: first source index and normalised weights.
struct Contributions {
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<double> weights;  // count per position, padded to span
    int32_t span = 0;
};

// Output pixel centres are mapped to source positions, and each position gets the source pixels
// strictly inside the kernel's reach. Going from 400 to 100, scale and stretch are 4, support is
// 12 and span is 25; position 0 has its centre at 1.5, and its range of -10 to 13 is cut to 0 to
// 13, giving 14 weights.
Contributions Weigh(int32_t from, int32_t to)
{
    Contributions c;
    const double scale = double(from) / to;
    // When enlarging, the kernel keeps its natural width: 100 to 200 has a scale of 0.5 but a
    // stretch of 1, so support stays 3 and span is 7.
    const double stretch = std::max(1.0, scale);
    const double support = kLanczosLobes * stretch;
    c.span = static_cast<int32_t>(std::ceil(support)) * 2 + 1;
    c.first.resize(size_t(to));
    c.count.resize(size_t(to));
    c.weights.assign(size_t(to) * c.span, 0.0);
    for (int32_t i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int32_t lo = std::max(0, static_cast<int32_t>(std::floor(centre - support)) + 1);
        const int32_t hi = std::min(from - 1, static_cast<int32_t>(std::ceil(centre + support)) - 1);
        // At least one pixel and at most span, so the weights stay inside this position's slot of
        // the table.
        const int32_t n = std::min(std::max(hi - lo + 1, 1), c.span);
        double sum = 0;
        double* w = &c.weights[size_t(i) * c.span];
        for (int32_t k = 0; k < n; ++k) {
            w[k] = LanczosWeight((lo + k - centre) / stretch);
            sum += w[k];
        }
        // Dividing by the sum keeps flat areas at their value, also at the borders where part of
        // the kernel is cut off. A zero sum falls back to the first pixel alone instead of
        // dividing by zero.
        for (int32_t k = 0; k < n; ++k)
            w[k] = sum != 0 ? w[k] / sum : (k == 0 ? 1.0 : 0.0);
        c.first[size_t(i)] = std::min(lo, from - 1);
        c.count[size_t(i)] = n;
    }
    return c;
}

// The kernel has negative lobes, so sums next to sharp edges can leave the sample range; a plain
// cast would then be wrong. 254.6 becomes 255, while -3.2 becomes 0.
template <typename Sample>
Sample Clamped(double value)
{
    constexpr double top = sizeof(Sample) == 1 ? 255.0 : 65535.0;
    return static_cast<Sample>(std::clamp(std::floor(value + 0.5), 0.0, top));
}

// Each output row on its own: the source rows it needs combined down the
// column (one contiguous loop over a whole row), then that row combined
// across. No whole-image intermediate, and rows never depend on each
// other, so strips of rows give the same bits on any thread.
template <typename Sample>
void ResampleSamples(const std::vector<Sample>& in, int32_t inWidth, int32_t inHeight, int32_t planes,
                     std::vector<Sample>& out, int32_t width, int32_t height)
{
    const Contributions across = Weigh(inWidth, width);
    const Contributions down = Weigh(inHeight, height);
    const size_t inRow = size_t(inWidth) * planes;
    const size_t outRow = size_t(width) * planes;
    // Sized before the strips start, so that each strip only writes its own rows and the vector
    // does not move under another one.
    out.assign(outRow * height, 0);
    static_cast<void>(ZarvelParallel::ForRows(height, kMinRowsPerStrip, [&](int first, int end) {
        // One buffer a strip, refilled for each row. It stays in double precision, so rounding
        // happens once, after both directions are combined.
        std::vector<double> column(inRow);
        for (int y = first; y < end; ++y) {
            std::fill(column.begin(), column.end(), 0.0);
            const double* w = &down.weights[size_t(y) * down.span];
            for (int32_t k = 0; k < down.count[size_t(y)]; ++k) {
                const Sample* s = &in[size_t(down.first[size_t(y)] + k) * inRow];
                const double wk = w[k];
                for (size_t i = 0; i < inRow; ++i)
                    column[i] += wk * s[i];
            }
            Sample* o = &out[size_t(y) * outRow];
            for (int32_t x = 0; x < width; ++x) {
                const double* wx = &across.weights[size_t(x) * across.span];
                // The weights step over whole pixels, so each plane is combined only with samples
                // of the same plane.
                const double* c = &column[size_t(across.first[size_t(x)]) * planes];
                for (int32_t p = 0; p < planes; ++p) {
                    double sum = 0;
                    for (int32_t k = 0; k < across.count[size_t(x)]; ++k)
                        sum += wx[k] * c[size_t(k) * planes + p];
                    o[size_t(x) * planes + p] = Clamped<Sample>(sum);
                }
            }
        }
    }));
}

// lcms is called twice: without a buffer it only reports the size, then it fills a buffer of that
// size. A null profile or a failure gives an empty vector.
std::vector<uint8_t> ProfileBytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    std::vector<uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    return bytes;
}

std::string Description(cmsHPROFILE profile)
{
    // Holds 255 characters and the terminator, so a longer name cannot match. It starts zeroed, so
    // a profile without a readable description gives an empty string.
    char text[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    return text;
}

// A file that cannot be opened and a file without bytes both give an empty vector; callers take
// either as no profile.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) : std::vector<uint8_t>();
}

// Opens the folder's entries one by one as profiles and compares descriptions exactly, without
// going into subfolders. File names play no part, and when two profiles share a description the
// one readdir gives first is taken.
std::vector<uint8_t> FindInFolder(const std::string& folder, const std::string& name)
{
    const ZarvelDirectoryHandle dir(opendir(folder.c_str()));
    if (!dir)
        return {};
    std::vector<uint8_t> found;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string leaf = entry->d_name;
        if (leaf.empty() || leaf[0] == '.')
            continue;
        std::vector<uint8_t> bytes = ReadFile(folder + "/" + leaf);
        cmsHPROFILE profile = bytes.empty() ? nullptr : cmsOpenProfileFromMem(bytes.data(), bytes.size());
        const bool match = profile && Description(profile) == name;
        if (profile)
            cmsCloseProfile(profile);
        if (match) {
            found = std::move(bytes);
            break;
        }
    }
    return found;
}

}  // namespace

ImageStatus Read(const std::string& path, HostImage& image, ImageProperties& properties)
{
    ImageTarget target(image);
    ImageStatus status = ImageFile::Load(path, target, properties);
    // The image takes its own copy of the profile and resolution, because later events change them
    // there. After a failure the image may be partly filled and should be discarded.
    if (status.ok()) {
        image.iccProfile = properties.iccProfile;
        image.resolutionUnit = properties.resolutionUnit;
        image.hResolution = properties.hResolution;
        image.vResolution = properties.vResolution;
    }
    return status;
}

ImageStatus Write(const std::string& path, const HostImage& image, const ImageProperties& properties)
{
    ImageSource source(image);
    return ImageFile::Save(path, source, properties);
}

// The function is even. At 0 the formula would be 0/0, so its limit of 1 is returned. At 1 and 2
// the weight vanishes, which is why a resample to the same size gives the samples back; at 1.5 it
// is about -0.135.
double LanczosWeight(double x)
{
    x = std::fabs(x);
    if (x < 1e-12)
        return 1.0;
    if (x >= kLanczosLobes)
        return 0.0;
    const double px = M_PI * x;
    return kLanczosLobes * std::sin(px) * std::sin(px / kLanczosLobes) / (px * px);
}

// The result is built in a second vector, because source rows are still needed by later output
// rows. False leaves the image as it was. Resolution is not adjusted here.
bool Resample(HostImage& image, int32_t width, int32_t height)
{
    const int32_t planes = image.Planes();
    if (width < 1 || height < 1 || planes == 0 || image.width < 1 || image.height < 1)
        return false;
    if (image.SampleBytes() == 2) {
        std::vector<uint16_t> out;
        ResampleSamples(image.pixels16, image.width, image.height, planes, out, width, height);
        image.pixels16 = std::move(out);
    } else {
        std::vector<uint8_t> out;
        ResampleSamples(image.pixels8, image.width, image.height, planes, out, width, height);
        image.pixels8 = std::move(out);
    }
    image.width = width;
    image.height = height;
    // A selection made at the old size is not carried over to the new one.
    image.selection.clear();
    return true;
}

void ToEightBits(HostImage& image)
{
    if (image.SampleBytes() != 2)
        return;
    image.pixels8.resize(image.pixels16.size());
    // Adding half the divisor rounds to nearest: 65535 gives 255, 32768 gives 128 and 257 gives 1.
    // The largest product plus 32767 still fits in 32 bits.
    for (size_t i = 0; i < image.pixels16.size(); ++i)
        image.pixels8[i] = static_cast<uint8_t>((uint32_t{image.pixels16[i]} * 255 + 32767) / 65535);
    image.pixels16.clear();
    image.pixels16.shrink_to_fit();
    // The mode has to follow the samples to its 8-bit counterpart: 10 becomes 1, 11 becomes 3, and
    // any other becomes 4.
    image.mode = image.mode == 10 ? 1 : image.mode == 11 ? 3 : 4;
}

bool ConvertToProfile(HostImage& image, const std::vector<uint8_t>& profile)
{
    const int32_t planes = image.Planes();
    if (planes != 3 && planes != 1)
        return false;
    cmsHPROFILE from = image.iccProfile.empty() ? cmsCreate_sRGBProfile()
                                                : cmsOpenProfileFromMem(image.iccProfile.data(),
                                                                        image.iccProfile.size());
    cmsHPROFILE to = profile.empty() ? nullptr : cmsOpenProfileFromMem(profile.data(), profile.size());
    const bool sixteen = image.SampleBytes() == 2;
    const cmsUInt32Number inFormat = planes == 3 ? (sixteen ? TYPE_RGB_16 : TYPE_RGB_8)
                                                 : (sixteen ? TYPE_GRAY_16 : TYPE_GRAY_8);
    // A profile that is neither grey nor RGB, CMYK for one, gets the RGB layout here, and
    // cmsCreateTransform then refuses it because the colour spaces differ.
    const cmsUInt32Number outFormat =
        to && cmsGetColorSpace(to) == cmsSigGrayData ? (sixteen ? TYPE_GRAY_16 : TYPE_GRAY_8)
                                                     : (sixteen ? TYPE_RGB_16 : TYPE_RGB_8);
    // Both layouts must be equal because rows are converted in place; an RGB image is therefore
    // not converted to a grey profile, nor the reverse.
    cmsHTRANSFORM transform = from && to && outFormat == inFormat
                                  ? cmsCreateTransform(from, inFormat, to, outFormat, INTENT_RELATIVE_COLORIMETRIC,
                                                       cmsFLAGS_BLACKPOINTCOMPENSATION)
                                  : nullptr;
    // lcms transforms do not need their profiles once made, so both are closed here, ahead of the
    // failure exit.
    if (from)
        cmsCloseProfile(from);
    if (to)
        cmsCloseProfile(to);
    if (!transform)
        return false;
    const size_t rowSamples = size_t(image.width) * planes;
    static_cast<void>(ZarvelParallel::ForRows(image.height, kMinRowsPerStrip, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            void* row = sixteen ? static_cast<void*>(&image.pixels16[size_t(y) * rowSamples])
                                : static_cast<void*>(&image.pixels8[size_t(y) * rowSamples]);
            cmsDoTransform(transform, row, row, static_cast<cmsUInt32Number>(image.width));
        }
    }));
    cmsDeleteTransform(transform);
    // Set only after the pixels are converted, so that the image does not claim a profile its
    // samples are not in.
    image.iccProfile = profile;
    return true;
}

// Tries an absolute path, then the built-in sRGB names, then the folders. The user's folder comes
// first, so a profile there wins over a system one of the same description. HOME is consulted only
// when XDG_DATA_HOME is unset or empty.
std::vector<uint8_t> FindProfile(const std::string& name)
{
    if (name.empty())
        return {};
    if (name[0] == '/')
        return ReadFile(name);
    if (name == "sRGB" || name == "sRGB IEC61966-2.1" || name == "sRGB built-in") {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        std::vector<uint8_t> bytes = ProfileBytes(srgb);
        cmsCloseProfile(srgb);
        return bytes;
    }
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::vector<std::string> folders;
    if (data && *data)
        folders.push_back(std::string(data) + "/icc");
    else if (home && *home)
        folders.push_back(std::string(home) + "/.local/share/icc");
    folders.push_back("/usr/share/color/icc");
    folders.push_back("/usr/share/color/icc/colord");
    for (const std::string& folder : folders)
        if (std::vector<uint8_t> bytes = FindInFolder(folder, name); !bytes.empty())
            return bytes;
    return {};
}

void Composite(HostImage& image, const HostImage& layer, int32_t left, int32_t top)
{
    const int32_t planes = std::min(image.Planes(), layer.Planes());
    const bool toSixteen = image.SampleBytes() == 2;
    const bool fromSixteen = layer.SampleBytes() == 2;
    // The loops cover only the overlap, so a layer partly or wholly outside needs no other check.
    // With left at -10, x starts at 0 and reads the layer's column 10.
    for (int32_t y = std::max(0, top); y < std::min(image.height, top + layer.height); ++y)
        for (int32_t x = std::max(0, left); x < std::min(image.width, left + layer.width); ++x)
            for (int32_t p = 0; p < planes; ++p) {
                const size_t from = (size_t(y - top) * layer.width + (x - left)) * layer.Planes() + p;
                const size_t to = (size_t(y) * image.width + x) * image.Planes() + p;
                const uint32_t v = fromSixteen ? layer.pixels16[from] : layer.pixels8[from];
                // 257 maps the 8-bit range exactly onto 16 bits, 255 to 65535. The way down rounds
                // as ToEightBits does, so a value brought up and down again is unchanged.
                if (toSixteen)
                    image.pixels16[to] = static_cast<uint16_t>(fromSixteen ? v : v * 257);
                else
                    image.pixels8[to] = static_cast<uint8_t>(fromSixteen ? (v * 255 + 32767) / 65535 : v);
            }
}

}  // namespace HostDocumentPixels
