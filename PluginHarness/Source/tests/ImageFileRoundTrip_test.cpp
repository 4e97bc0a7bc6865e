// Files written and read again, by the codecs alone and through the host:
// pixels, ICC profile, resolution and EXIF survive.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "support/ImageFileFixtures.h"
#include "support/SuiteFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

// One format and pixel layout to test. The cases are written as plain lists, so the order of the
// fields matters, and fields left off at the end take the defaults below.
struct RoundTripCase {
    const char* name;
    ImageFormat format;
    const char* extension;
    int32_t colorPlanes;
    int32_t alphaPlanes;
    int32_t sampleBytes;
    // The TIFF scheme number: 5 is LZW, 8 is Zip and 1 is none. A PSD case that sets psdPackBits
    // has to give a value here too, as PsdRgb16Raw does with 5, because the list is filled in
    // order.
    uint16_t tiffCompression = 5;
    bool psdPackBits = true;
};

// Shows the case's name instead of its index in the test's name. GoogleTest requires these names
// to be unique and free of spaces and punctuation.
std::string PrintName(const ::testing::TestParamInfo<RoundTripCase>& info)
{
    return info.param.name;
}

class ImageFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:

    // The extension comes from the case, so one test body serves all formats.
    std::string Path(const std::string& stem) const { return folder + "/" + stem + GetParam().extension; }

    // The original file: a generated image with a profile, EXIF and 300
    // pixels per inch.
    ImageProperties WriteOriginal(const std::string& path, const ImageBuffer& image) const
    {
        const RoundTripCase& c = GetParam();
        ImageProperties properties;
        properties.format = c.format;
        properties.iccProfile = TestICCProfile(c.format == ImageFormat::kJpeg ? 150000 : 0, c.colorPlanes == 1);
        properties.exif = TestExif();
        // Unit 1 is pixels per inch; the tests treat unit 2 as pixels per centimetre.
        properties.resolutionUnit = 1;
        properties.hResolution = 300;
        properties.vResolution = 300;
        properties.tiffCompression = c.tiffCompression;
        properties.psdPackBits = c.psdPackBits;
        // For a JPEG the EXIF block is also given as a ready APP1 marker (0xE1), with the "Exif"
        // prefix and two zero bytes that the format puts before it. properties.exif keeps the bare
        // block, which is what the tests compare after reading.
        if (c.format == ImageFormat::kJpeg) {
            std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
            app1.insert(app1.end(), properties.exif.begin(), properties.exif.end());
            properties.jpegMarkers.push_back({0xE1, app1});
            properties.jpegQuality = 95;
        }
        ImageBuffer source(image.Layout(), image.Bytes());
        const ImageStatus saved = ImageFile::Save(path, source, properties);
        EXPECT_TRUE(saved.ok()) << saved.message();
        // Returned so that a test can compare what it reads with what was asked for.
        return properties;
    }

    // The odd width gives rows such as 97 x 3 = 291 bytes, not a multiple of four, so a codec that
    // mixed up row length and padding would show it.
    ImageBuffer Original() const
    {
        const RoundTripCase& c = GetParam();
        return TestImage(97, 61, c.colorPlanes, c.alphaPlanes, c.sampleBytes);
    }

    // Must stay declared before folder, which is a reference into it and holds only as long as
    // this object lives.
    TemporaryFolder temporary;
    const std::string& folder = temporary.path();
};

// Decodes the whole file and drops the pixels. If the load fails the test is marked failed and
// whatever properties were filled in come back.
ImageProperties PropertiesOfFile(const std::string& path)
{
    ImageBuffer image;
    ImageProperties properties;
    EXPECT_TRUE(ImageFile::Load(path, image, properties).ok());
    return properties;
}

// JPEG is lossy: a smooth image, compared within a tolerance.
ImageBuffer SmoothImage(int32_t width, int32_t height, int32_t planes)
{
    ImageBuffer image;
    // Begin must come before the first Row, since it gives the buffer its layout: no alpha planes
    // and one byte a sample.
    static_cast<void>(image.Begin(ImageLayout{width, height, planes, 0, 1}, ImageProperties{}));
    // In 61 rows of RGB the values reach at most 40 + (96 + 60 x 3) / 2 = 178. In the 1,500 rows
    // of the copy test they pass 255 and wrap, 2336 becoming 32 for instance; that test compares
    // two files with each other and not with this image, so the jumps do no harm there.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < planes; ++c)
                image.Row(y)[x * planes + c] = static_cast<uint8_t>(40 + (x + y * (c + 1)) / 2);
    return image;
}

// Walks all samples of all planes by a running index. The count comes from a alone, so b must have
// at least as many samples; callers check the size or the planes first.
uint32_t LargestDifference(const ImageBuffer& a, const ImageBuffer& b)
{
    uint32_t largest = 0;
    const int64_t samples = a.Layout().RowSamples() * a.Layout().height;
    for (int64_t i = 0; i < samples; ++i) {
        const uint32_t x = a.Sample(i);
        const uint32_t y = b.Sample(i);
        // The smaller is taken from the larger because the values are unsigned: 10 - 12 would wrap
        // to 4294967294 and count as a huge difference.
        largest = std::max(largest, x > y ? x - y : y - x);
    }
    return largest;
}

// Tests the codecs without the host: the file is written from a generated image, read back and
// compared with that image and with the properties handed to the writer.
TEST_P(ImageFileRoundTrip, CodecsKeepPixelsAndProperties)
{
    const RoundTripCase& c = GetParam();
    const bool lossy = c.format == ImageFormat::kJpeg;
    const ImageBuffer image = lossy ? SmoothImage(97, 61, c.colorPlanes) : Original();
    const std::string path = Path("original");
    const ImageProperties written = WriteOriginal(path, image);

    ImageBuffer read;
    ImageProperties properties;
    const ImageStatus loaded = ImageFile::Load(path, read, properties);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(properties.format, c.format);
    // ASSERT, so that a wrong size ends the test before samples are compared by index.
    ASSERT_EQ(read.Layout().width, 97);
    ASSERT_EQ(read.Layout().height, 61);
    EXPECT_EQ(read.Layout().Planes(), c.colorPlanes + c.alphaPlanes);
    EXPECT_EQ(read.Layout().sampleBytes, c.sampleBytes);
    // JPEG may move a sample by up to 6 of 255 levels; the other formats must return every byte.
    if (lossy)
        EXPECT_LE(LargestDifference(read, image), 6u);
    else
        EXPECT_EQ(read.Bytes(), image.Bytes());
    EXPECT_EQ(properties.iccProfile, written.iccProfile);
    EXPECT_EQ(properties.exif, written.exif);
    // Both units are brought to pixels per inch. The tolerance leaves room for rounding in the
    // file: 300 per inch is 11811.02 per metre, and stored as the whole number 11811 it comes back
    // as 299.9994.
    EXPECT_NEAR(properties.hResolution * (properties.resolutionUnit == 2 ? 2.54 : 1), 300, 0.01);
    EXPECT_NEAR(properties.vResolution * (properties.resolutionUnit == 2 ? 2.54 : 1), 300, 0.01);
}

// Loads a file into the host and saves it over itself with no edit between, then compares the file
// read before with the file read after.
TEST_P(ImageFileRoundTrip, HostSavesAnUntouchedImageAsItWas)
{
    const RoundTripCase& c = GetParam();
    const bool lossy = c.format == ImageFormat::kJpeg;
    const ImageBuffer image = lossy ? SmoothImage(97, 61, c.colorPlanes) : Original();
    const std::string path = Path("edited");
    WriteOriginal(path, image);
    ImageBuffer before;
    ImageProperties beforeProperties;
    // The first reading is the reference, not the generated image, because a JPEG has already lost
    // something in its first encoding; only what the host adds is measured.
    ASSERT_TRUE(ImageFile::Load(path, before, beforeProperties).ok());

    {
        // The block ends the host and the document file before the saved file is read again, so
        // nothing they hold can stand in for what is on disk.
        PSEmulator host;
        HostDocumentFile file;
        const ImageStatus loaded = file.Load(path, host);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        // The host counts depth in bits, so one byte a sample is 8 and two are 16.
        EXPECT_EQ(host.Record().depth, c.sampleBytes * 8);
        const ImageStatus saved = file.Save(path, host);
        ASSERT_TRUE(saved.ok()) << saved.message();
    }

    ImageBuffer after;
    ImageProperties afterProperties;
    ASSERT_TRUE(ImageFile::Load(path, after, afterProperties).ok());
    ASSERT_EQ(after.Layout().Planes(), before.Layout().Planes());
    // Stricter than the 6 allowed after the first encoding, since an image that has been through
    // JPEG once changes less the second time.
    if (lossy)
        EXPECT_LE(LargestDifference(after, before), 4u);
    else
        EXPECT_EQ(after.Bytes(), before.Bytes());
    EXPECT_EQ(afterProperties.iccProfile, beforeProperties.iccProfile);
    EXPECT_EQ(afterProperties.exif, beforeProperties.exif);
    // Unit and values must match without conversion here: a save that turned inches into
    // centimetres would fail even if the resolution were equal.
    EXPECT_EQ(afterProperties.resolutionUnit, beforeProperties.resolutionUnit);
    EXPECT_DOUBLE_EQ(afterProperties.hResolution, beforeProperties.hResolution);
    EXPECT_DOUBLE_EQ(afterProperties.vResolution, beforeProperties.vResolution);
}

// A copy, which writes the rows of a TIFF or JPEG file while it reads
// them, writes the very file a load and then a save write.
TEST_P(ImageFileRoundTrip, ACopyWritesWhatALoadAndThenASaveWrite)
{
    const RoundTripCase& c = GetParam();
    const std::string original = Path("original");
    // Tall enough for the writer to catch up with the reader.
    constexpr int32_t kTallRows = 1500;
    // Only the height differs from the image the other tests use.
    WriteOriginal(original, c.format == ImageFormat::kJpeg
                                ? SmoothImage(97, kTallRows, c.colorPlanes)
                                : TestImage(97, kTallRows, c.colorPlanes, c.alphaPlanes, c.sampleBytes));
    const std::string saved = Path("saved");
    {
        PSEmulator host;
        HostDocumentFile file;
        ASSERT_TRUE(file.Load(original, host).ok());
        const ImageStatus status = file.Save(saved, host);
        ASSERT_TRUE(status.ok()) << status.message();
    }
    const std::string copied = Path("copied");
    // A fresh host and document file, so that the copy cannot draw on what the load and save above
    // left behind.
    PSEmulator host;
    HostDocumentFile file;
    HostDocumentFile::CopyStep failed = HostDocumentFile::CopyStep::kWrite;
    const ImageStatus status = file.Copy(original, copied, host, ImageFormat::kUnknown, failed);
    ASSERT_TRUE(status.ok()) << status.message();
    // Comparing whole files is stricter than comparing pixels: the order of the parts, the
    // compression and the metadata must agree as well.
    EXPECT_EQ(ReadBytes(copied), ReadBytes(saved));
    // The copy must also leave the source's properties in the document file, as a load does.
    EXPECT_EQ(file.Properties().iccProfile, PropertiesOfFile(original).iccProfile);
}

// Each of the three tests above runs once per case, 16 cases and so 48 tests, named like
// Formats/ImageFileRoundTrip.CodecsKeepPixelsAndProperties/TiffRgb8Lzw.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageFileRoundTrip,
    ::testing::Values(RoundTripCase{"TiffRgb8Lzw", ImageFormat::kTiff, ".tif", 3, 0, 1},
                      RoundTripCase{"TiffRgb16Lzw", ImageFormat::kTiff, ".tif", 3, 0, 2},
                      RoundTripCase{"TiffGrey8Lzw", ImageFormat::kTiff, ".tif", 1, 0, 1},
                      RoundTripCase{"TiffGrey16Lzw", ImageFormat::kTiff, ".tif", 1, 0, 2},
                      RoundTripCase{"TiffRgba8Zip", ImageFormat::kTiff, ".tif", 3, 1, 1, 8},
                      RoundTripCase{"TiffGreyAlpha16None", ImageFormat::kTiff, ".tif", 1, 1, 2, 1},
                      RoundTripCase{"TiffCmyk8Lzw", ImageFormat::kTiff, ".tif", 4, 0, 1},
                      RoundTripCase{"PngRgb8", ImageFormat::kPng, ".png", 3, 0, 1},
                      RoundTripCase{"PngRgba16", ImageFormat::kPng, ".png", 3, 1, 2},
                      RoundTripCase{"PngGrey16", ImageFormat::kPng, ".png", 1, 0, 2},
                      RoundTripCase{"PsdRgb8PackBits", ImageFormat::kPsd, ".psd", 3, 0, 1},
                      RoundTripCase{"PsdRgb16Raw", ImageFormat::kPsd, ".psd", 3, 0, 2, 5, false},
                      RoundTripCase{"PsdGreyAlpha8PackBits", ImageFormat::kPsd, ".psd", 1, 1, 1},
                      RoundTripCase{"PsdCmyk16PackBits", ImageFormat::kPsd, ".psd", 4, 0, 2},
                      RoundTripCase{"JpegRgb", ImageFormat::kJpeg, ".jpg", 3, 0, 1},
                      RoundTripCase{"JpegGrey", ImageFormat::kJpeg, ".jpg", 1, 0, 1}),
    PrintName);

// The writer hands libtiff the source's own rows unless libtiff would
// change them in place (the predictor, or a swap to a big-endian file):
// the source stays as it was in every case, and the file reads back equal.
TEST(TiffWrite, LeavesTheSourceRowsAsTheyWere)
{
    // The leading MM marks the block as big-endian. Passing it as the EXIF data is all that sets a
    // big-endian case apart, so the file's byte order follows from it.
    std::vector<uint8_t> bigEndianExif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                          0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0,
                                          0, 0, 0, 0};
    struct Case {
        uint16_t compression;
        uint16_t predictor;
        bool bigEndian;
    };
    // The first case needs neither change to the rows, the second only the swap, the third only
    // the predictor, the fourth both, and the last the swap together with LZW.
    for (const Case c : {Case{1, 1, false}, Case{1, 1, true}, Case{5, 2, false}, Case{8, 2, true}, Case{5, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << c.compression << " " << c.predictor << " " << c.bigEndian);
        // Two bytes a sample, because a byte swap would leave 8-bit samples unchanged and the test
        // would prove nothing. This image stays aside as the reference while source goes to the
        // writer.
        const ImageBuffer image = TestImage(37, 11, 3, 0, 2);
        ImageBuffer source(image.Layout(), image.Bytes());
        ImageProperties properties;
        properties.format = ImageFormat::kTiff;
        properties.tiffCompression = c.compression;
        properties.tiffPredictor = c.predictor;
        if (c.bigEndian)
            properties.exif = bigEndianExif;
        TemporaryFolder temporary;
        const std::string path = temporary.path() + "/written.tif";
        const ImageStatus saved = ImageFile::Save(path, source, properties);
        ASSERT_TRUE(saved.ok()) << saved.message();
        EXPECT_EQ(source.Bytes(), image.Bytes());
        ImageBuffer read;
        ImageProperties readProperties;
        ASSERT_TRUE(ImageFile::Load(path, read, readProperties).ok());
        EXPECT_EQ(read.Bytes(), image.Bytes());
        EXPECT_EQ(readProperties.exif, properties.exif);
    }
}

// Rows are written in strips of a good size rather than one by one, with
// the source's compression and predictor.
TEST(TiffWrite, StripsHoldManyRows)
{
    TemporaryFolder temporary;
    const std::string path = temporary.path() + "/wide.tif";
    ImageBuffer source = TestImage(3000, 64, 3, 0, 2);
    ImageProperties properties;
    properties.format = ImageFormat::kTiff;
    properties.tiffCompression = COMPRESSION_ADOBE_DEFLATE;
    properties.tiffPredictor = PREDICTOR_HORIZONTAL;
    ASSERT_TRUE(ImageFile::Save(path, source, properties).ok());
    // Read with libtiff itself, because ImageFile::Load would return the same pixels however the
    // rows were divided.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // Both start at 0, which is neither expected value, so a tag missing from the file fails the
    // comparison.
    uint16_t compression = 0;
    uint16_t predictor = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    const uint32_t strips = TIFFNumberOfStrips(tif);
    TIFFClose(tif);
    // 64 rows of 18,000 bytes in at most 8 strips means at least 8 rows, or 144,000 bytes, a strip
    // on average. One strip per row would give 64.
    EXPECT_LE(strips, 8u);  // a row is 18,000 bytes
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    ImageBuffer read;
    ImageProperties readProperties;
    ASSERT_TRUE(ImageFile::Load(path, read, readProperties).ok());
    EXPECT_EQ(read.Bytes(), source.Bytes());
}

// The camera data's first-directory tags of every kind the TIFF writer
// sets itself (a pair of shorts, a short, text, bytes with their count)
// are in the file with their values, and the whole block, EXIF directory
// included, reads back as it was.
TEST(TiffWrite, TheCameraDataIsInTheFileAndReadsBack)
{
    // IFD0: Orientation 6, PageNumber 0 1, Artist "Ana", ExifTag, XPTitle
    // (bytes); EXIF directory: ISO speed 200. Offsets from the block start.
    const std::vector<uint8_t> exif = {
        'I', 'I', 42, 0, 8, 0, 0, 0,
        5, 0,
        0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,
        0x29, 0x01, 3, 0, 2, 0, 0, 0, 0, 0, 1, 0,
        0x3B, 0x01, 2, 0, 4, 0, 0, 0, 'A', 'n', 'a', 0,
        0x69, 0x87, 4, 0, 1, 0, 0, 0, 74, 0, 0, 0,
        0x9B, 0x9C, 1, 0, 4, 0, 0, 0, 'T', 0, 'i', 0,
        0, 0, 0, 0,
        1, 0,
        0x27, 0x88, 3, 0, 1, 0, 0, 0, 200, 0, 0, 0,
        0, 0, 0, 0};
    TemporaryFolder temporary;
    const std::string path = temporary.path() + "/camera.tif";
    ImageBuffer source = TestImage(40, 30, 3, 0, 1);
    ImageProperties properties;
    properties.format = ImageFormat::kTiff;
    properties.exif = exif;
    const ImageStatus saved = ImageFile::Save(path, source, properties);
    ASSERT_TRUE(saved.ok()) << saved.message();

    // libtiff looks the tags up in the TIFF's own first directory, which shows that other programs
    // find them there and not only this reader.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // The page values start at 9 because 0 is a right answer for the page: starting at 0 would
    // hide a tag that was never read.
    uint16_t orientation = 0, page = 9, pages = 9;
    char* artist = nullptr;
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation), 1);
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page, &pages), 1);
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_ARTIST, &artist), 1);
    EXPECT_EQ(orientation, 6);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(pages, 1);
    // The text belongs to the open TIFF, so it has to be compared before TIFFClose.
    EXPECT_STREQ(artist, "Ana");
    TIFFClose(tif);

    ImageBuffer read;
    ImageProperties readProperties;
    ASSERT_TRUE(ImageFile::Load(path, read, readProperties).ok());
    EXPECT_EQ(read.Bytes(), source.Bytes());
    EXPECT_EQ(readProperties.exif, exif);
}

// A first-directory tag whose type no TIFF reader knows (769, as a damaged
// or hostile file can carry) is not set by the writer itself: the save
// goes on with the tags it knows and the pixels are whole.
TEST(TiffWrite, ATagOfAnUnknownTypeIsLeftOutOfTheWritersOwnTags)
{
    // The type is stored low byte first: 0x01, 0x03 is 0x0301, or 769. Apart from that the entry
    // is an ordinary Orientation tag with the value 6.
    const std::vector<uint8_t> exif = {
        'I', 'I', 42, 0, 8, 0, 0, 0,
        2, 0,
        0x12, 0x01, 0x01, 0x03, 1, 0, 0, 0, 6, 0, 0, 0,
        0x3B, 0x01, 2, 0, 4, 0, 0, 0, 'A', 'n', 'a', 0,
        0, 0, 0, 0};
    TemporaryFolder temporary;
    const std::string path = temporary.path() + "/odd.tif";
    ImageBuffer source = TestImage(20, 10, 3, 0, 1);
    ImageProperties properties;
    properties.format = ImageFormat::kTiff;
    properties.exif = exif;
    const ImageStatus saved = ImageFile::Save(path, source, properties);
    ASSERT_TRUE(saved.ok()) << saved.message();

    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    char* artist = nullptr;
    // Artist stands after the odd entry in the directory, so finding it shows that the writer
    // passed over that entry and did not stop there.
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_ARTIST, &artist), 1);
    EXPECT_STREQ(artist, "Ana");
    TIFFClose(tif);
    ImageBuffer read;
    ImageProperties readProperties;
    ASSERT_TRUE(ImageFile::Load(path, read, readProperties).ok());
    EXPECT_EQ(read.Bytes(), source.Bytes());
}

}  // namespace

namespace {

// A plug-in halves the image's width (the height stays, as the host's
// image-size event does with a width alone): the saved JPEG's EXIF block
// reports the new pixel size, and its profile is the old one.
TEST(ImageFileResize, TheExifPixelSizeFollowsTheDocument)
{
    TemporaryFolder folder;
    const std::string path = folder / "photo.jpg";
    ImageProperties properties;
    properties.format = ImageFormat::kJpeg;
    properties.exif = TestExifWithSize();
    // The same APP1 layout as in WriteOriginal: the prefix, then the bare block.
    std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), properties.exif.begin(), properties.exif.end());
    properties.jpegMarkers.push_back({0xE1, app1});
    properties.iccProfile = TestICCProfile();
    ImageBuffer source = TestImage(100, 50, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(path, source, properties).ok());

    {
        // The document is loaded, resized and saved over its source within this block, so the
        // reading below sees only what reached the disk.
        PSEmulator host;
        HostDocumentFile file;
        ASSERT_TRUE(file.Load(path, host).ok());
        ScopedDescriptor size;
        // Only a width is given, 40 percent: 100 pixels become 40 and the height stays 50.
        ASSERT_EQ(Desc().PutUnitFloat(size.get(), ZarvelFourCC("Wdth"), unitPercent, 40), kSPNoError);
        ASSERT_EQ(host.PlayEventImageSize(size.get()), kSPNoError);
        ASSERT_TRUE(file.Save(path, host).ok());
    }
    ImageBuffer read;
    ImageProperties after;
    ASSERT_TRUE(ImageFile::Load(path, read, after).ok());
    EXPECT_EQ(read.Layout().width, 40);
    EXPECT_EQ(read.Layout().height, 50);
    // Checked first, because the next lines index into the block. An equal length also shows that
    // the sizes were changed where they stood, without the block being laid out anew.
    ASSERT_EQ(after.exif.size(), properties.exif.size());
    // One byte is enough to compare, since 40 and 50 are both below 256.
    EXPECT_EQ(after.exif[88], 40);   // PixelXDimension, was 100
    EXPECT_EQ(after.exif[100], 50);  // PixelYDimension
    EXPECT_EQ(after.iccProfile, properties.iccProfile);
}

}  // namespace
