// A striped TIFF is read into the document strip by strip on the strip
// pool: the document is the same bits as a row-by-row read at every thread
// count, for every codec whose strips decode apart and for strips that end
// inside a band; a strip that cannot be read fails the load the same way
// at every thread count, and Ctrl-C stops it between bands.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "HostDocumentFile.h"
#include "HostProgress.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "PSImageRec.h"
#include "ZarvelParallel.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

// The thread limit and the cancel flag belong to the process, not to a test. TearDown also runs
// after a failed ASSERT, so a limit left at 8 or a raised Ctrl-C cannot reach the next test, whose
// loads would otherwise end as cancelled.
class HostDocumentStripBands : public ::testing::Test {
protected:
    void TearDown() override
    {
        ZarvelParallel::SetMaxThreads(0);
        HostProgress::ResetCancel();
    }
};

// Lets unique_ptr close the TIFF on every way out of a scope, including the early return inside an
// ASSERT macro. unique_ptr does not call its deleter for a null pointer, so a failed open is not
// closed.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Writes image as an RGB TIFF with this compression and rows per strip;
// each strip's offset and size in the file go into strips.
void WriteStripedTiff(const std::string& path, ImageBuffer& image, uint16_t compression, uint32_t rowsPerStrip,
                      std::vector<std::pair<uint64_t, uint64_t>>* strips = nullptr)
{
    const ImageLayout& layout = image.Layout();
    {
        // The writer lives in its own scope because closing it is what flushes the last strip and
        // writes the directory. Reopened any earlier, the file would have no complete strip table
        // to read.
        std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "w"));
        ASSERT_TRUE(tif);
        TIFF* t = tif.get();
        // The tags describe the layout and must be set before the first scanline is written, since
        // libtiff fixes the strip layout and the codec at that point.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(layout.width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(layout.height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(layout.sampleBytes * 8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(3));
        // The three samples of a pixel lie side by side, so a row of the image can be passed on as
        // one scanline.
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        for (int32_t y = 0; y < layout.height; ++y)
            ASSERT_GE(TIFFWriteScanline(t, image.Row(y), static_cast<uint32_t>(y), 0), 0);
    }
    if (!strips)
        return;
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "r"));
    ASSERT_TRUE(tif);
    uint64_t* offsets = nullptr;
    uint64_t* sizes = nullptr;
    // libtiff hands out pointers to arrays the open TIFF owns, so the values are copied into
    // strips before tif closes.
    ASSERT_TRUE(TIFFGetField(tif.get(), TIFFTAG_STRIPOFFSETS, &offsets));
    ASSERT_TRUE(TIFFGetField(tif.get(), TIFFTAG_STRIPBYTECOUNTS, &sizes));
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif.get()); ++s)
        strips->emplace_back(offsets[s], sizes[s]);
}

// The document's colour samples as bytes, row after row.
std::vector<uint8_t> DocumentBytes(const PSEmulator& host, const ImageLayout& layout)
{
    // For 301 pixels of 16-bit samples this is 301 * 3 * 2 = 1806 bytes. Rows are fetched one at a
    // time through DocumentRow, so nothing is assumed about how the document places one row after
    // another.
    const size_t rowBytes = static_cast<size_t>(layout.width) * 3 * layout.sampleBytes;
    std::vector<uint8_t> bytes(rowBytes * layout.height);
    for (int32_t y = 0; y < layout.height; ++y)
        std::memcpy(&bytes[rowBytes * y], host.DocumentRow(y), rowBytes);
    return bytes;
}

// What the document must hold: the file's samples, 16-bit ones in the
// host's range.
std::vector<uint8_t> ExpectedDocument(const ImageBuffer& image)
{
    if (image.Layout().sampleBytes == 1)
        return image.Bytes();
    std::vector<uint8_t> bytes(image.Bytes().size());
    // i counts samples, not bytes, hence the half. Converting each sample by itself gives a
    // reference that does not depend on how the load splits its rows. memcpy stores the two bytes
    // without treating the byte vector as 16-bit storage.
    for (size_t i = 0; i < bytes.size() / 2; ++i) {
        const uint16_t host = HostSampleFromFile(static_cast<uint16_t>(image.Sample(static_cast<int64_t>(i))));
        std::memcpy(&bytes[2 * i], &host, 2);
    }
    return bytes;
}

// One file to write and load. height and rowsPerStrip together decide how short the last strip is:
// 1037 rows in strips of 7 make 148 full strips, 1036 rows, and a last strip of one row.
struct StripCase {
    const char* name;
    uint16_t compression;
    int32_t sampleBytes;
    int32_t height;
    uint32_t rowsPerStrip;
};

TEST_F(HostDocumentStripBands, DocumentIsTheFileAtEveryThreadCount)
{
    TemporaryFolder folder;
    constexpr int32_t kWidth = 301;
    const StripCase cases[] = {
        {"none-16", COMPRESSION_NONE, 2, 1037, 7},      // strips end inside the bands
        {"none-8", COMPRESSION_NONE, 1, 1100, 16},      // bands of whole strips
        {"lzw-16", COMPRESSION_LZW, 2, 530, 3},
        {"deflate-8", COMPRESSION_ADOBE_DEFLATE, 1, 515, 5},
        {"packbits-16", COMPRESSION_PACKBITS, 2, 700, 600},  // a strip longer than a band
        {"one-row-strips", COMPRESSION_NONE, 2, 64, 1},
    };
    for (const StripCase& c : cases) {
        const std::string path = folder / (std::string(c.name) + ".tif");
        ImageBuffer image = TestImage(kWidth, c.height, 3, 0, c.sampleBytes);
        WriteStripedTiff(path, image, c.compression, c.rowsPerStrip);
        // Worked out from the image in memory and not from a first load, so the one-thread run is
        // checked as strictly as the others.
        const std::vector<uint8_t> expected = ExpectedDocument(image);
        for (const int threads : {1, 2, 3, 8, 0}) {
            ZarvelParallel::SetMaxThreads(threads);
            const auto where = ::testing::Message() << c.name << ", " << threads << " threads";
            PSEmulator host;
            HostDocumentFile file;
            const ImageStatus loaded = file.Load(path, host);
            ASSERT_TRUE(loaded.ok()) << where << ": " << loaded.message();
            EXPECT_TRUE(DocumentBytes(host, image.Layout()) == expected) << where;
            // Untouched, the document saves as the samples it was read from.
            const std::string back = folder / (std::string(c.name) + "-back.tif");
            // Each thread count writes over the same file, so it must be reread before the next
            // round.
            ASSERT_TRUE(file.Save(back, host).ok()) << where;
            ImageBuffer reread;
            ImageProperties properties;
            ASSERT_TRUE(ImageFile::Load(back, reread, properties).ok()) << where;
            EXPECT_TRUE(reread.Bytes() == image.Bytes()) << where;
        }
    }
}

TEST_F(HostDocumentStripBands, StripThatCannotBeReadFailsTheLoadAlike)
{
    TemporaryFolder folder;
    ImageBuffer image = TestImage(257, 900, 3, 0, 2);
    // The two codecs fail at different moments: LZW while a strip is decoded, uncompressed data
    // when the strip table is checked. Both go through the same loop over thread counts below.
    for (const uint16_t compression : {uint16_t{COMPRESSION_LZW}, uint16_t{COMPRESSION_NONE}}) {
        const std::string path = folder / "broken.tif";
        std::vector<std::pair<uint64_t, uint64_t>> strips;
        WriteStripedTiff(path, image, compression, 10, &strips);
        // 900 rows in strips of 10. The edits below rely on this, as strips 57 and 58 must exist.
        ASSERT_EQ(strips.size(), 90u);
        std::vector<uint8_t> bytes = ReadBytes(path);
        // Strip 57 starts at row 57 * 10 = 570, the row a decoding failure has to name.
        std::string said = "row 570 cannot be read";
        if (compression == COMPRESSION_LZW) {
            // Strip 57 (rows 570 .. 579) becomes codes the decoder refuses.
            std::memset(&bytes[strips[57].first], 0xFF, strips[57].second);
        } else {
            // Strip 57 points past the end of the file, which is refused
            // before any row is read: its entry is found in the offset
            // table (32-bit, this machine's order) beside strip 58's.
            const uint32_t pair[2] = {static_cast<uint32_t>(strips[57].first),
                                      static_cast<uint32_t>(strips[58].first)};
            // 0 stands for not found, which is unambiguous because the search starts at 8, after
            // the header of a classic TIFF. Two neighbouring offsets are matched together, as a
            // single 32-bit value could more easily turn up among the samples.
            size_t tableAt = 0;
            for (size_t at = 8; at + sizeof pair <= bytes.size() && tableAt == 0; ++at)
                if (std::memcmp(&bytes[at], pair, sizeof pair) == 0)
                    tableAt = at;
            ASSERT_NE(tableAt, 0u);
            // Only the first entry of the pair is replaced, so strip 58 keeps its offset. Strip 57
            // holds 10 * 257 * 3 * 2 = 15420 bytes, so the message must name the file's size +
            // 4096 + 15420 as the byte the data runs to.
            const auto past = static_cast<uint32_t>(bytes.size() + 4096);
            std::memcpy(&bytes[tableAt], &past, 4);
            said = "its image data runs to byte " + std::to_string(past + strips[57].second) +
                   ", past the end of the file (" + std::to_string(bytes.size()) + " bytes)";
        }
        WriteBytes(path, bytes);
        std::string single;
        for (const int threads : {1, 2, 8, 0}) {
            ZarvelParallel::SetMaxThreads(threads);
            const auto where = ::testing::Message() << compression << ", " << threads << " threads";
            PSEmulator host;
            HostDocumentFile file;
            const ImageStatus loaded = file.Load(path, host);
            ASSERT_FALSE(loaded.ok()) << where;
            EXPECT_EQ(loaded.code(), ImageStatus::kDamaged) << where;
            EXPECT_NE(loaded.message().find(said), std::string::npos) << where << loaded.message();
            // One thread comes first in the list, so its message is there for the other counts to
            // be compared with. A message that depended on which thread met the bad strip first
            // would differ here.
            if (threads == 1)
                single = loaded.message();
            else
                EXPECT_EQ(loaded.message(), single) << where;
        }
    }
}

// Records how the reader hands its rows over.
class BandRecordingTarget final : public ImageRowTarget, private ImageRowBands {
public:
    // Sizes the vectors before a row is asked for. They are not resized afterwards, so the
    // pointers BandRow gives out stay valid for the whole load. A target is used for one load, as
    // the band starts and the one-by-one count are not cleared here.
    ImageStatus Begin(const ImageLayout& layout, const ImageProperties&, int64_t) override
    {
        m_layout = layout;
        m_bytes.assign(static_cast<size_t>(layout.RowBytes() * layout.height), 0);
        m_filled.assign(static_cast<size_t>(layout.height), 0);
        return ImageStatus::Ok();
    }
    uint8_t* Row(int32_t y) override
    {
        // Counts the use of the row-by-row path, which the test expects to stay at 0 for a striped
        // file.
        ++m_oneByOne;
        return BandRow(y);
    }
    void RowDone(int32_t y) override { ++m_filled[static_cast<size_t>(y)]; }
    // The band interface is inherited privately, and the conversion to it is allowed here inside
    // the class, so the band calls are reached through this pointer.
    ImageRowBands* Bands() override { return this; }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    const std::vector<int>& Filled() const { return m_filled; }
    int OneByOne() const { return m_oneByOne; }
    const std::vector<int32_t>& BandStarts() const { return m_bandStarts; }

private:
    // Notes where a band starts, and also the closing call, whose first is the image height. The
    // answer true lets the read go on.
    bool NextBand(int32_t first, int32_t) override
    {
        m_bandStarts.push_back(first);
        return true;
    }
    // Rows do not overlap in m_bytes, so threads filling different rows need no lock.
    uint8_t* BandRow(int32_t y) override { return m_bytes.data() + m_layout.RowBytes() * y; }
    void BandRowsDone(int32_t first, int32_t end) override
    {
        // Ranges can be reported from several pool threads, so the counters are changed under the
        // lock. end is not part of the range.
        std::lock_guard<std::mutex> guard(m_lock);
        for (int32_t y = first; y < end; ++y)
            ++m_filled[static_cast<size_t>(y)];
    }

    ImageLayout m_layout;
    std::vector<uint8_t> m_bytes;
    // How often each row was reported done. A count and not a flag, so that a row delivered twice
    // shows up as 2.
    std::vector<int> m_filled;
    std::vector<int32_t> m_bandStarts;
    int m_oneByOne = 0;
    std::mutex m_lock;
};

TEST_F(HostDocumentStripBands, StripsComeInBandsEachRowOnce)
{
    TemporaryFolder folder;
    const std::string path = folder / "striped.tif";
    ImageBuffer image = TestImage(129, 1300, 3, 0, 2);
    // 1300 rows in strips of 9 make 144 full strips, 1296 rows, and a last strip of 4.
    WriteStripedTiff(path, image, COMPRESSION_LZW, 9);
    for (const int threads : {1, 4}) {
        ZarvelParallel::SetMaxThreads(threads);
        BandRecordingTarget target;
        ImageProperties properties;
        ASSERT_TRUE(ImageFile::Load(path, target, properties).ok());
        EXPECT_EQ(target.OneByOne(), 0) << threads << " threads";
        // Exactly 1 for every row: a 0 would be a row left out, a 2 a row read by two bands.
        EXPECT_EQ(target.Filled(), std::vector<int>(1300, 1)) << threads << " threads";
        EXPECT_TRUE(target.Bytes() == image.Bytes()) << threads << " threads";
        // Bands start on strips, top to bottom, and the end is announced.
        ASSERT_GE(target.BandStarts().size(), 3u);
        EXPECT_EQ(target.BandStarts().front(), 0);
        EXPECT_EQ(target.BandStarts().back(), 1300);
        for (size_t i = 1; i < target.BandStarts().size(); ++i) {
            EXPECT_GT(target.BandStarts()[i], target.BandStarts()[i - 1]);
            // The closing entry needs its own condition, as 1300 % 9 is 4 and so is not the start
            // of a strip.
            EXPECT_TRUE(target.BandStarts()[i] % 9 == 0 || target.BandStarts()[i] == 1300);
        }
    }
}

TEST_F(HostDocumentStripBands, CtrlCStopsTheReadBetweenBands)
{
    TemporaryFolder folder;
    const std::string path = folder / "striped.tif";
    ImageBuffer image = TestImage(64, 2000, 3, 0, 1);
    WriteStripedTiff(path, image, COMPRESSION_NONE, 8);
    // The handler has to be in place before the signal is raised, because by default SIGINT ends
    // the process. raise returns after the handler has run, so the request is already pending when
    // Load starts and the result does not depend on timing.
    HostProgress::InstallInterruptHandler();
    ASSERT_EQ(std::raise(SIGINT), 0);
    PSEmulator host;
    HostDocumentFile file;
    EXPECT_EQ(file.Load(path, host).code(), ImageStatus::kCancelled);
}

}  // namespace
