/*
 * Moves interleaved RGB samples between PNG files and memory, and scales them. Between the
 * functions, 16-bit samples stay in host order: reading swaps the file's bytes, writing swaps them
 * back, and the resize can read them directly as uint16_t. SampleImage chains reading and resizing
 * to give the benchmarks an image of the size and depth they ask for. Read and write failures are
 * printed or returned as false, except in SampleImage, which aborts.
 */
#include "BenchImage.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace dravik_bench {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

} // namespace

bool ReadPng(const std::string& path, RgbImage& image)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    std::vector<png_bytep> rows; // before the jump target, so that a failed read frees it
    // libpng reports errors by jumping back here, where setjmp then returns non-zero. By that time
    // image may already have its new size and some of its rows, so its content means nothing after
    // a false return.
    if (setjmp(png_jmpbuf(read))) {
        std::fprintf(stderr, "%s: not a readable PNG file\n", path.c_str());
        png_destroy_read_struct(&read, &info, nullptr);
        return false;
    }
    png_init_io(read, file.get());
    png_read_info(read, info);
    const int colour = png_get_color_type(read, info);
    const int depth = png_get_bit_depth(read, info);
    // Samples as stored (no gamma handling): RGB of 8 or 16 bits.
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(read);
    // Palette images carry the colour bit as well, so only grey images come here and get their one
    // sample repeated for R, G and B.
    if ((colour & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(read);
    // Samples of 1, 2 or 4 bits are packed several to a byte in the file; this gives each its own
    // byte.
    if (depth < 8)
        png_set_expand(read);
    if ((colour & PNG_COLOR_MASK_ALPHA) != 0)
        png_set_strip_alpha(read);
    // PNG stores 16-bit samples high byte first; the swap puts them in the order of a
    // little-endian host.
    if (depth == 16)
        png_set_swap(read);
    // The transforms above must be requested before this call, which applies them to the row
    // layout that the reads below produce.
    png_read_update_info(read, info);
    image.width = png_get_image_width(read, info);
    image.height = png_get_image_height(read, info);
    image.bits = depth == 16 ? 16 : 8;
    // The buffer gets its final size before the row pointers are taken, since a later resize could
    // move it and leave them dangling.
    image.bytes.resize(image.RowBytes() * image.height);
    rows.resize(image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        rows[y] = image.bytes.data() + y * image.RowBytes();
    // Takes the whole table of rows because an interlaced file visits each row in several passes.
    png_read_image(read, rows.data());
    png_read_end(read, nullptr);
    png_destroy_read_struct(&read, &info, nullptr);
    return true;
}

bool WritePng(const std::string& path, const RgbImage& image)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    if (setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, &info);
        return false;
    }
    png_init_io(write, file.get());
    // Level 1 trades file size for speed; the samples are stored without loss at any level.
    png_set_compression_level(write, 1);
    png_set_IHDR(write, info, image.width, image.height, static_cast<int>(image.bits), PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write, info);
    // On the write side the swap is set after png_write_info and before the first row.
    if (image.bits == 16)
        png_set_swap(write);
    for (uint32_t y = 0; y < image.height; ++y)
        png_write_row(write, image.bytes.data() + y * image.RowBytes());
    png_write_end(write, nullptr);
    png_destroy_write_struct(&write, &info);
    return true;
}

// Uses libpng's simplified interface, which reports errors through its return value and
// png.message, so no jump target is needed. The row stride of 0 means tightly packed rows: grey
// must hold width x height bytes.
bool WriteGreyPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& grey)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_GRAY;
    if (png_image_write_to_file(&png, path.c_str(), 0, grey.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), png.message);
        return false;
    }
    return true;
}

// The source needs at least one row and one column, because the clamps below use height - 1 and
// width - 1.
RgbImage Resize(const RgbImage& source, uint32_t width, uint32_t height, uint32_t bits)
{
    RgbImage out;
    out.width = width;
    out.height = height;
    out.bits = bits;
    out.bytes.resize(out.RowBytes() * height);
    // Scales samples of either depth to 0..1, so that source and result can differ in depth.
    auto sample = [&](uint32_t x, uint32_t y, uint32_t c) -> double {
        const size_t i = (size_t{y} * source.width + x) * 3 + c;
        if (source.bits == 16)
            return reinterpret_cast<const uint16_t*>(source.bytes.data())[i] / 65535.0;
        return source.bytes[i] / 255.0;
    };
    for (uint32_t y = 0; y < height; ++y) {
        // Maps pixel centres, not corners. Going from 4 rows to 2, row 0 gives 0.5 * 4 / 2 - 0.5 =
        // 0.5, an even mix of source rows 0 and 1. Going from 2 rows to 4, row 0 gives -0.25,
        // which is raised to 0, and row 3 gives 1.25, where y0 and y1 are both row 1.
        const double sy = std::max(0.0, (y + 0.5) * source.height / height - 0.5);
        const auto y0 = std::min(static_cast<uint32_t>(sy), source.height - 1);
        const uint32_t y1 = std::min(y0 + 1, source.height - 1);
        const double fy = sy - y0;
        for (uint32_t x = 0; x < width; ++x) {
            const double sx = std::max(0.0, (x + 0.5) * source.width / width - 0.5);
            const auto x0 = std::min(static_cast<uint32_t>(sx), source.width - 1);
            const uint32_t x1 = std::min(x0 + 1, source.width - 1);
            const double fx = sx - x0;
            for (uint32_t c = 0; c < 3; ++c) {
                const double v = (sample(x0, y0, c) * (1 - fx) + sample(x1, y0, c) * fx) * (1 - fy) +
                                 (sample(x0, y1, c) * (1 - fx) + sample(x1, y1, c) * fx) * fy;
                const size_t i = (size_t{y} * width + x) * 3 + c;
                // A weighted mean of values in 0..1 stays in that range, so adding 0.5 and
                // truncating rounds without overflow: 1.0 becomes 255.5 and is stored as 255.
                if (bits == 16)
                    reinterpret_cast<uint16_t*>(out.bytes.data())[i] = static_cast<uint16_t>(v * 65535.0 + 0.5);
                else
                    out.bytes[i] = static_cast<uint8_t>(v * 255.0 + 0.5);
            }
        }
    }
    return out;
}

// Decodes the file again on each call, so a caller that needs the same image repeatedly should
// keep it.
RgbImage SampleImage(uint32_t width, uint32_t height, uint32_t bits)
{
    RgbImage source;
    if (!ReadPng(DRAVIK_SAMPLE_IMAGE, source))
        std::abort();
    return Resize(source, width, height, bits);
}

} // namespace dravik_bench
