// The camera data (EXIF) of a photograph goes through kalvane into every
// kind of file, at both depths where the kind has them, and reads the same
// to exiftool after as before, in each form that writers and older cameras
// leave it in.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "ImageIO/ImageFile.h"
#include "support/CameraData.h"
#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

// The form decides how MakeSource adds camera data to an image that was saved with none set.
enum class Form {
    kExiftool,            // as exiftool writes it (a PNG's eXIf chunk before the pixels)
    kAfterPixels,         // a PNG's eXIf chunk after the pixels
    kHexText,             // a PNG's compressed "Raw profile type exif" text, as exiv2 writes it
    kThumbnailDirectory,  // a 1998 compact: big-endian, the shot's tags in the thumbnail's directory
    kMakerNoteIso,        // an early-2000s compact: the ISO only in its maker note
    kZoneSuffix,          // a date taken with a zone suffix
};

// The name must be unique within one CheckCopies call, since it names the source and its copies:
// png8 gives png8.png, then png8-copy.png, png8-copy.jpg and png8-copy.tif. A second source of the
// same name and extension would overwrite the first.
struct Source {
    const char* name;
    Form form;
    ImageFormat format;
    const char* extension;
    int32_t sampleBytes;
};

struct Kind {
    const char* extension;
    bool sixteenBits;
};
constexpr Kind kKinds[] = {{"png", true}, {"jpg", false}, {"tif", true}};

using Tags = std::vector<std::pair<const char*, const char*>>;

// The same shot as the exiftool command in MakeSource writes, with fractions where exiv2 takes
// them: 56/10 is f/5.6. Orientation 6 is not the default of 1, so an orientation lost or reset on
// the way shows.
const Tags kShot = {{"Exif.Image.Make", "Zarvel"},
                    {"Exif.Image.Model", "KV One"},
                    {"Exif.Image.Orientation", "6"},
                    {"Exif.Photo.DateTimeOriginal", "2024:05:06 07:08:09"},
                    {"Exif.Photo.ExposureTime", "1/250"},
                    {"Exif.Photo.FNumber", "56/10"},
                    {"Exif.Photo.ISOSpeedRatings", "400"}};

// Adds the tags to what the file already holds. A tag that exiv2 refuses ends the function before
// anything is written, so the file stays as it was.
void WriteWithExiv2(const std::string& path, const Tags& tags, Exiv2::ByteOrder order = Exiv2::littleEndian)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    for (const auto& [key, value] : tags)
        ASSERT_EQ(image->exifData()[key].setValue(value), 0) << key;
    image->setByteOrder(order);
    image->writeMetadata();
}

// Moves the PNG file's chunk of that type to just before its end chunk.
void MoveChunkAfterPixels(const std::string& path, const std::string& type)
{
    const std::vector<uint8_t> file = ReadBytes(path);
    // The 8-byte PNG signature stays in front, and every chunk goes whole into one of three lists,
    // which keeps the order within each. A chunk's checksum covers its type and data but not its
    // place, so it stays valid after the move.
    std::vector<uint8_t> kept(file.begin(), file.begin() + 8), moved, end;
    for (size_t at = 8; at + 12 <= file.size();) {
        // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum.
        // Length bytes 0, 0, 1, 44 give 300, and the chunk takes 312 bytes. The loop condition
        // leaves at least 12 bytes, so the subtraction in the next check cannot wrap.
        const size_t length = size_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        ASSERT_LE(length, file.size() - at - 12);
        const std::string chunkType(file.begin() + at + 4, file.begin() + at + 8);
        std::vector<uint8_t>& into = chunkType == type ? moved : chunkType == "IEND" ? end : kept;
        into.insert(into.end(), file.begin() + at, file.begin() + at + 12 + length);
        at += 12 + length;
    }
    ASSERT_FALSE(moved.empty()) << "no " << type << " chunk in " << path;
    kept.insert(kept.end(), moved.begin(), moved.end());
    kept.insert(kept.end(), end.begin(), end.end());
    WriteBytes(path, kept);
}

std::string MakeSource(const std::string& folder, const Source& source)
{
    const std::string path = folder + "/" + source.name + "." + source.extension;
    ImageProperties properties;
    properties.format = source.format;
    ImageBuffer image = TestImage(48, 32, 3, 0, source.sampleBytes);
    const ImageStatus saved = ImageFile::Save(path, image, properties);
    EXPECT_TRUE(saved.ok()) << saved.message();
    switch (source.form) {
    case Form::kExiftool:
    case Form::kAfterPixels:
        // The # after Orientation makes exiftool take 6 as the stored number and not as a
        // description to look up.
        EXPECT_EQ(RunCommand("exiftool -q -overwrite_original -Make=Zarvel '-Model=KV One' -Orientation#=6 "
                             "'-DateTimeOriginal=2024:05:06 07:08:09' -ExposureTime=1/250 -FNumber=5.6 -ISO=400 '" +
                             path + "'")
                      .status,
                  0);
        if (source.form == Form::kAfterPixels)
            MoveChunkAfterPixels(path, "eXIf");
        break;
    case Form::kHexText: WriteWithExiv2(path, kShot); break;
    case Form::kThumbnailDirectory:
        WriteWithExiv2(path,
                       {{"Exif.Image.Make", "ZARVEL"},
                        {"Exif.Image.Model", "KV 98"},
                        {"Exif.Thumbnail.ImageWidth", "80"},
                        {"Exif.Thumbnail.ImageLength", "60"},
                        {"Exif.Thumbnail.DateTimeOriginal", "1998:07:08 09:10:11"},
                        {"Exif.Thumbnail.ExposureTime", "1/60"},
                        {"Exif.Thumbnail.FNumber", "28/10"},
                        {"Exif.Thumbnail.ISOSpeedRatings", "100"}},
                       Exiv2::bigEndian);
        break;
    case Form::kMakerNoteIso:
        // No ISOSpeedRatings is written, so the maker note is the only place to find the ISO. The
        // exposure of 10/1250 is 1/125 left unreduced.
        WriteWithExiv2(path, {{"Exif.Image.Make", "NIKON"},
                              {"Exif.Image.Model", "E990"},
                              {"Exif.Photo.DateTimeOriginal", "2001:02:03 04:05:06"},
                              {"Exif.Photo.ExposureTime", "10/1250"},
                              {"Exif.Photo.FNumber", "40/10"},
                              {"Exif.Nikon1.ISOSpeed", "0 200"}});
        break;
    case Form::kZoneSuffix:
        // The suffix makes the date 25 characters long, where a plain EXIF date has 19.
        WriteWithExiv2(path, {{"Exif.Image.Make", "Zarvel"},
                              {"Exif.Photo.DateTimeOriginal", "2004:05:06 07:08:09+02:00"},
                              {"Exif.Photo.ExposureTime", "1/30"},
                              {"Exif.Photo.ISOSpeedRatings", "800"}});
        break;
    }
    return path;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Two tabs in a row give an empty field, but a tab at the very end gives none. The count of 11
    // checked below therefore relies on the last column being filled, with "-" when there is
    // nothing to say.
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Make, model, orientation, date taken, exposure, f-number and ISO.
std::string ShotOf(const std::string& line)
{
    const std::vector<std::string> fields = Fields(line);
    std::string shot;
    for (size_t i = 0; i < 7 && i < fields.size(); ++i)
        shot += fields[i] + "\t";
    return shot;
}

class KalvaneCameraData : public ::testing::Test {
protected:
    // Copies each source into every kind of file that holds its depth:
    // each copy reads as its source, with nothing for exiftool to warn of.
    void CheckCopies(std::initializer_list<Source> sources)
    {
        // GTEST_SKIP returns from this helper only, which is enough because each test's body is
        // this single call.
        if (!HaveTool("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        std::vector<std::string> files;
        // Runs parallel to files and gives the index of each file's source; a source points to
        // itself. An 8-bit source at 0 has its copies at 1 to 3, and a 16-bit one at 4 has only 5
        // and 6, as JPEG is left out.
        std::vector<size_t> sourceOf;
        for (const Source& source : sources) {
            const std::string original = MakeSource(temporary.path(), source);
            const size_t index = files.size();
            files.push_back(original);
            sourceOf.push_back(index);
            for (const Kind& kind : kKinds) {
                if (source.sampleBytes == 2 && !kind.sixteenBits)
                    continue;
                const std::string copy = temporary / (std::string(source.name) + "-copy." + kind.extension);
                const KalvaneRun run = RunKalvane("copy '" + original + "' '" + copy + "'");
                EXPECT_EQ(run.status, 0) << copy << ": " << run.output;
                files.push_back(copy);
                sourceOf.push_back(index);
            }
        }
        // One call reads all the files, and the lines are matched to them by position, so a
        // missing line would shift every later comparison.
        const std::vector<std::string> read = CameraData(files);
        ASSERT_EQ(read.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            const std::vector<std::string> fields = Fields(read[i]);
            ASSERT_EQ(fields.size(), 11u) << files[i] << ": " << read[i];
            if (sourceOf[i] == i) {
                // The source holds what the form puts in it.
                EXPECT_NE(fields[0], "-") << files[i];
                EXPECT_NE(fields[3], "-") << files[i];
                EXPECT_NE(fields[6], "-") << files[i];
                continue;
            }
            // Compared with what exiftool reads from the source, not with fixed text, so one check
            // serves every form, including those that lack some tags.
            EXPECT_EQ(ShotOf(read[i]), ShotOf(read[sourceOf[i]])) << files[i];
            // Checked on the copies only, so a source in an odd form may draw a warning of its
            // own.
            EXPECT_EQ(fields[10], "-") << files[i];
        }
    }

    TemporaryFolder temporary;
};

TEST_F(KalvaneCameraData, APngsCameraDataReachesEveryKindAtBothDepthsInEachForm)
{
    // Five 8-bit sources with three copies each and four 16-bit ones with two each make 23 copies,
    // 32 files with the sources.
    CheckCopies({{"png8", Form::kExiftool, ImageFormat::kPng, "png", 1},
                 {"png16", Form::kExiftool, ImageFormat::kPng, "png", 2},
                 {"png8-after", Form::kAfterPixels, ImageFormat::kPng, "png", 1},
                 {"png16-after", Form::kAfterPixels, ImageFormat::kPng, "png", 2},
                 {"png8-text", Form::kHexText, ImageFormat::kPng, "png", 1},
                 {"png16-text", Form::kHexText, ImageFormat::kPng, "png", 2},
                 {"tif8", Form::kExiftool, ImageFormat::kTiff, "tif", 1},
                 {"tif16", Form::kExiftool, ImageFormat::kTiff, "tif", 2},
                 {"jpg", Form::kExiftool, ImageFormat::kJpeg, "jpg", 1}});
}

TEST_F(KalvaneCameraData, OlderCamerasDataReachesEveryKind)
{
    // All three are 8-bit, so each is copied into all three kinds.
    CheckCopies({{"compact-1998", Form::kThumbnailDirectory, ImageFormat::kJpeg, "jpg", 1},
                 {"compact-2001", Form::kMakerNoteIso, ImageFormat::kJpeg, "jpg", 1},
                 {"zone", Form::kZoneSuffix, ImageFormat::kJpeg, "jpg", 1}});
}

}  // namespace
