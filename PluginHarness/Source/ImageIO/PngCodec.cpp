/*
 * Reads PNG files from memory into an ImageRowTarget and writes an ImageRowSource to a descriptor,
 * both through libpng. Read walks the chunk lengths, lets ReadInfo fix the output format, collects
 * the properties, and only then announces the layout to the target and delivers rows. Write turns
 * the kept chunks back into libpng's structures before WriteHeader and WriteRows run.
 * ImageProperties::pngChunks links the two directions, so the form ReadProperties stores there
 * must match what Write and WriteHeader take apart. A libpng error lands in ErrorText and comes
 * back as a return value of the small function that called setjmp.
 */
#include "PngCodec.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PngRawProfile.h"

namespace PngCodec {
namespace {

constexpr const char* kICCName = "iCCP";  // kept chunk holding the profile's name
constexpr const char* kPlainText = "tEXt";
constexpr const char* kInternationalText = "iTXt";

// What a file may make libpng hold: sides as the host takes them, no
// chunk besides the image data (nor its decompressed text or profile)
// beyond 32 MB, and at most 1000 kept ancillary chunks.
constexpr png_uint_32 kMaxSide = 300000;
constexpr png_alloc_size_t kMaxChunkBytes = 32u << 20;
constexpr png_uint_32 kMaxKeptChunks = 1000;

// libpng's failures jump back to the function that set the jump; every
// such function holds no object with a destructor.
struct ErrorText {
    // Longer messages are cut to 255 characters by snprintf, which still ends them with a zero.
    char text[256] = {};
};

// libpng requires that its error handler does not return. The message is stored first because the
// jump carries only the number 1; Damaged and Write read it afterwards.
void OnError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

// Warnings are dropped, so a file libpng merely warns about is still read.
void OnWarning(png_structp, png_const_charp) {}

struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

// libpng takes a chunk's declared length as it is for some chunks (text),
// so every chunk is walked first: none may run past the end of the file,
// none but the image data may exceed the limit. The reason, or empty.
std::string CheckChunks(std::span<const uint8_t> file)
{
    // The walk starts behind the 8-byte signature. The file must hold at least those 8 bytes, as
    // IsPng checks, or the subtraction in the loop would wrap.
    size_t at = 8;
    // Every chunk whose length and type are there: length, type, data, CRC.
    while (file.size() - at >= 8) {
        // Lengths are big-endian: bytes 00 00 01 02 give 258. The top byte is made unsigned before
        // it is shifted by 24 bits.
        const uint32_t length = uint32_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        const std::string type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        const size_t remaining = file.size() - at;
        // The 12 bytes are length, type and CRC. Testing remaining first keeps remaining - 12 from
        // wrapping: with 20 bytes left, a length of 8 passes and 9 is refused.
        if (remaining < 12 || length > remaining - 12)
            return "the chunk " + type + " runs past the end of the file";
        if (length > kMaxChunkBytes && type != "IDAT")
            return "the chunk " + type + " is larger than 32 MB";
        if (type == "IEND")
            break;
        // The check above keeps this sum within the file, so at never passes file.size() and the
        // loop condition stays valid.
        at += size_t{length} + 12;
    }
    return {};
}

// libpng's read callback: it must deliver exactly length bytes or fail. png_error does not return,
// so the copy is reached only when enough bytes are left, and position never passes the end of the
// data.
void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* stream = static_cast<MemoryStream*>(png_get_io_ptr(png));
    if (length > stream->bytes.size() - stream->position)
        png_error(png, "the file ends early");
    std::memcpy(out, stream->bytes.data() + stream->position, length);
    stream->position += length;
}

// Owns the libpng read structures and frees them on every return from Read, also when only some
// were created. libpng holds the addresses of error and stream, so a Reader must stay where it is
// once png exists.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;  // the chunks after the image data
    ErrorText error;
    MemoryStream stream;
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr); }
};

// Reads everything before the image data and sets the output format. The limits must be in place
// before png_read_info, which already allocates for chunks, and the transformations must come
// between it and png_read_update_info.
bool ReadInfo(Reader& r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &r.stream, ReadFromMemory);
    png_set_user_limits(r.png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(r.png, kMaxChunkBytes);
    png_set_chunk_cache_max(r.png, kMaxKeptChunks);
    // Without this libpng would drop the chunks it does not know, and ReadProperties would find
    // none to keep.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    png_read_info(r.png, r.info);
    png_set_expand(r.png);  // palette, low-depth grey and tRNS to 8-bit samples and alpha
    // PNG stores 16-bit samples with the high byte first; the swap delivers them low byte first.
    // WriteHeader sets the same swap for the way back.
    if (png_get_bit_depth(r.png, r.info) == 16)
        png_set_swap(r.png);
    // libpng then merges the interlace passes into whole rows for ReadInterlaced. It has to be
    // asked for before the update below.
    png_set_interlace_handling(r.png);
    // From here on the info structure describes the converted rows, so Read gets channels, depth
    // and row size as they will be delivered, not as they are stored.
    png_read_update_info(r.png, r.info);
    return true;
}

// Returns 0 when all is read, 1 when the target gives no row (taken as a cancel) and -1 after a
// libpng error, whose text is then in r.error. Each row must have room for png_get_rowbytes bytes,
// which Read compares with the layout beforehand.
int ReadRows(Reader& r, ImageRowTarget& target, int32_t height)
{
    if (setjmp(png_jmpbuf(r.png)))
        return -1;
    for (int32_t y = 0; y < height; ++y) {
        png_bytep row = target.Row(y);
        if (!row)
            return 1;
        png_read_row(r.png, row, nullptr);
        target.RowDone(y);
    }
    // Reads the chunks behind the image data into r.end, for ReadEndProperties. An error here also
    // returns -1, although the target already has every row.
    png_read_end(r.png, r.end);
    return 0;
}

// The row pointers come from the caller because a vector created here would not be destroyed
// properly when libpng jumps. There must be one pointer for each image row.
int ReadInterlaced(Reader& r, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return -1;
    png_read_image(r.png, rows.data());
    png_read_end(r.png, r.end);
    return 0;
}

// The camera data of an eXIf chunk, unless an earlier chunk gave it.
void ReadExif(png_structp png, png_infop info, ImageProperties& properties)
{
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    // libpng keeps ownership of the block it returns, so the bytes are copied out before the
    // Reader goes.
    if (properties.exif.empty() && png_get_eXIf_1(png, info, &length, &exif) && exif)
        properties.exif.assign(exif, exif + length);
}

// The camera data of a text chunk in the older hexadecimal form: true when
// the text held it; the block then travels as the EXIF data (written back
// as an eXIf chunk), not as the text.
bool ReadRawProfile(const png_text& text, ImageProperties& properties)
{
    if (!text.key || !text.text || !PngRawProfile::IsExifKeyword(text.key))
        return false;
    // An empty block means no camera data came out of the text. The false return makes
    // ReadProperties keep it as an ordinary text chunk.
    std::vector<uint8_t> block = PngRawProfile::ExifBlock(text.text);
    if (block.empty())
        return false;
    // Camera data found earlier wins, but the result is still true, so the hexadecimal text is not
    // kept beside it.
    if (properties.exif.empty())
        properties.exif = std::move(block);
    return true;
}

// The camera data of the chunks after the image data (some writers put it
// there), read once the rows are.
void ReadEndProperties(const Reader& r, ImageProperties& properties)
{
    // r.end is filled by png_read_end, so this must follow a successful ReadRows or
    // ReadInterlaced. Camera data from before the image data stays in place, since both helpers
    // fill only an empty exif.
    ReadExif(r.png, r.end, properties);
    png_textp texts = nullptr;
    const int textCount = png_get_text(r.png, r.end, &texts, nullptr);
    for (int i = 0; i < textCount; ++i)
        ReadRawProfile(texts[i], properties);
}

// Collects what stood before the image data. The eXIf chunk is read before the texts, so it takes
// precedence over a hexadecimal profile.
void ReadProperties(Reader& r, ImageProperties& properties)
{
    properties.format = ImageFormat::kPng;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &profileLength) && profile) {
        properties.iccProfile.assign(profile, profile + profileLength);
        // The profile's name travels apart from its bytes, as an iCCP entry that Write uses only
        // to name the profile again.
        const std::string text = name ? name : "";
        properties.pngChunks.push_back({kICCName, std::vector<uint8_t>(text.begin(), text.end())});
    }
    ReadExif(r.png, r.info, properties);
    png_uint_32 xPerMetre = 0;
    png_uint_32 yPerMetre = 0;
    int unit = 0;
    // Only densities in metres count; a pHYs chunk with no unit gives just a pixel shape. Unit 2
    // is per centimetre: 2835 per metre becomes 28.35.
    if (png_get_pHYs(r.png, r.info, &xPerMetre, &yPerMetre, &unit) && unit == PNG_RESOLUTION_METER && xPerMetre &&
        yPerMetre) {
        properties.resolutionUnit = 2;
        properties.hResolution = xPerMetre / 100.0;
        properties.vResolution = yPerMetre / 100.0;
    }
    int intent = 0;
    if (png_get_sRGB(r.png, r.info, &intent))
        properties.pngChunks.push_back({"sRGB", {static_cast<uint8_t>(intent)}});
    // Gamma is libpng's integer of 100000ths, so 45455 means 0.45455. Its bytes are kept as they
    // lie in memory, not as in the file, and WriteHeader copies them back the same way.
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(r.png, r.info, &gamma)) {
        std::vector<uint8_t> bytes(sizeof gamma);
        std::memcpy(bytes.data(), &gamma, sizeof gamma);
        properties.pngChunks.push_back({"gAMA", bytes});
    }
    // The white point and the red, green and blue primaries, each as x and y. The order must match
    // the png_set_cHRM_fixed call in WriteHeader.
    png_fixed_point c[8] = {};
    if (png_get_cHRM_fixed(r.png, r.info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7])) {
        std::vector<uint8_t> bytes(sizeof c);
        std::memcpy(bytes.data(), c, sizeof c);
        properties.pngChunks.push_back({"cHRM", bytes});
    }
    png_textp texts = nullptr;
    const int textCount = png_get_text(r.png, r.info, &texts, nullptr);
    for (int i = 0; i < textCount; ++i) {
        if (ReadRawProfile(texts[i], properties))
            continue;
        // Stored as key, zero byte, text, which Write splits at the first zero.
        std::vector<uint8_t> bytes(texts[i].key, texts[i].key + std::strlen(texts[i].key));
        bytes.push_back(0);
        // The length is measured with strlen because libpng reports the length of iTXt text in a
        // different field from that of the other kinds.
        if (texts[i].text)
            bytes.insert(bytes.end(), texts[i].text, texts[i].text + std::strlen(texts[i].text));
        // Compressed zTXt entries have a lower value than the iTXt ones, so they are kept as tEXt
        // and written back uncompressed.
        const bool international = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE;
        properties.pngChunks.push_back({international ? kInternationalText : kPlainText, bytes});
    }
    png_unknown_chunkp unknown = nullptr;
    const int unknownCount = png_get_unknown_chunks(r.png, r.info, &unknown);
    for (int i = 0; i < unknownCount; ++i)
        properties.pngChunks.push_back({std::string(reinterpret_cast<const char*>(unknown[i].name), 4),
                                        std::vector<uint8_t>(unknown[i].data, unknown[i].data + unknown[i].size)});
}

ImageStatus Damaged(const Reader& r)
{
    return {ImageStatus::kDamaged, std::string("the PNG file is damaged: ") + r.error.text};
}

// Owns the write structures and the stream. The libpng structures go first, while the stream they
// point to is still open.
struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorText error;
    std::FILE* file = nullptr;
    ~Writer()
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

// Holds the strings that png_text entries only point to, so it has to outlive the WriteHeader
// call.
struct TextEntry {
    std::string key;
    std::string text;
    bool international = false;
};

// Fills the info structure and writes everything that precedes the image data. All settings must
// be made before png_write_info. The lists are built by Write, since this function may be left by
// a jump and must own nothing with a destructor.
bool WriteHeader(Writer& w, const ImageLayout& layout, const ImageProperties& properties,
                 std::vector<png_text>& texts, std::vector<png_unknown_chunk>& unknown, const char* iccName)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, w.file);
    // One colour plane gives grey, otherwise RGB; an alpha plane adds the alpha bit. Write has
    // already refused four colour planes.
    const int colourType = (layout.colorPlanes == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB) |
                           (layout.alphaPlanes ? PNG_COLOR_MASK_ALPHA : 0);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.sampleBytes * 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The profile is written back byte for byte, also one that libpng
    // knows as a flawed sRGB profile (it reads such files with a warning).
    png_set_option(w.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    if (!properties.iccProfile.empty())
        png_set_iCCP(w.png, w.info, iccName, PNG_COMPRESSION_TYPE_BASE, properties.iccProfile.data(),
                     static_cast<png_uint_32>(properties.iccProfile.size()));
    if (properties.resolutionUnit == 1 || properties.resolutionUnit == 2) {
        // Unit 1 is per inch, unit 2 per centimetre: 72 per inch is 72 * 100 / 2.54 = 2834.6,
        // rounded to 2835 per metre. Any other unit writes no pHYs chunk.
        const double perMetre = properties.resolutionUnit == 2 ? 100.0 : 100.0 / 2.54;
        png_set_pHYs(w.png, w.info, static_cast<png_uint_32>(std::lround(properties.hResolution * perMetre)),
                     static_cast<png_uint_32>(std::lround(properties.vResolution * perMetre)), PNG_RESOLUTION_METER);
    }
    if (!properties.exif.empty())
        png_set_eXIf_1(w.png, w.info, static_cast<png_uint_32>(properties.exif.size()),
                       const_cast<png_bytep>(properties.exif.data()));
    for (const auto& chunk : properties.pngChunks) {
        // The PNG standard advises against having both sRGB and iCCP, so the intent is written
        // only when there is no profile.
        if (chunk.type == "sRGB" && chunk.data.size() == 1 && properties.iccProfile.empty())
            png_set_sRGB(w.png, w.info, chunk.data[0]);
        else if (chunk.type == "gAMA" && chunk.data.size() == sizeof(png_fixed_point)) {
            png_fixed_point gamma = 0;
            std::memcpy(&gamma, chunk.data.data(), sizeof gamma);
            png_set_gAMA_fixed(w.png, w.info, gamma);
        } else if (chunk.type == "cHRM" && chunk.data.size() == 8 * sizeof(png_fixed_point)) {
            png_fixed_point c[8];
            std::memcpy(c, chunk.data.data(), sizeof c);
            png_set_cHRM_fixed(w.png, w.info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        }
    }
    if (!texts.empty())
        png_set_text(w.png, w.info, texts.data(), static_cast<int>(texts.size()));
    if (!unknown.empty()) {
        // Without this libpng writes only those unknown chunks whose type name marks them as
        // copyable by any editor.
        png_set_keep_unknown_chunks(w.png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(w.png, w.info, unknown.data(), static_cast<int>(unknown.size()));
    }
    png_write_info(w.png, w.info);
    // The rows arrive low byte first and PNG wants the high byte first.
    if (layout.sampleBytes == 2)
        png_set_swap(w.png);
    return true;
}

// Uses the same results as ReadRows: 0 for done, 1 when the source gives no row, -1 for a libpng
// error.
int WriteRows(Writer& w, ImageRowSource& source, int32_t height)
{
    if (setjmp(png_jmpbuf(w.png)))
        return -1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = source.RowAt(y);
        if (!row)
            return 1;
        png_write_row(w.png, row);
    }
    png_write_end(w.png, nullptr);
    return 0;
}

}  // namespace

bool IsPng(std::span<const uint8_t> file)
{
    // The size is tested first because png_sig_cmp looks at 8 bytes.
    return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0;
}

ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties)
{
    Reader r;
    r.stream.bytes = file;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.error, OnError, OnWarning);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    r.end = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.png || !r.info || !r.end)
        return {ImageStatus::kTooLarge, "out of memory while opening the PNG file"};
    // This has to come before ReadInfo, so that libpng never acts on a declared length the file
    // does not hold.
    if (const std::string damage = CheckChunks(file); !damage.empty())
        return {ImageStatus::kDamaged, "the PNG file is damaged: " + damage};
    if (!ReadInfo(r))
        return Damaged(r);
    ImageLayout layout;
    layout.width = static_cast<int32_t>(png_get_image_width(r.png, r.info));
    layout.height = static_cast<int32_t>(png_get_image_height(r.png, r.info));
    const int channels = png_get_channels(r.png, r.info);
    // Channels 1 to 4 are grey, grey with alpha, RGB and RGB with alpha: 2 gives one colour and
    // one alpha plane, 4 gives three and one.
    layout.colorPlanes = channels >= 3 ? 3 : 1;
    layout.alphaPlanes = channels - layout.colorPlanes;
    layout.sampleBytes = png_get_bit_depth(r.png, r.info) == 16 ? 2 : 1;
    // libpng writes png_get_rowbytes bytes into each row it is given, so a layout with a different
    // row size would make it write past the row or leave part of it unset.
    if (!layout.IsValid() || png_get_rowbytes(r.png, r.info) != static_cast<size_t>(layout.RowBytes()))
        return {ImageStatus::kDamaged, "the PNG file's image size is out of range"};
    ReadProperties(r, properties);
    const bool interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    // The extra memory an interlaced image needs here: 1000 x 500 pixels of 8-bit RGB with 8-byte
    // pointers take (3000 + 8) * 500 = 1504000 bytes. Begin is told before the allocation, so it
    // can still refuse.
    const int64_t passImageBytes = interlaced ? (layout.RowBytes() + int64_t{sizeof(png_bytep)}) * layout.height : 0;
    if (ImageStatus status = target.Begin(layout, properties, passImageBytes); !status.ok())
        return status;
    if (!interlaced) {
        const int read = ReadRows(r, target, layout.height);
        if (read > 0)
            return ImageStatus::Cancelled();
        if (read < 0)
            return Damaged(r);
        // The target's Begin has already run, so camera data found here reaches properties only
        // after that call.
        ReadEndProperties(r, properties);
        return ImageStatus::Ok();
    }
    // Interlaced rows come in passes, so they are put together first.
    std::vector<uint8_t> image(static_cast<size_t>(layout.RowBytes() * layout.height));
    std::vector<png_bytep> rows(static_cast<size_t>(layout.height));
    for (int32_t y = 0; y < layout.height; ++y)
        rows[y] = image.data() + layout.RowBytes() * y;
    if (ReadInterlaced(r, rows) < 0)
        return Damaged(r);
    ReadEndProperties(r, properties);
    // The target is asked for rows only now, so a cancel through Row takes effect after the whole
    // image has been decoded.
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = target.Row(y);
        if (!row)
            return ImageStatus::Cancelled();
        std::memcpy(row, rows[y], static_cast<size_t>(layout.RowBytes()));
        target.RowDone(y);
    }
    return ImageStatus::Ok();
}

ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties)
{
    const ImageLayout& layout = source.Layout();
    if (layout.colorPlanes == 4)
        return {ImageStatus::kNotWritten, "a PNG file cannot hold a CMYK image"};
    Writer w;
    // The stream gets its own descriptor because fclose in ~Writer closes it; the caller's fd
    // stays open. If fdopen fails, no stream owns the copy and it is closed by hand.
    const int copy = dup(fd);
    w.file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (!w.file) {
        if (copy >= 0)
            close(copy);
        return {ImageStatus::kNotWritten, "the file cannot be written"};
    }
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.error, OnError, OnWarning);
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    if (!w.png || !w.info)
        return {ImageStatus::kNotWritten, "out of memory while writing the PNG file"};

    // The kept texts and unknown chunks, in forms libpng takes.
    std::vector<TextEntry> entries;
    std::vector<png_unknown_chunk> unknown;
    std::string iccName = "ICC Profile";
    for (const auto& chunk : properties.pngChunks) {
        if (chunk.type == kICCName) {
            if (!chunk.data.empty())
                iccName.assign(chunk.data.begin(), chunk.data.end());
        } else if (chunk.type == kPlainText || chunk.type == kInternationalText) {
            // Undoes the form ReadProperties stored: Title, zero byte, Sky gives the key Title and
            // the text Sky. With no zero byte the whole data is the key and the text is empty.
            const auto nul = std::find(chunk.data.begin(), chunk.data.end(), uint8_t{0});
            TextEntry entry{std::string(chunk.data.begin(), nul),
                            nul == chunk.data.end() ? std::string() : std::string(nul + 1, chunk.data.end()),
                            chunk.type == kInternationalText};
            // sRGB, gAMA and cHRM are left out of the branch below because WriteHeader sets them
            // through their own calls.
            entries.push_back(std::move(entry));
        } else if (chunk.type.size() == 4 && chunk.type != "sRGB" && chunk.type != "gAMA" && chunk.type != "cHRM") {
            png_unknown_chunk u{};
            std::memcpy(u.name, chunk.type.data(), 4);
            // This points into properties without copying, so the properties must stay unchanged
            // until WriteHeader has run.
            u.data = const_cast<png_bytep>(chunk.data.data());
            u.size = chunk.data.size();
            // Places the chunk right after the header, so kept unknown chunks are written ahead of
            // the image data.
            u.location = PNG_HAVE_IHDR;
            unknown.push_back(u);
        }
    }
    // The pointers are taken only once entries is complete: a growing vector moves its strings,
    // and short ones carry their characters along.
    std::vector<png_text> texts(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        texts[i].compression = entries[i].international ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
        texts[i].key = entries[i].key.data();
        texts[i].text = entries[i].text.data();
        texts[i].text_length = entries[i].text.size();
    }
    if (!WriteHeader(w, layout, properties, texts, unknown, iccName.c_str()))
        return {ImageStatus::kNotWritten, std::string("the PNG file cannot be written: ") + w.error.text};
    const int written = WriteRows(w, source, layout.height);
    if (written > 0)
        return ImageStatus::Cancelled();
    if (written < 0)
        return ImageStatus::WriteFailed(std::string("the PNG file cannot be written: ") + w.error.text);
    // Buffered bytes may reach the disk only here, so a full disk can show up this late. The
    // result has to be checked now because ~Writer ignores what fclose returns.
    if (std::fflush(w.file) != 0 || std::ferror(w.file))
        return ImageStatus::WriteFailed("the PNG file cannot be written: " + std::string(std::strerror(errno)));
    return ImageStatus::Ok();
}

}  // namespace PngCodec
