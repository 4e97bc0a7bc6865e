/*
 * Reads and writes TIFF images through libtiff, converting between its strips or tiles and the
 * interleaved rows of image targets and sources. Read opens the file's bytes as a memory stream,
 * checks layout and data ranges, fills the properties, begins the target and then picks one of
 * three paths: tiles, strips decoded in parallel, or scanline by scanline. Write sets the tags
 * first and then sends the rows. Failure texts come from thread-local error state, so Read and
 * Write clear it on entry, and parallel workers hand theirs back to the calling thread.
 */
#include "TiffCodec.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TiffExif.h"
#include "ZarvelParallel.h"

namespace TiffCodec {
namespace {

// libtiff reports through process-wide handlers; the message of the last
// error on this thread is what a failure tells the user.
thread_local std::string tLastError;
// The errno seen when libtiff last reported an error on this thread. Damaged and WriteError base
// their choice of status on it, so it must be zeroed before each operation.
thread_local int tLastErrno = 0;

void OnError(const char*, const char* format, va_list arguments)
{
    tLastErrno = errno; // a failed write's reason, before anything else can change it
    // Longer messages are cut to fit; vsnprintf still ends them with a zero.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    tLastError = text;
}

void InstallHandlers()
{
    // A local static is initialised once even when several threads arrive together. Warnings are
    // switched off, so only real errors reach tLastError.
    static const bool installed = [] {
        TIFFSetErrorHandler(OnError);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    static_cast<void>(installed);
}

// The file's bytes as libtiff's client stream.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    // May lie beyond the end after a seek; ReadProc then returns 0 bytes.
    uint64_t position = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* s = static_cast<MemoryStream*>(handle);
    if (size <= 0 || s->position >= s->bytes.size())
        return 0;
    // A request that reaches past the end is shortened: with 100 bytes left, a request for 256
    // copies 100 and returns 100, which libtiff sees as a short read.
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), s->bytes.size() - s->position);
    std::memcpy(buffer, s->bytes.data() + s->position, n);
    s->position += n;
    return static_cast<tmsize_t>(n);
}

// The stream is read-only, so any attempt to write reports failure.
tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* s = static_cast<MemoryStream*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = s->position;
    else if (whence == SEEK_END)
        base = s->bytes.size();
    // The offset type is unsigned, so a backward seek arrives as a huge number and the sum wraps
    // to the right place: 100 plus the unsigned form of -10 is 90. SEEK_SET leaves the base at 0.
    s->position = base + offset;
    return s->position;
}

// The stream does not own the bytes, so closing has nothing to release.
int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<MemoryStream*>(handle)->bytes.size();
}

int MapProc(thandle_t handle, void** base, toff_t* size)
{
    auto* s = static_cast<MemoryStream*>(handle);
    *base = const_cast<uint8_t*>(s->bytes.data());
    *size = s->bytes.size();
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Reads this thread's error state, so it has to be called on the thread where libtiff failed, or
// after that state has been copied over, as ReadStripBands does.
ImageStatus Damaged(const std::string& what)
{
    // libtiff says "no space" when its own buffers cannot be had: that is
    // the machine's memory, not the file.
    if (tLastErrno == ENOMEM)
        return {ImageStatus::kTooLarge, "there is not enough memory to read the TIFF file"};
    std::string text = "the TIFF file is damaged: " + what;
    if (!tLastError.empty())
        text += " (" + tLastError + ")";
    return {ImageStatus::kDamaged, text};
}

// Why a write into fd failed. libtiff gives up on a short write, which
// leaves no reason in errno: a file that has reached the file-size limit
// is told by its size.
int WriteError(int fd)
{
    // These three reasons are definite, so they are returned before the file-size limit is looked
    // at.
    if (tLastErrno == ENOSPC || tLastErrno == EDQUOT || tLastErrno == EFBIG)
        return tLastErrno;
    rlimit limit {};
    struct stat about {};
    // A file that has grown to the process's size limit is reported as EFBIG even though errno did
    // not say so. No limit, or a failing query, falls through to the recorded errno, which may be
    // 0.
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && fstat(fd, &about) == 0 &&
        static_cast<rlim_t>(about.st_size) >= limit.rlim_cur)
        return EFBIG;
    return tLastErrno;
}

// A write that libtiff reports failed: a full disk or the file-size limit
// says so, as every writer does.
ImageStatus WriteFailure(int fd, const std::string& what)
{
    // Only a full disk, an exceeded quota or a size limit becomes WriteFailed; any other cause
    // gives kNotWritten with libtiff's own message.
    if (const int error = WriteError(fd); error == ENOSPC || error == EDQUOT || error == EFBIG)
        return ImageStatus::WriteFailed(error);
    return {ImageStatus::kNotWritten, what + ": " + tLastError};
}

ImageStatus Unsupported(const std::string& what)
{
    return {ImageStatus::kUnsupported, what};
}

// Target size of a written strip, 262144 bytes. Write divides it by the row size to get rows per
// strip: 6000-byte rows give 43, and rows longer than the whole strip size give 0, which is
// clamped to 1.
constexpr int64_t kStripBytes = 256 << 10;
// Tiles up to 64 MiB are accepted whatever the image's size; CheckTiles allows larger ones only up
// to the size of the image itself.
constexpr int64_t kMaxTileBytes = 64 << 20;

// Descriptive tags kept from the first directory and written back.
constexpr uint32_t kKeptAsciiTags[] = {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,   TIFFTAG_MODEL,    TIFFTAG_SOFTWARE,
                                       TIFFTAG_DATETIME,         TIFFTAG_ARTIST, TIFFTAG_COPYRIGHT};
// libtiff returns these as a count and a pointer, unlike the text tags above, so they need their
// own loop in ReadKeptTags.
constexpr uint32_t kKeptBlobTags[] = {TIFFTAG_XMLPACKET, TIFFTAG_RICHTIFFIPTC, TIFFTAG_PHOTOSHOP};

void ReadKeptTags(TIFF* tif, ImageProperties& properties)
{
    for (uint32_t tag : kKeptAsciiTags) {
        char* text = nullptr;
        if (TIFFGetField(tif, tag, &text) && text) {
            // The stored count includes the terminating zero, as TIFF counts text: "abc" is kept
            // as 4 bytes. The bytes are copied because the pointer belongs to libtiff.
            const size_t length = std::strlen(text);
            properties.tiffTags.push_back(
                {tag, TIFF_ASCII, static_cast<uint32_t>(length + 1), std::vector<uint8_t>(text, text + length + 1)});
        }
    }
    for (uint32_t tag : kKeptBlobTags) {
        uint32_t count = 0;
        void* data = nullptr;
        const TIFFField* field = TIFFFieldWithTag(tif, tag);
        if (!field || !TIFFGetField(tif, tag, &count, &data) || !data)
            continue;
        const TIFFDataType type = TIFFFieldDataType(field);
        // The count is in items of the tag's type, not bytes, so 5 items of a 4-byte type take 20
        // bytes. The width is raised to at least 1 so that a type without a width still counts
        // bytes.
        const uint64_t bytes = uint64_t{count} * std::max(TIFFDataWidth(type), 1);
        const auto* begin = static_cast<const uint8_t*>(data);
        properties.tiffTags.push_back(
            {tag, static_cast<uint16_t>(type), count, std::vector<uint8_t>(begin, begin + bytes)});
    }
    uint16_t orientation = 0;
    if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation)) {
        // Kept in this machine's byte order, which is what SetTag expects of every tag's bytes.
        std::vector<uint8_t> bytes(2);
        std::memcpy(bytes.data(), &orientation, 2);
        properties.tiffTags.push_back({TIFFTAG_ORIENTATION, TIFF_SHORT, 1, bytes});
    }
}

// Values of a tag as TIFFSetField takes them for a field whose values are
// held as `size`-byte items: rationals as floats or doubles, other values
// as they are.
std::vector<uint8_t> SetValues(const ImageProperties::TiffTag& tag, int size)
{
    const auto type = static_cast<TIFFDataType>(tag.type);
    if (type != TIFF_RATIONAL && type != TIFF_SRATIONAL)
        return tag.bytes;
    // Each rational takes 8 bytes in tag.bytes, and SetTag has already checked that count * 8
    // bytes are there.
    std::vector<uint8_t> values(static_cast<size_t>(tag.count) * static_cast<size_t>(size));
    for (uint32_t i = 0; i < tag.count; ++i) {
        uint32_t pair[2];
        std::memcpy(pair, tag.bytes.data() + 8 * size_t{i}, 8);
        // A zero denominator is treated as 1 to avoid dividing by zero. The pair 10, 4 becomes
        // 2.5, and for the signed type both halves are reinterpreted as int32_t first.
        const double value = type == TIFF_RATIONAL ? double(pair[0]) / (pair[1] ? pair[1] : 1)
                                                   : double(int32_t(pair[0])) / (pair[1] ? int32_t(pair[1]) : 1);
        // The item size is that of libtiff's in-memory form for this tag, so the value is narrowed
        // to float where libtiff would read 4-byte items.
        if (size == 4) {
            const auto narrow = static_cast<float>(value);
            std::memcpy(values.data() + 4 * size_t{i}, &narrow, 4);
        } else {
            std::memcpy(values.data() + 8 * size_t{i}, &value, 8);
        }
    }
    return values;
}

// A tag of the first directory from its file type, count and values (this
// machine's order) as libtiff's definition of the tag for that type takes
// it. False when libtiff has no such definition or the count does not fit
// it; the tag is then left to the EXIF writer.
bool SetTag(TIFF* tif, const ImageProperties::TiffTag& tag)
{
    // The type comes from a file: only libtiff's own types become its enum.
    if (tag.type < TIFF_BYTE || tag.type > TIFF_IFD8)
        return false;
    const auto type = static_cast<TIFFDataType>(tag.type);
    const TIFFField* field = TIFFFindField(tif, tag.tag, type);
    const int width = TIFFDataWidth(type);
    // The byte count must match exactly, because the copies below read count * width bytes without
    // looking at the vector's size again.
    if (!field || tag.count == 0 || width == 0 || tag.bytes.size() != size_t{tag.count} * size_t(width))
        return false;
    if (type == TIFF_ASCII) {
        // The text ends at the first zero byte or, when there is none, at the end of the bytes.
        // The string adds the terminator that TIFFSetField looks for.
        const std::string text(tag.bytes.begin(), std::find(tag.bytes.begin(), tag.bytes.end(), 0));
        return TIFFSetField(tif, tag.tag, text.c_str()) == 1;
    }
    // The pairs libtiff takes as two values.
    const bool pair = tag.tag == TIFFTAG_PAGENUMBER || tag.tag == TIFFTAG_HALFTONEHINTS ||
                      tag.tag == TIFFTAG_YCBCRSUBSAMPLING || tag.tag == TIFFTAG_DOTRANGE;
    if (pair) {
        uint16_t both[2];
        // Both values are copied out of exactly 4 bytes, so anything but two SHORTs is refused.
        if (type != TIFF_SHORT || tag.count != 2)
            return false;
        std::memcpy(both, tag.bytes.data(), 4);
        return TIFFSetField(tif, tag.tag, int{both[0]}, int{both[1]}) == 1;
    }
    // TIFFSetField takes untyped arguments, so the rest of this function has to match the form
    // libtiff expects for the field: its item size, whether a count is passed, and whether values
    // go by pointer or by value.
    const int size = TIFFFieldSetGetSize(field);
    const bool rational = type == TIFF_RATIONAL || type == TIFF_SRATIONAL;
    // With a different item size libtiff would step through the array wrongly or read past its
    // end. Rationals are exempt because SetValues converts them to the size asked for.
    if (!rational && size != width)
        return false;
    const std::vector<uint8_t> values = SetValues(tag, size);
    const int readCount = TIFFFieldReadCount(field);
    // Fields that take a count want it in 32 bits for TIFF_VARIABLE2 and otherwise in 16, so a
    // count above 65535 is refused for the latter.
    if (TIFFFieldPassCount(field))
        return readCount == TIFF_VARIABLE2
                   ? TIFFSetField(tif, tag.tag, tag.count, values.data()) == 1
                   : tag.count <= 0xFFFF && TIFFSetField(tif, tag.tag, int(tag.count), values.data()) == 1;
    // Fields without a count argument have a fixed number of values, and libtiff would read that
    // many from the pointer whatever the tag holds.
    if (readCount != int(tag.count))
        return false;
    if (readCount > 1)
        return TIFFSetField(tif, tag.tag, values.data()) == 1;
    // Single values by value: floating ones as doubles.
    if (rational || type == TIFF_FLOAT || type == TIFF_DOUBLE) {
        // A float passed through a variable argument list is promoted to double, so a double is
        // right for both storage sizes.
        double value = 0;
        if (size == 8) {
            std::memcpy(&value, values.data(), 8);
        } else {
            float narrow;
            std::memcpy(&narrow, values.data(), 4);
            value = narrow;
        }
        return TIFFSetField(tif, tag.tag, value) == 1;
    }
    // Integers of 1, 2 or 4 bytes are widened to a 32-bit argument. Wider ones are refused, as
    // libtiff would fetch a different argument size for them.
    uint32_t value = 0;
    if (width == 1) {
        value = values[0];
    } else if (width == 2) {
        uint16_t narrow;
        std::memcpy(&narrow, values.data(), 2);
        value = narrow;
    } else if (width == 4) {
        std::memcpy(&value, values.data(), 4);
    } else {
        return false;
    }
    return TIFFSetField(tif, tag.tag, value) == 1;
}

void WriteKeptTags(TIFF* tif, const ImageProperties& properties)
{
    // A tag that SetTag refuses is passed over and the write goes on.
    for (const auto& tag : properties.tiffTags)
        SetTag(tif, tag);
}

// What the first directory says about the image, filled by CheckLayout. Tags missing from the file
// take libtiff's defaults there, so the initial values here are only starting points.
struct Geometry {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    uint16_t extraCount = 0;
    // Points into libtiff's own memory, so it is valid only while the TIFF handle is open.
    uint16_t* extraTypes = nullptr;
    uint16_t compression = COMPRESSION_NONE;
};

// Every strip or tile the directory declares lies within the file: a
// header that promises more data than the file holds is refused before
// anything of the image's size is taken or read.
ImageStatus CheckDataInFile(TIFF* tif, std::span<const uint8_t> file)
{
    // Tiles and strips share the same offset and size calls, so one loop serves both kinds.
    const uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t k = 0; k < count; ++k) {
        int failed = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, k, &failed);
        // The size is asked for only when the offset was readable, so one flag covers both calls.
        const uint64_t bytes = failed ? 0 : TIFFGetStrileByteCountWithErr(tif, k, &failed);
        if (failed)
            return Damaged("the place of its image data cannot be read");
        // Subtracting instead of adding keeps huge values from wrapping. In a 1000-byte file,
        // offset 900 with 200 bytes fails because only 100 remain.
        if (offset > file.size() || bytes > file.size() - offset) {
            // The sum is only for the message and is held at the largest value when it would
            // overflow.
            const uint64_t end = bytes > UINT64_MAX - offset ? UINT64_MAX : offset + bytes;
            return {ImageStatus::kDamaged, "the TIFF file is damaged: its image data runs to byte " +
                                               std::to_string(end) + ", past the end of the file (" +
                                               std::to_string(file.size()) +
                                               " bytes): the file was cut short or forged; use a complete copy of it"};
        }
    }
    return ImageStatus::Ok();
}

ImageStatus CheckLayout(TIFF* tif, Geometry& g, ImageLayout& layout)
{
    // Width and height have no default, so a file without them is damaged; the fields read below
    // fall back to libtiff's defaults.
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &g.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &g.height))
        return Damaged("the image size is missing");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &g.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &g.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &g.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &g.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &g.extraCount, &g.extraTypes);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &g.compression);
    // Without a photometric tag the sample count decides: three or more samples are taken as RGB,
    // fewer as grey.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &g.photometric))
        g.photometric = g.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (g.width < 1 || g.height < 1 || g.width > INT32_MAX || g.height > INT32_MAX)
        return Damaged("the image size " + std::to_string(g.width) + " x " + std::to_string(g.height) +
                       " is out of range");
    // A missing bit depth defaults to 1 in libtiff and so ends here as unsupported.
    if (g.bits != 8 && g.bits != 16)
        return Unsupported("only 8 and 16 bits a sample can be edited, not " + std::to_string(g.bits));
    if (g.format != SAMPLEFORMAT_UINT)
        return Unsupported("only unsigned integer samples can be edited");
    // This has to happen before any row, strip or tile size is asked for, since libtiff's sizes
    // then describe RGB samples. YCbCr with another compression is refused by the switch below.
    if (g.photometric == PHOTOMETRIC_YCBCR && g.compression == COMPRESSION_JPEG) {
        // libtiff turns JPEG-coded YCbCr into RGB.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        g.photometric = PHOTOMETRIC_RGB;
    }
    int32_t colour = 0;
    switch (g.photometric) {
    case PHOTOMETRIC_MINISBLACK:
        colour = 1;
        break;
    case PHOTOMETRIC_RGB:
        colour = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        colour = 4;
        break;
    default:
        return Unsupported("only grey, RGB and CMYK images can be edited (photometric interpretation " +
                           std::to_string(g.photometric) + ")");
    }
    // For RGB, 2 samples are damaged, 3 are plain colour, 4 add one alpha plane and 5 are
    // unsupported.
    if (g.samples < colour)
        return Damaged("fewer samples a pixel than the colour model needs");
    if (g.samples > colour + 1)
        return Unsupported("images with more than one extra sample a pixel cannot be edited");
    // The range check above keeps both sides within INT32_MAX, so the casts lose nothing.
    layout.width = static_cast<int32_t>(g.width);
    layout.height = static_cast<int32_t>(g.height);
    layout.colorPlanes = colour;
    layout.alphaPlanes = g.samples - colour;
    layout.sampleBytes = g.bits / 8;
    if (!layout.IsValid())
        return {ImageStatus::kTooLarge, "the image is too large to hold"};
    return ImageStatus::Ok();
}

void ReadProperties(TIFF* tif, const Geometry& g, ImageProperties& properties)
{
    properties.format = ImageFormat::kTiff;
    uint32_t iccLength = 0;
    void* icc = nullptr;
    // Copied, because the profile's memory belongs to libtiff and goes away with the handle.
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0)
        properties.iccProfile.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccLength);
    float xRes = 0;
    float yRes = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // The resolution is taken only when both directions are present, positive and finite;
    // otherwise the resolution properties stay as they were.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRes) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRes) && xRes > 0 &&
        yRes > 0 && std::isfinite(xRes) && std::isfinite(yRes)) {
        properties.hResolution = xRes;
        properties.vResolution = yRes;
        // 1 stands for inches, 2 for centimetres and 0 for values without a physical unit. Write
        // skips the resolution tags for 0.
        properties.resolutionUnit = unit == RESUNIT_CENTIMETER ? 2 : unit == RESUNIT_INCH ? 1 : 0;
    }
    properties.tiffCompression = g.compression;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &properties.tiffPredictor);
    // Keeps the kind of the single extra sample, such as associated or unassociated alpha, so that
    // Write can declare it the same way.
    if (g.extraCount > 0 && g.extraTypes)
        properties.tiffExtraSample = g.extraTypes[0];
    ReadKeptTags(tif, properties);
}

// Moves one plane's samples into its place in an interleaved row.
void Interleave(const uint8_t* plane, uint8_t* row, int64_t width, int32_t planes, int32_t sample, int32_t bytes)
{
    // Offsets are in bytes: with three planes of 16 bits, column 2 of sample 1 goes to (2 * 3 + 1)
    // * 2 = 14. No byte swap is needed, as libtiff hands out samples in the machine's order.
    for (int64_t x = 0; x < width; ++x)
        std::memcpy(row + (x * planes + sample) * bytes, plane + x * bytes, bytes);
}

ImageStatus ReadStrips(TIFF* tif, const Geometry& g, const ImageLayout& layout, ImageRowTarget& target)
{
    // A file marked as separate planes but holding a single plane is laid out like an interleaved
    // one and takes the simpler path.
    const bool planar = g.planar == PLANARCONFIG_SEPARATE && layout.Planes() > 1;
    std::vector<uint8_t> plane(planar ? static_cast<size_t>(int64_t{layout.width} * layout.sampleBytes) : 0);
    // TIFFReadScanline writes a whole scanline into the target's row, so a scanline larger than
    // RowBytes would run past its end.
    if (!planar && TIFFScanlineSize64(tif) != static_cast<uint64_t>(layout.RowBytes()))
        return Damaged("the row size does not match the image");
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = target.Row(y);
        if (!row)
            return ImageStatus::Cancelled();
        if (!planar) {
            if (TIFFReadScanline(tif, row, static_cast<uint32_t>(y), 0) < 0)
                return Damaged("row " + std::to_string(y) + " cannot be read");
        } else {
            // Each plane's row is read into the spare buffer and spread into the target row, which
            // is complete only after the last plane.
            for (int32_t s = 0; s < layout.Planes(); ++s) {
                if (TIFFReadScanline(tif, plane.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(s)) < 0)
                    return Damaged("row " + std::to_string(y) + " cannot be read");
                Interleave(plane.data(), row, layout.width, layout.Planes(), s, layout.sampleBytes);
            }
        }
        target.RowDone(y);
    }
    return ImageStatus::Ok();
}

// Image rows a band of strips covers: a few megabytes, enough strips for
// every worker, and a look at the cancel flag between bands.
constexpr int64_t kBandRows = 512;

// A libtiff handle on the file's bytes, with its own position.
struct StripReader {
    // The TIFF handle keeps a pointer to this member, so a StripReader must not move in memory
    // once it is opened. It is declared before tif so that the handle is closed first.
    MemoryStream stream;
    TiffPtr tif;
    std::vector<uint8_t> strip; // a strip whose rows are not one block in the target
};

std::unique_ptr<StripReader> OpenStripReader(std::span<const uint8_t> file)
{
    // Allocated on the heap so that the stream's address stays the same while the pointer to the
    // reader passes between workers.
    auto reader = std::make_unique<StripReader>();
    reader->stream = MemoryStream{file, 0};
    // The "m" in the mode turns off libtiff's use of a mapped file, so its reads go through
    // ReadProc and this stream's own position.
    reader->tif.reset(TIFFClientOpen("image", "rm", &reader->stream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                     MapProc, UnmapProc));
    return reader->tif ? std::move(reader) : nullptr;
}

// Whether the strips of this file decode independently into whole rows of
// the image: interleaved samples and a codec that keeps no state from one
// strip to the next.
bool StripsDecodeApart(TIFF* tif, const Geometry& g, const ImageLayout& layout, uint32_t& rowsPerStrip)
{
    // The listed codecs start afresh with each strip. Others, such as JPEG with tables shared
    // through the directory, go to ReadStrips.
    switch (g.compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
        break;
    default:
        return false;
    }
    if (g.planar == PLANARCONFIG_SEPARATE && layout.Planes() > 1)
        return false;
    rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // libtiff's default for a missing tag is the largest 32-bit number, meaning a single strip;
    // limiting it to the height makes the strip count below come out as 1.
    rowsPerStrip = std::min(rowsPerStrip, g.height);
    // Rounded up: 1000 rows in strips of 64 make 16 strips, the last with 40 rows. The divisor is
    // kept above zero because the zero case is refused only afterwards.
    const uint64_t strips = (uint64_t{g.height} + rowsPerStrip - 1) / std::max<uint32_t>(rowsPerStrip, 1);
    // A single strip gains nothing from workers. The size tests make sure that libtiff's rows and
    // strips are exactly the layout's, since ReadStrip decodes straight into the target's memory.
    return rowsPerStrip > 0 && strips > 1 && TIFFNumberOfStrips(tif) == strips &&
           TIFFScanlineSize64(tif) == static_cast<uint64_t>(layout.RowBytes()) &&
           TIFFStripSize64(tif) == static_cast<uint64_t>(layout.RowBytes()) * rowsPerStrip;
}

// Decodes one strip into its rows of the target.
bool ReadStrip(StripReader& reader, uint32_t strip, int32_t top, int32_t rows, const ImageLayout& layout,
               ImageRowBands& bands)
{
    const auto rowBytes = static_cast<size_t>(layout.RowBytes());
    bool block = true;
    // Checks that the target's rows follow each other without gaps in top-down order. If so, the
    // strip is decoded in place; if not, it goes through the reader's buffer and is copied row by
    // row.
    for (int32_t r = 1; r < rows && block; ++r)
        block = bands.BandRow(top + r) == bands.BandRow(top) + rowBytes * static_cast<size_t>(r);
    const tmsize_t bytes = static_cast<tmsize_t>(rowBytes * static_cast<size_t>(rows));
    uint8_t* into = bands.BandRow(top);
    if (!block) {
        reader.strip.resize(static_cast<size_t>(bytes));
        into = reader.strip.data();
    }
    // Anything but the full byte count is a failure, so a strip that decodes short is not passed
    // on with stale rows. For the last strip, rows and therefore bytes are already reduced.
    if (TIFFReadEncodedStrip(reader.tif.get(), strip, into, bytes) != bytes)
        return false;
    if (!block)
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(bands.BandRow(top + r), into + rowBytes * static_cast<size_t>(r), rowBytes);
    // Reported only once all rows are in place.
    bands.BandRowsDone(top, top + rows);
    return true;
}

// The strips band by band on the strip pool, each worker through a handle
// of its own: every strip decodes to the same bytes on whichever thread.
// A strip that cannot be read fails the read as the row-by-row reader
// fails it, at the strip's first row (the first such strip of its band).
ImageStatus ReadStripBands(std::span<const uint8_t> file, uint32_t rowsPerStrip, const ImageLayout& layout,
                           ImageRowBands& bands)
{
    // Guards idle and the three failure variables, which the workers share. Decoding runs outside
    // the lock.
    std::mutex lock;
    std::vector<std::unique_ptr<StripReader>> idle;
    // The lowest strip that failed; UINT32_MAX means none.
    uint32_t failed = UINT32_MAX;
    std::string failure;
    int failureErrno = 0;
    const auto strips = static_cast<uint32_t>((int64_t{layout.height} + rowsPerStrip - 1) / rowsPerStrip);
    // At 64 rows a strip a band is 8 strips; strips taller than 512 rows give 0, which is raised
    // to one strip a band.
    const auto bandStrips = static_cast<uint32_t>(std::max<int64_t>(kBandRows / rowsPerStrip, 1));
    for (uint32_t first = 0; first < strips; first += bandStrips) {
        const uint32_t end = std::min(strips, first + bandStrips);
        const auto top = static_cast<int32_t>(first * rowsPerStrip);
        // The target is told the band's rows before any worker asks for them, and false means the
        // user cancelled.
        if (!bands.NextBand(top, static_cast<int32_t>(std::min<int64_t>(int64_t{end} * rowsPerStrip, layout.height))))
            return ImageStatus::Cancelled();
        const bool ran = ZarvelParallel::ForRows(static_cast<int>(end - first), 1, [&](int from, int to) {
            std::unique_ptr<StripReader> reader;
            {
                std::lock_guard<std::mutex> guard(lock);
                // A worker borrows a handle nobody is using and opens a new one only when none is
                // idle, so handles are reused from band to band and never shared by two workers at
                // once.
                if (!idle.empty()) {
                    reader = std::move(idle.back());
                    idle.pop_back();
                }
            }
            // A pool thread may still carry the message of earlier work, which must not be
            // mistaken for the cause of a failure here.
            tLastError.clear();
            tLastErrno = 0;
            if (!reader)
                reader = OpenStripReader(file);
            for (int i = from; i < to; ++i) {
                const uint32_t strip = first + static_cast<uint32_t>(i);
                const auto y = static_cast<int32_t>(strip * rowsPerStrip);
                // The last strip covers only the rows left in the image.
                const int32_t rows = std::min<int32_t>(static_cast<int32_t>(rowsPerStrip), layout.height - y);
                if (!reader || !ReadStrip(*reader, strip, y, rows, layout, bands)) {
                    std::lock_guard<std::mutex> guard(lock);
                    // The lowest strip wins whatever order the workers finish in, so the same file
                    // gives the same message each time.
                    if (strip < failed) {
                        failed = strip;
                        failure = tLastError;
                        failureErrno = reader ? tLastErrno : errno;
                    }
                    // Later strips in this range have higher numbers and could not replace the
                    // failure just recorded.
                    break;
                }
            }
            // The handle goes back even after a failure; it is closed when idle is destroyed.
            if (reader) {
                std::lock_guard<std::mutex> guard(lock);
                idle.push_back(std::move(reader));
            }
        });
        (void)ran; // no cancel flag: every strip ran
        // Looked at after the whole band has finished. The failing worker's message is copied into
        // this thread's state because Damaged reads only that.
        if (failed != UINT32_MAX) {
            tLastError = failure;
            tLastErrno = failureErrno;
            return Damaged("row " + std::to_string(failed * rowsPerStrip) + " cannot be read");
        }
    }
    (void)bands.NextBand(layout.height, layout.height);
    return ImageStatus::Ok();
}

// The tiles of a tiled file, checked against the image.
struct Tiles {
    // Both sides start at zero, which CheckTiles refuses, so a missing tile tag is caught without
    // a separate test.
    uint32_t width = 0;
    uint32_t length = 0;
    int64_t rowBytes = 0;  // of one tile row
    uint32_t bandRows = 0; // image rows a band of tiles covers

    int64_t Bytes() const { return rowBytes * length; }
    // The tile and the band the reader holds.
    int64_t ReaderBytes(const ImageLayout& layout) const { return Bytes() + layout.RowBytes() * bandRows; }
};

ImageStatus CheckTiles(TIFF* tif, const Geometry& g, const ImageLayout& layout, Tiles& t)
{
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &t.length);
    // The limit of 65536 a side also keeps the byte products below well within 64 bits.
    if (t.width == 0 || t.length == 0 || t.length > 65536 || t.width > 65536)
        return Damaged("the tile size is out of range");
    const bool planar = g.planar == PLANARCONFIG_SEPARATE && layout.Planes() > 1;
    // With separate planes a tile holds one sample a pixel, otherwise all of them. An interleaved
    // 256 x 256 RGB tile at 8 bits has rows of 768 bytes and 196608 bytes in all.
    t.rowBytes = int64_t{t.width} * (planar ? 1 : layout.Planes()) * layout.sampleBytes;
    // The tile buffer is allocated from this computed size while libtiff fills its own idea of a
    // tile, so the two must agree.
    if (TIFFTileSize64(tif) != static_cast<uint64_t>(t.Bytes()))
        return Damaged("the tile size does not match the image");
    // Tiles may overhang the image, not dwarf it.
    if (t.Bytes() > std::max<int64_t>(kMaxTileBytes, layout.RowBytes() * layout.height))
        return Damaged("a tile of " + std::to_string(t.width) + " x " + std::to_string(t.length) +
                       " pixels is larger than the image");
    // A tile taller than the image needs only a band as tall as the image.
    t.bandRows = std::min(t.length, g.height);
    return ImageStatus::Ok();
}

ImageStatus ReadTiles(TIFF* tif, const Geometry& g, const Tiles& tiles, const ImageLayout& layout,
                      ImageRowTarget& target)
{
    const uint32_t tileWidth = tiles.width;
    const uint32_t tileLength = tiles.length;
    const bool planar = g.planar == PLANARCONFIG_SEPARATE && layout.Planes() > 1;
    const int64_t tileRowBytes = tiles.rowBytes;
    // Holds a full tile even at the right and bottom edges, because libtiff decodes whole tiles
    // there too.
    std::vector<uint8_t> tile(static_cast<size_t>(tiles.Bytes()));
    // One band of tile rows, interleaved, as wide as the image and no
    // taller than it.
    const int64_t rowBytes = layout.RowBytes();
    std::vector<uint8_t> band(static_cast<size_t>(rowBytes * tiles.bandRows));
    const int64_t pixelBytes = int64_t{layout.Planes()} * layout.sampleBytes;
    for (uint32_t top = 0; top < g.height; top += tileLength) {
        const uint32_t rows = std::min(tileLength, g.height - top);
        for (uint32_t left = 0; left < g.width; left += tileWidth) {
            // At the right edge only the part inside the image is copied: with 1000 columns and
            // 256-wide tiles, the tile at 768 supplies 232.
            const uint32_t columns = std::min(tileWidth, g.width - left);
            // Separate planes need one tile read for each plane at the same place; interleaved
            // files need a single pass.
            for (int32_t s = 0; s < (planar ? layout.Planes() : 1); ++s) {
                if (TIFFReadTile(tif, tile.data(), left, top, 0, static_cast<uint16_t>(s)) < 0)
                    return Damaged("the tile at " + std::to_string(left) + ", " + std::to_string(top) +
                                   " cannot be read");
                for (uint32_t r = 0; r < rows; ++r) {
                    const uint8_t* from = tile.data() + tileRowBytes * r;
                    uint8_t* to = band.data() + rowBytes * r + left * pixelBytes;
                    if (planar)
                        Interleave(from, to, columns, layout.Planes(), s, layout.sampleBytes);
                    else
                        std::memcpy(to, from, static_cast<size_t>(columns * pixelBytes));
                }
            }
        }
        // The band goes to the target only when all its tiles are in, so the target still gets its
        // rows complete and from top to bottom.
        for (uint32_t r = 0; r < rows; ++r) {
            const int32_t y = static_cast<int32_t>(top + r);
            uint8_t* row = target.Row(y);
            if (!row)
                return ImageStatus::Cancelled();
            std::memcpy(row, band.data() + rowBytes * r, static_cast<size_t>(rowBytes));
            target.RowDone(y);
        }
    }
    return ImageStatus::Ok();
}

// Compressions that are not written back, JPEG among them, are replaced by LZW, which is lossless.
// The older Deflate code becomes the Adobe one.
uint16_t WrittenCompression(uint16_t source)
{
    switch (source) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_PACKBITS:
        return source;
    case COMPRESSION_DEFLATE:
        return COMPRESSION_ADOBE_DEFLATE;
    default:
        return COMPRESSION_LZW;
    }
}

} // namespace

bool IsTiff(std::span<const uint8_t> file)
{
    // The two letters give the byte order, and the number after them, in that order, is 42 for
    // classic TIFF or 43 for the big-file kind.
    return file.size() >= 4 &&
           ((file[0] == 'I' && file[1] == 'I' && (file[2] == 42 || file[2] == 43) && file[3] == 0) ||
            (file[0] == 'M' && file[1] == 'M' && file[2] == 0 && (file[3] == 42 || file[3] == 43)));
}

ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties)
{
    InstallHandlers();
    tLastError.clear();
    tLastErrno = 0;
    // Declared before the handle that points to it, so it outlives the handle when the function
    // returns.
    MemoryStream stream{file, 0};
    TiffPtr tif(
        TIFFClientOpen("image", "rm", &stream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
    if (!tif)
        return Damaged("its first directory cannot be read");
    Geometry g;
    ImageLayout layout;
    // The order of the checks matters: CheckLayout may switch JPEG data to RGB, which changes the
    // tile size CheckTiles compares, and all checks come before Begin.
    if (ImageStatus status = CheckLayout(tif.get(), g, layout); !status.ok())
        return status;
    if (ImageStatus status = CheckDataInFile(tif.get(), file); !status.ok())
        return status;
    const bool tiled = TIFFIsTiled(tif.get());
    Tiles tiles;
    if (tiled) {
        if (ImageStatus status = CheckTiles(tif.get(), g, layout, tiles); !status.ok())
            return status;
    }
    ReadProperties(tif.get(), g, properties);
    // The last argument tells the target how many bytes this reader will hold besides the image:
    // for tiles one tile and one band.
    if (ImageStatus status = target.Begin(layout, properties, tiled ? tiles.ReaderBytes(layout) : 0); !status.ok())
        return status;
    if (tiled)
        return ReadTiles(tif.get(), g, tiles, layout, target);
    uint32_t rowsPerStrip = 0;
    // Parallel decoding needs a target that offers bands as well as a suitable file; otherwise the
    // rows are read one by one on this thread.
    if (ImageRowBands* bands = target.Bands(); bands && StripsDecodeApart(tif.get(), g, layout, rowsPerStrip))
        return ReadStripBands(file, rowsPerStrip, layout, *bands);
    return ReadStrips(tif.get(), g, layout, target);
}

ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties)
{
    InstallHandlers();
    tLastError.clear();
    tLastErrno = 0;
    const ImageLayout& layout = source.Layout();
    // TIFFClose closes the descriptor it was given, so libtiff gets a duplicate and the caller's
    // fd stays open.
    const int copy = dup(fd);
    if (copy < 0)
        return {ImageStatus::kNotWritten, "the file cannot be written"};
    const bool big = WritesBigFile(layout);
    // The file takes the byte order of the EXIF data written into it.
    const char* mode = big                                         ? "w8"
                       : properties.exif.empty()                   ? "w"
                       : TiffExif::IsLittleEndian(properties.exif) ? "wl"
                                                                   : "wb";
    TiffPtr tif(TIFFFdOpen(copy, "output", mode));
    if (!tif) {
        // A failed TIFFFdOpen has not taken over the duplicate, so it is closed here.
        close(copy);
        return WriteFailure(fd, "the file cannot be written");
    }
    // The tags that shape the data must be set before the first scanline, as libtiff refuses to
    // change them once writing has begun.
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(layout.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(layout.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(layout.sampleBytes * 8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(layout.Planes()));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 layout.colorPlanes == 1   ? PHOTOMETRIC_MINISBLACK
                 : layout.colorPlanes == 4 ? PHOTOMETRIC_SEPARATED
                                           : PHOTOMETRIC_RGB);
    if (layout.alphaPlanes > 0) {
        // TIFFSetField takes this array by pointer, so the value needs a variable of its own.
        const uint16_t extra = properties.tiffExtraSample;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const uint16_t compression = WrittenCompression(properties.tiffCompression);
    // Must come before the predictor: that tag belongs to the codec and is known to libtiff only
    // after the compression is chosen.
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // Only LZW and Deflate use a predictor, so a source's setting is dropped when the data is
    // written another way.
    const bool predicted = (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) &&
                           properties.tiffPredictor == PREDICTOR_HORIZONTAL;
    if (predicted)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Strips of about kStripBytes, so that the strip tables stay short.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                 TIFFDefaultStripSize(
                     t, static_cast<uint32_t>(std::clamp<int64_t>(kStripBytes / layout.RowBytes(), 1, layout.height))));
    if (!properties.iccProfile.empty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(properties.iccProfile.size()),
                     properties.iccProfile.data());
    if (properties.resolutionUnit == 1 || properties.resolutionUnit == 2) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, properties.resolutionUnit == 2 ? RESUNIT_CENTIMETER : RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, properties.hResolution);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, properties.vResolution);
    }
    WriteKeptTags(t, properties);

    // The predictor and a byte swap to the file's order change the row
    // libtiff is given in place, so then it gets a copy; otherwise it only
    // reads the row.
    const bool changedInPlace = predicted || TIFFIsByteSwapped(t);
    std::vector<uint8_t> row(changedInPlace ? static_cast<size_t>(layout.RowBytes()) : 0);
    // Rows go out strictly from top to bottom, as compressed strips cannot be written out of order
    // by scanline.
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* from = source.RowAt(y);
        if (!from)
            return ImageStatus::Cancelled();
        if (changedInPlace)
            from = static_cast<const uint8_t*>(std::memcpy(row.data(), from, row.size()));
        if (TIFFWriteScanline(t, const_cast<uint8_t*>(from), static_cast<uint32_t>(y), 0) < 0)
            return WriteFailure(fd, "row " + std::to_string(y) + " cannot be written");
    }
    // Writes out the last buffered strip and then the directory, so a full disk may show up only
    // here.
    if (!TIFFWriteDirectory(t))
        return WriteFailure(fd, "the directory cannot be written");
    return ImageStatus::Ok();
}

// Judged by the uncompressed size, since the coded size is not known beforehand. The limit is
// 4227858432 bytes, 64 MiB under 4 GiB, which leaves room for tags and strip tables. An RGB image
// of 40000 x 40000 at 8 bits takes 4.8 billion bytes and becomes a big file; 30000 x 40000 takes
// 3.6 billion and stays classic.
bool WritesBigFile(const ImageLayout& layout)
{
    // Beyond 4 GB the big-file kind is written.
    return static_cast<uint64_t>(layout.RowBytes()) * layout.height > (uint64_t{1} << 32) - (1 << 26);
}

} // namespace TiffCodec
