/*
 * Reads and writes JPEG files through libjpeg, passing one row at a time to a target or from a
 * source. Reading gathers the markers, profile, resolution and an estimated quality into the
 * properties first, because the target is given them before any row. Writing follows the order
 * libjpeg demands: settings, start, markers and profile, rows, finish. A libjpeg failure jumps
 * back into the helper that made the call, which returns a failure value that Read and Write turn
 * into a status.
 */
#include "JpegCodec.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace JpegCodec {
namespace {

constexpr int kICCMarker = JPEG_APP0 + 2;
constexpr uint8_t kICCSignature[] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint8_t kJfifSignature[] = {'J', 'F', 'I', 'F', 0};
// A marker's two-byte length counts itself, which leaves 65535 - 2 bytes for the data.
constexpr size_t kMaxMarkerBytes = 65533;

// libjpeg's failures jump back to the function that set the jump; the
// message is kept for the user.
struct ErrorManager {
    // Must stay the first member: libjpeg knows only the address of base, and the handlers cast it
    // back to the whole ErrorManager.
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int code;  // libjpeg's code of the kept message
};

void OnError(j_common_ptr info)
{
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    // A warning before the failure (the data ends early) is its cause.
    if (error->base.num_warnings == 0) {
        (*info->err->format_message)(info, error->message);
        error->code = info->err->msg_code;
    }
    // libjpeg requires error_exit not to return. The function that set the jump must still be
    // running, so a jump left by an earlier helper cannot serve a later call.
    std::longjmp(error->jump, 1);
}

// A warning while decoding means damaged data (the data ends early, a
// marker or code is wrong): libjpeg would go on with grey, so the first
// one is kept and the read refused.
void OnMessage(j_common_ptr info, int level)
{
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    // Negative levels are warnings; other levels are trace messages and are dropped. The count
    // rises with each warning, but only the first finds it at 0 and keeps its message.
    if (level < 0 && error->base.num_warnings++ == 0) {
        (*info->err->format_message)(info, error->message);
        error->code = info->err->msg_code;
    }
}

bool Warned(const ErrorManager& error)
{
    return error.base.num_warnings > 0;
}

bool StartsWith(const std::vector<uint8_t>& bytes, std::span<const uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// Every function below that calls libjpeg sets its own jump and holds no
// object with a destructor, so a failure jumps over nothing that must run.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    // Set once libjpeg has set up info, so the destructor does not destroy a structure that was
    // never created.
    bool created = false;

    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

bool ReadHeader(Decoder& d, std::span<const uint8_t> file)
{
    // jpeg_std_error fills in every handler, so the two replacements must follow it, and all must
    // be in place before jpeg_create_decompress, which can itself fail.
    d.info.err = jpeg_std_error(&d.error.base);
    d.error.base.error_exit = OnError;
    d.error.base.emit_message = OnMessage;
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    // libjpeg reads these bytes in place without copying them, so the file's memory must stay
    // valid until decoding ends.
    jpeg_mem_src(&d.info, file.data(), static_cast<unsigned long>(file.size()));
    // Markers must be asked for before the header is read, or libjpeg skips their contents. The
    // limit of 0xFFFF keeps each one whole.
    jpeg_save_markers(&d.info, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(&d.info, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);
    return true;
}

bool StartDecoding(Decoder& d, bool grey)
{
    if (setjmp(d.error.jump))
        return false;
    // jpeg_read_header sets defaults for these fields, so they are chosen after it and before
    // decoding starts.
    d.info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    d.info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&d.info);
    return true;
}

// 0 done, 1 cancelled, -1 failed.
int DecodeRows(Decoder& d, ImageRowTarget& target)
{
    if (setjmp(d.error.jump))
        return -1;
    while (d.info.output_scanline < d.info.output_height) {
        const auto y = static_cast<int32_t>(d.info.output_scanline);
        JSAMPROW row = target.Row(y);
        if (!row)
            return 1;
        jpeg_read_scanlines(&d.info, &row, 1);
        // Checked before RowDone(), so that a row made up from damaged data is not reported as
        // finished.
        if (Warned(d.error))
            return -1;
        target.RowDone(y);
    }
    // Finishing reads on to the end of the image and may raise a warning of its own, so the count
    // is checked once more.
    jpeg_finish_decompress(&d.info);
    return Warned(d.error) ? -1 : 0;
}

bool ReadICC(Decoder& d, std::vector<uint8_t>& profile)
{
    if (setjmp(d.error.jump))
        return false;
    JOCTET* data = nullptr;
    unsigned int length = 0;
    // Joins the profile's pieces from the saved APP2 markers into a malloc'ed block that the
    // caller must free. A file without a profile leaves the vector as it was and still counts as
    // success.
    if (jpeg_read_icc_profile(&d.info, &data, &length) && data) {
        profile.assign(data, data + length);
        std::free(data);
    }
    return true;
}

ImageStatus Damaged(const Decoder& d)
{
    // The code is that of the first warning, or of the failure if none came before, so a file cut
    // short gets its own message even when a later error stopped the read.
    if (d.error.code == JWRN_JPEG_EOF)
        return EndsEarly();
    return {ImageStatus::kDamaged, std::string("the JPEG file is damaged: ") + d.error.message};
}

struct Encoder {
    jpeg_compress_struct info{};
    ErrorManager error{};
    bool created = false;
    std::FILE* file = nullptr;

    // The compressor goes first, as it still refers to the stream. Closing the stream also closes
    // the descriptor it was opened on.
    ~Encoder()
    {
        if (created)
            jpeg_destroy_compress(&info);
        if (file)
            std::fclose(file);
    }
};

bool StartEncoding(Encoder& e, const ImageLayout& layout, const ImageProperties& properties, bool writeJfif)
{
    e.info.err = jpeg_std_error(&e.error.base);
    e.error.base.error_exit = OnError;
    e.error.base.emit_message = OnMessage;
    if (setjmp(e.error.jump))
        return false;
    jpeg_create_compress(&e.info);
    e.created = true;
    jpeg_stdio_dest(&e.info, e.file);
    e.info.image_width = static_cast<JDIMENSION>(layout.width);
    e.info.image_height = static_cast<JDIMENSION>(layout.height);
    e.info.input_components = layout.colorPlanes;
    e.info.in_color_space = layout.colorPlanes == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space and overwrite the other settings, so quality, sampling
    // and density must be set after this call.
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, properties.jpegQuality, TRUE);
    e.info.dct_method = JDCT_ISLOW;
    if (layout.colorPlanes == 3) {
        // The horizontal factor is in the high four bits and the vertical one in the low four:
        // 0x21 gives 2 and 1. Factors outside JPEG's range of 1 to 4 leave libjpeg's default
        // sampling.
        const int h = properties.jpegLumaSampling >> 4;
        const int v = properties.jpegLumaSampling & 15;
        if (h >= 1 && h <= 4 && v >= 1 && v <= 4) {
            e.info.comp_info[0].h_samp_factor = h;
            e.info.comp_info[0].v_samp_factor = v;
        }
    }
    // Off when the source's own JFIF marker will be written again, or the file would hold two.
    e.info.write_JFIF_header = writeJfif ? TRUE : FALSE;
    if (properties.resolutionUnit == 1 || properties.resolutionUnit == 2) {
        e.info.density_unit = static_cast<UINT8>(properties.resolutionUnit);
        // Adding 0.5 rounds to the nearest whole number (299.7 becomes 300), and the cap keeps the
        // value within JFIF's 16-bit field.
        e.info.X_density = static_cast<UINT16>(std::min(properties.hResolution + 0.5, 65535.0));
        e.info.Y_density = static_cast<UINT16>(std::min(properties.vResolution + 0.5, 65535.0));
    }
    // Writes the start of the file; extra markers are accepted only after this and before the
    // first row.
    jpeg_start_compress(&e.info, TRUE);
    return true;
}

bool WriteMarker(Encoder& e, int code, const uint8_t* bytes, unsigned int length)
{
    if (setjmp(e.error.jump))
        return false;
    jpeg_write_marker(&e.info, code, bytes, length);
    return true;
}

bool WriteICC(Encoder& e, const std::vector<uint8_t>& profile)
{
    if (setjmp(e.error.jump))
        return false;
    // Splits the profile over as many APP2 markers as its size needs.
    jpeg_write_icc_profile(&e.info, profile.data(), static_cast<unsigned int>(profile.size()));
    return true;
}

int EncodeRows(Encoder& e, ImageRowSource& source)
{
    if (setjmp(e.error.jump))
        return -1;
    while (e.info.next_scanline < e.info.image_height) {
        // libjpeg's interface takes rows as non-const but only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(source.RowAt(static_cast<int32_t>(e.info.next_scanline)));
        if (!row)
            return 1;
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    jpeg_finish_compress(&e.info);
    return 0;
}

// A JFIF marker with its density set from the properties.
std::vector<uint8_t> JfifWithDensity(std::vector<uint8_t> bytes, const ImageProperties& properties)
{
    // The unit is at byte 7, after the five-byte signature and two-byte version, and the densities
    // follow with the high byte first: 300 is stored as 0x01, 0x2C. A shorter marker is returned
    // unchanged.
    if (bytes.size() >= 12 && (properties.resolutionUnit == 1 || properties.resolutionUnit == 2)) {
        bytes[7] = static_cast<uint8_t>(properties.resolutionUnit);
        const auto x = static_cast<uint16_t>(std::min(properties.hResolution + 0.5, 65535.0));
        const auto y = static_cast<uint16_t>(std::min(properties.vResolution + 0.5, 65535.0));
        bytes[8] = static_cast<uint8_t>(x >> 8);
        bytes[9] = static_cast<uint8_t>(x);
        bytes[10] = static_cast<uint8_t>(y >> 8);
        bytes[11] = static_cast<uint8_t>(y);
    }
    return bytes;
}

constexpr uint16_t kStandardLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64, 78,  87,  103, 121, 120, 101, 72, 92, 95,  98, 112, 100, 103, 99};

}  // namespace

// Scales the base table to each quality from 1 to 100 by libjpeg's formula and returns the quality
// whose table differs least from the given one, by the sum of absolute differences. A table of
// fewer than 64 entries gives 92.
int32_t EstimateQuality(std::span<const uint16_t> table)
{
    if (table.size() < 64)
        return 92;
    int32_t best = 92;
    long bestDistance = -1;
    for (int32_t q = 1; q <= 100; ++q) {
        // Quality 25 gives a scale of 200, turning an entry of 16 into 32; quality 75 gives 50,
        // turning it into 8.
        const long scale = q < 50 ? 5000 / q : 200 - 2 * q;
        long distance = 0;
        for (int i = 0; i < 64; ++i) {
            long t = (kStandardLuminance[i] * scale + 50) / 100;
            t = t < 1 ? 1 : t > 255 ? 255 : t;
            distance += std::labs(t - long{table[i]});
        }
        // The strict comparison keeps the lower quality when two are equally close.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = q;
        }
    }
    return best;
}

bool IsJpeg(std::span<const uint8_t> file)
{
    return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

bool IsJpegCutShort(std::span<const uint8_t> file)
{
    constexpr uint8_t kStart[] = {0xFF, 0xD8, 0xFF};
    // True for a file of just one or two bytes that match the start, which IsJpeg() refuses as too
    // short.
    return !file.empty() && file.size() < sizeof kStart && std::memcmp(file.data(), kStart, file.size()) == 0;
}

ImageStatus EndsEarly()
{
    return {ImageStatus::kDamaged, "a damaged JPEG (its data ends early)"};
}

ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties)
{
    Decoder d;
    // Warnings do not make ReadHeader() fail, so they are checked separately.
    if (!ReadHeader(d, file) || Warned(d.error))
        return Damaged(d);
    const J_COLOR_SPACE space = d.info.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK)
        return {ImageStatus::kUnsupported, "CMYK JPEG files cannot be edited; convert the file to RGB first"};
    const bool grey = d.info.num_components == 1;

    properties.format = ImageFormat::kJpeg;
    for (jpeg_saved_marker_ptr m = d.info.marker_list; m; m = m->next) {
        // Copied, because libjpeg owns the marker list and frees it with the decoder.
        ImageProperties::JpegMarker kept{static_cast<uint8_t>(m->marker),
                                         std::vector<uint8_t>(m->data, m->data + m->data_length)};
        // Only the first EXIF marker fills properties.exif, without its signature, which Write()
        // puts back.
        if (m->marker == JPEG_APP0 + 1 && StartsWith(kept.bytes, kExifSignature) && properties.exif.empty())
            properties.exif.assign(kept.bytes.begin() + sizeof kExifSignature, kept.bytes.end());
        properties.jpegMarkers.push_back(std::move(kept));
    }
    if (!ReadICC(d, properties.iccProfile))
        return Damaged(d);
    // Without a known unit and two nonzero densities, the resolution already in the properties
    // stands.
    if (d.info.saw_JFIF_marker && (d.info.density_unit == 1 || d.info.density_unit == 2) && d.info.X_density > 0 &&
        d.info.Y_density > 0) {
        properties.resolutionUnit = d.info.density_unit;
        properties.hResolution = d.info.X_density;
        properties.vResolution = d.info.Y_density;
    }
    if (const JQUANT_TBL* table = d.info.quant_tbl_ptrs[0]) {
        uint16_t natural[64];
        for (int i = 0; i < 64; ++i)
            natural[i] = table->quantval[i];
        properties.jpegQuality = EstimateQuality(natural);
    }
    // Packed as StartEncoding() unpacks it: factors 2 and 2 become 0x22.
    properties.jpegLumaSampling = d.info.comp_info[0].h_samp_factor << 4 | d.info.comp_info[0].v_samp_factor;

    ImageLayout layout;
    layout.width = static_cast<int32_t>(d.info.image_width);
    layout.height = static_cast<int32_t>(d.info.image_height);
    layout.colorPlanes = grey ? 1 : 3;
    if (!layout.IsValid())
        return {ImageStatus::kDamaged, "the JPEG file's image size is out of range"};
    // A progressive file is decoded through coefficients of the whole
    // image (at most two bytes a sample).
    const int64_t coefficientBytes =
        d.info.progressive_mode ? int64_t{layout.width} * layout.height * d.info.num_components * 2 : 0;
    // The properties must be complete by now, since the target receives them here. For a
    // progressive RGB file of 4000 x 3000 pixels the reader's own need is 72,000,000 bytes.
    if (ImageStatus status = target.Begin(layout, properties, coefficientBytes); !status.ok())
        return status;
    if (!StartDecoding(d, grey))
        return Damaged(d);
    const int decoded = DecodeRows(d, target);
    if (decoded > 0)
        return ImageStatus::Cancelled();
    if (decoded < 0)
        return Damaged(d);
    return ImageStatus::Ok();
}

ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties)
{
    const ImageLayout& layout = source.Layout();
    if (layout.sampleBytes != 1 || (layout.colorPlanes != 1 && layout.colorPlanes != 3))
        return {ImageStatus::kNotWritten, "a JPEG file holds 8-bit grey or RGB images only"};
    if (layout.width > 65500 || layout.height > 65500)
        return {ImageStatus::kNotWritten, "a JPEG file holds at most 65,500 pixels a side"};
    Encoder e;
    // The stream gets a duplicate descriptor, so closing it leaves the caller's fd open.
    const int copy = dup(fd);
    e.file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (!e.file) {
        // A failed fdopen does not close the descriptor, so it is closed here.
        if (copy >= 0)
            close(copy);
        return {ImageStatus::kNotWritten, "the file cannot be written"};
    }
    // Must be known before encoding starts, when libjpeg writes its own JFIF marker or leaves it
    // out.
    bool keptJfif = false;
    for (const auto& m : properties.jpegMarkers)
        keptJfif = keptJfif || (m.code == JPEG_APP0 && StartsWith(m.bytes, kJfifSignature));
    if (!StartEncoding(e, layout, properties, !keptJfif))
        return {ImageStatus::kNotWritten, std::string("the JPEG file cannot be written: ") + e.error.message};
    // The EXIF block as the properties hold it (checked, sizes brought up
    // to date) goes where the source had its own, else after JFIF; other
    // EXIF markers are not written again.
    const auto isExif = [](const ImageProperties::JpegMarker& m) {
        return m.code == JPEG_APP0 + 1 && StartsWith(m.bytes, kExifSignature);
    };
    const bool keptExif = std::any_of(properties.jpegMarkers.begin(), properties.jpegMarkers.end(), isExif);
    bool exifDue = !properties.exif.empty();
    // The signature shares the marker with the data, so at most 65533 - 6 = 65527 bytes fit.
    if (exifDue && properties.exif.size() > kMaxMarkerBytes - sizeof kExifSignature)
        return {ImageStatus::kNotWritten, "the EXIF data is too large for a JPEG file"};
    const auto writeExif = [&] {
        exifDue = false;
        std::vector<uint8_t> bytes(kExifSignature, kExifSignature + sizeof kExifSignature);
        bytes.insert(bytes.end(), properties.exif.begin(), properties.exif.end());
        return WriteMarker(e, JPEG_APP0 + 1, bytes.data(), static_cast<unsigned int>(bytes.size()));
    };
    for (const auto& m : properties.jpegMarkers) {
        if (m.code == kICCMarker && StartsWith(m.bytes, kICCSignature))
            continue;  // the profile is written below, whole
        const bool jfif = m.code == JPEG_APP0 && StartsWith(m.bytes, kJfifSignature);
        bool written = true;
        // With JFIF and a comment but no EXIF in the source, JFIF is written first and the EXIF
        // block just before the comment. With an EXIF marker in the source, the block waits for
        // that place; once it is written, or if there is none to write, EXIF markers are dropped.
        if (isExif(m) || (exifDue && !keptExif && !jfif)) {
            written = !exifDue || writeExif();
            if (isExif(m)) {
                if (!written)
                    return {ImageStatus::kNotWritten, std::string("the JPEG file cannot be written: ") + e.error.message};
                continue;
            }
        }
        const std::vector<uint8_t> bytes = jfif ? JfifWithDensity(m.bytes, properties) : m.bytes;
        if (!written || !WriteMarker(e, m.code, bytes.data(), static_cast<unsigned int>(bytes.size())))
            return {ImageStatus::kNotWritten, std::string("the JPEG file cannot be written: ") + e.error.message};
    }
    // Still due when the source had no markers, or only JFIF and profile ones.
    if (exifDue && !writeExif())
        return {ImageStatus::kNotWritten, std::string("the JPEG file cannot be written: ") + e.error.message};
    if (!properties.iccProfile.empty() && !WriteICC(e, properties.iccProfile))
        return {ImageStatus::kNotWritten, std::string("the JPEG file cannot be written: ") + e.error.message};
    const int encoded = EncodeRows(e, source);
    if (encoded > 0)
        return ImageStatus::Cancelled();
    // This overload looks at errno first, so a full disk gets its advice instead of libjpeg's
    // message.
    if (encoded < 0)
        return ImageStatus::WriteFailed(std::string("the JPEG file cannot be written: ") + e.error.message);
    // Sends what stdio still buffers to the descriptor, so that a late write error is reported
    // here; the destructor ignores the result of fclose.
    const bool flushed = std::fflush(e.file) == 0 && !std::ferror(e.file);
    if (!flushed)
        return ImageStatus::WriteFailed("the JPEG file cannot be written: " + std::string(std::strerror(errno)));
    return ImageStatus::Ok();
}

}  // namespace JpegCodec
