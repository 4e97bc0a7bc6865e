// A PNG's camera data in the older hexadecimal text form: read as the EXIF
// block when the text is whole; any other such text stays a text, and no
// length it declares is taken on trust.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ImageIO/ImageFile.h"
#include "ImageIO/PngRawProfile.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

const std::string kExifHeader("Exif\0\0", 6);

// The bytes in hexadecimal, 72 digits a line, as the writers of the form do.
std::string Hex(const std::string& bytes)
{
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
        hex += digits;
        if (i % 36 == 35)
            hex += '\n';
    }
    return hex;
}

std::string Profile(const std::string& hex, size_t length)
{
    char line[32];
    std::snprintf(line, sizeof line, "%8zu\n", length);
    return "\nexif\n" + std::string(line) + hex + "\n";
}

std::string Exif()
{
    const std::vector<uint8_t> block = TestExif();
    return std::string(block.begin(), block.end());
}

// The properties of a PNG saved with a text chunk of that keyword and text
// and loaded again.
ImageProperties ThroughPng(const TemporaryFolder& folder, const std::string& keyword, const std::string& text)
{
    ImageProperties properties;
    properties.format = ImageFormat::kPng;
    std::vector<uint8_t> chunk(keyword.begin(), keyword.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), text.begin(), text.end());
    properties.pngChunks.push_back({"tEXt", chunk});
    ImageBuffer image = TestImage(8, 4, 3, 0, 1);
    const std::string path = folder / "profile.png";
    EXPECT_TRUE(ImageFile::Save(path, image, properties).ok());
    ImageBuffer read;
    ImageProperties loaded;
    const ImageStatus status = ImageFile::Load(path, read, loaded);
    EXPECT_TRUE(status.ok()) << status.message();
    return loaded;
}

bool HasText(const ImageProperties& properties, const std::string& keyword, const std::string& text)
{
    std::vector<uint8_t> chunk(keyword.begin(), keyword.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), text.begin(), text.end());
    return std::any_of(properties.pngChunks.begin(), properties.pngChunks.end(),
                       [&](const auto& kept) { return kept.type == "tEXt" && kept.data == chunk; });
}

TEST(PngRawProfile, TheTextsBlockTravelsAsTheCameraData)
{
    TemporaryFolder folder;
    const std::vector<uint8_t> exif = TestExif();
    const struct {
        const char* keyword;
        std::string text;
    } cases[] = {
        {"Raw profile type exif", Profile(Hex(kExifHeader + Exif()), kExifHeader.size() + exif.size())},
        {"Raw profile type exif", Profile(Hex(Exif()), exif.size())},
        {"Raw profile type APP1", Profile(Hex(kExifHeader + Exif()), kExifHeader.size() + exif.size())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PngRawProfile::ExifBlock(c.text), exif) << c.text;
        const ImageProperties loaded = ThroughPng(folder, c.keyword, c.text);
        EXPECT_EQ(loaded.exif, exif) << c.text;
        // The block is written back as an eXIf chunk, not as a stale text.
        EXPECT_FALSE(HasText(loaded, c.keyword, c.text)) << c.text;
    }
}

TEST(PngRawProfile, AnyOtherSuchTextStaysATextAndGivesNoCameraData)
{
    TemporaryFolder folder;
    const std::string hex = Hex(kExifHeader + Exif());
    const size_t length = kExifHeader.size() + Exif().size();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a length beyond its digits", Profile(hex, length + 1)},
        {"a length beyond any block", "\nexif\n 99999999999999999999999\n" + hex},
        {"a length of 0", Profile(hex, 0)},
        {"no length", "\nexif\n"},
        {"no name line", "exif"},
        {"a digit that is not hexadecimal", Profile("zz" + hex.substr(2), length)},
        {"an odd number of digits", Profile(hex.substr(0, 9), 5)},
        {"only JPEG's header", Profile(Hex(kExifHeader), kExifHeader.size())},
        {"no TIFF structure", Profile(Hex("not a block"), 11)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(PngRawProfile::ExifBlock(c.text).empty()) << c.what;
        const ImageProperties loaded = ThroughPng(folder, "Raw profile type exif", c.text);
        EXPECT_TRUE(loaded.exif.empty()) << c.what;
        EXPECT_TRUE(HasText(loaded, "Raw profile type exif", c.text)) << c.what;
    }
}

}  // namespace
