// Files whose headers promise far more than they hold are refused, named,
// before they cost memory: the whole document is judged before anything
// is taken, no buffer is filled ahead of the reader, a damaged JPEG is not
// decoded as grey, and neither libpng nor the tile reader take what a
// forged length asks for.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "support/ForgedImages.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMaxRefusalKiB = 200 << 10;  // the sanitizer's own bookkeeping grows with what is taken
#else
constexpr long kMaxRefusalKiB = 50 << 10;
#endif

// An 80-byte PNG that declares 40000 x 30000 pixels of 16-bit RGBA.
std::vector<uint8_t> HugePng()
{
    std::vector<uint8_t> png = PngHeader(40000, 30000, 16, 6);
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00});
    AppendChunk(png, "IEND", {});
    return png;
}

// A small PNG whose text chunk says it is 2 GB long.
std::vector<uint8_t> PngWithHugeText()
{
    std::vector<uint8_t> png = PngHeader(1, 1, 8, 2);
    AppendChunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}, 0x7FFFFF00u);
    return png;
}

// A PNG that ends right after a chunk's length and type, the length
// saying 1 GB.
std::vector<uint8_t> PngEndingInAChunkHeader()
{
    std::vector<uint8_t> png = PngHeader(10, 6, 8, 0);
    PutU32(png, 0x3C00454Eu);
    png.insert(png.end(), {'i', 'T', 'X', 't', 'T', 0});
    return png;
}

// A real JPEG whose frame header is patched to 20000 x 20000 pixels.
std::vector<uint8_t> JpegClaimingMore(const std::string& folder)
{
    const std::string path = folder + "/small.jpg";
    ImageProperties properties;
    properties.format = ImageFormat::kJpeg;
    ImageBuffer source = TestImage(64, 48, 3, 0, 1);
    EXPECT_TRUE(ImageFile::Save(path, source, properties).ok());
    std::vector<uint8_t> jpeg = ReadBytes(path);
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            for (size_t at : {i + 5, i + 7}) {
                jpeg[at] = 20000 >> 8;
                jpeg[at + 1] = 20000 & 0xFF;
            }
            break;
        }
    return jpeg;
}

// A TIFF of 100000 x 10 pixels of 16-bit RGBA in tiles of 16 x 65536,
// with no tile data.
std::vector<uint8_t> TiffWithTallTiles(const std::string& folder)
{
    const std::string path = folder + "/tiles.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    if (!tif)
        return {};
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 100000u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 10u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 65536u);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return ReadBytes(path);
}

struct Refusal {
    bool refused = false;
    bool named = false;
    long grownKiB = 0;  // peak resident memory above what the process held before the load
    std::string message;
};

// Loads the file in a child process as the host does on a machine that can
// give 4 GB, and reports how the load ended and how much memory it took on
// the way.
Refusal LoadInChild(const std::string& path)
{
    int link[2];
    if (pipe(link) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(link[0]);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        PSEmulator host;
        HostDocumentFile file;
        file.SetMemoryLimit(uint64_t{4} << 30);
        const ImageStatus status = file.Load(path, host);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        const std::string report = std::to_string(status.ok() ? 0 : 1) + " " +
                                   std::to_string(after.ru_maxrss - before.ru_maxrss) + " " + status.message();
        static_cast<void>(write(link[1], report.data(), report.size()));
        _exit(0);
    }
    close(link[1]);
    std::string report;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(link[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<size_t>(n));
    close(link[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Refusal refusal;
    if (report.size() < 4)
        return refusal;
    refusal.refused = report[0] == '1';
    const size_t space = report.find(' ', 2);
    refusal.grownKiB = std::stol(report.substr(2, space - 2));
    refusal.message = report.substr(space + 1);
    refusal.named = refusal.message.rfind(path + ": ", 0) == 0;
    return refusal;
}

struct HostileCase {
    const char* name;
    const char* fileName;
    std::function<std::vector<uint8_t>(const std::string& folder)> make;
};

TEST(ImageFileHostile, ForgedSizesAreRefusedNamedAndCheaply)
{
    const HostileCase cases[] = {
        {"PNG declaring 40000 x 30000 RGBA 16-bit", "huge.png", [](const std::string&) { return HugePng(); }},
        {"PNG text chunk declaring 2 GB", "text.png", [](const std::string&) { return PngWithHugeText(); }},
        {"PNG ending in a chunk header declaring 1 GB", "header.png",
         [](const std::string&) { return PngEndingInAChunkHeader(); }},
        {"JPEG header patched to 20000 x 20000", "patched.jpg", JpegClaimingMore},
        {"tiled TIFF 100000 x 10 with 16 x 65536 tiles", "tiles.tif", TiffWithTallTiles},
        {"PNG of 69 bytes declaring 100000 x 32768 RGB", "forged.png",
         [](const std::string&) { return ForgedPng(100000, 32768); }},
        {"TIFF declaring 20000 x 20000 RGB 16-bit in a strip it lacks", "forged.tif",
         [](const std::string&) { return ForgedTiff(); }},
    };
    TemporaryFolder folder;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.fileName;
        const std::vector<uint8_t> bytes = c.make(folder.path());
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), 64u << 10);
        WriteBytes(path, bytes);
        const Refusal refusal = LoadInChild(path);
        EXPECT_TRUE(refusal.refused) << refusal.message;
        EXPECT_TRUE(refusal.named) << refusal.message;
        EXPECT_LT(refusal.grownKiB, kMaxRefusalKiB) << refusal.message;
    }
}

// A TIFF whose strips lie past its end is refused before its rows are read,
// saying where its data would end, not a row the reader never reached.
TEST(ImageFileHostile, ATiffWhoseDataLiesPastItsEndSaysSo)
{
    TemporaryFolder folder;
    const std::string path = folder / "forged.tif";
    WriteBytes(path, ForgedTiff());
    const Refusal refusal = LoadInChild(path);
    EXPECT_TRUE(refusal.refused);
    EXPECT_EQ(refusal.message.rfind(path + ": the TIFF file is damaged: its image data runs to byte ", 0), 0u)
        << refusal.message;
    EXPECT_NE(refusal.message.find(", past the end of the file (144 bytes): the file was cut short or forged; use a "
                                   "complete copy of it"),
              std::string::npos)
        << refusal.message;
}

TEST(ImageFileHostile, TheWholeDocumentIsJudgedBeforeAnythingIsTaken)
{
    TemporaryFolder folder;
    const std::string path = folder / "large.png";
    std::vector<uint8_t> png = PngHeader(4000, 3000, 16, 2);
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00});
    AppendChunk(png, "IEND", {});
    WriteBytes(path, png);
    PSEmulator host;
    HostDocumentFile file;
    file.SetMemoryLimit(64u << 20);
    const ImageStatus loaded = file.Load(path, host);
    EXPECT_EQ(loaded.code(), ImageStatus::kTooLarge);
    // Two images of 72,000,000 bytes for the host, and their low bits.
    for (const char* part : {"4000 x 3000 pixels", "needs 142 MB", "64 MB of memory is available"})
        EXPECT_NE(loaded.message().find(part), std::string::npos) << loaded.message();
    EXPECT_EQ(loaded.message().rfind(path + ": ", 0), 0u) << loaded.message();
    EXPECT_EQ(host.Document().width, 0);  // no document was made
}

TEST(ImageFileHostile, DamagedJpegDataIsRefusedNotDecodedAsGrey)
{
    TemporaryFolder folder;
    const std::string path = folder / "photo.jpg";
    ImageProperties properties;
    properties.format = ImageFormat::kJpeg;
    ImageBuffer source = TestImage(128, 96, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(path, source, properties).ok());
    const std::vector<uint8_t> good = ReadBytes(path);
    std::vector<uint8_t> corrupt = good;
    // A marker in the middle of the coded data.
    corrupt[corrupt.size() / 2] = 0xFF;
    corrupt[corrupt.size() / 2 + 1] = 0xD0 + 5;
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
    for (const auto& [what, bytes, message] :
         {std::tuple{"corrupt data", corrupt, path + ": the JPEG file is damaged: "},
          std::tuple{"premature end", cut, path + ": a damaged JPEG (its data ends early)"}}) {
        WriteBytes(path, bytes);
        ImageBuffer read;
        ImageProperties readProperties;
        const ImageStatus status = ImageFile::Load(path, read, readProperties);
        EXPECT_EQ(status.code(), ImageStatus::kDamaged) << what;
        EXPECT_EQ(status.message().rfind(message, 0), 0u) << status.message();
    }
}

}  // namespace
