/*
 * Produces the input data for image-file tests in memory: ICC profiles, hand-laid EXIF blocks and
 * patterned images, with small helpers to move bytes to and from disk and to capture a command's
 * output. The EXIF blocks are literal byte tables whose offsets count from the first byte of the
 * block. An entry added or removed therefore shifts every later offset, and the numbers in the
 * tables must be changed with it.
 */
#include "ImageFileFixtures.h"

#include <lcms2.h>

#include "TestProfiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::vector<uint8_t> TestICCProfile(size_t extraBytes, bool grey)
{
    cmsToneCurve* gamma = grey ? cmsBuildGamma(nullptr, 2.2) : nullptr;
    cmsHPROFILE profile = grey ? cmsCreateGrayProfile(cmsD50_xyY(), gamma) : cmsCreate_sRGBProfile();
    // The profile holds its own copy of the curve, so the curve can go as soon as the profile
    // exists.
    if (gamma)
        cmsFreeToneCurve(gamma);
    if (extraBytes > 0) {
        std::vector<uint8_t> filler(extraBytes);
        // The filler runs 7, 38, 69 and so on and repeats after 256 bytes, so the same size gives
        // the same tag data each time.
        for (size_t i = 0; i < filler.size(); ++i)
            filler[i] = static_cast<uint8_t>(i * 31 + 7);
        cmsWriteRawTag(profile, static_cast<cmsTagSignature>(0x7a767466), filler.data(),
                       static_cast<cmsUInt32Number>(filler.size()));
    }
    return test_profiles::Save(profile);
}

namespace {

// The make "Zarvel", ended and padded to a word, as the directories above
// point to it.
void AppendMake(std::vector<uint8_t>& exif)
{
    // The array has 8 bytes: six letters, the written zero and the literal's own terminator. The
    // entries count 7 of them, and the eighth is the pad.
    const char make[] = "Zarvel\0";
    exif.insert(exif.end(), make, make + sizeof make);
}

}  // namespace

std::vector<uint8_t> TestExif()
{
    // "II", 42, IFD at 8; 2 entries: Make (ASCII "Zarvel\0", 7 bytes at
    // offset 38, padded to a word) and Orientation (SHORT 1); next IFD 0.
    std::vector<uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0,
                                 2, 0,
                                 0x0F, 0x01, 2, 0, 7, 0, 0, 0, 38, 0, 0, 0,
                                 0x12, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                 0, 0, 0, 0};
    // The text lands at 38 because 8 header bytes, 2 for the count, 2 * 12 for the entries and 4
    // for the next-directory link come before it.
    AppendMake(exif);
    return exif;
}

std::vector<uint8_t> TestBrokenExif()
{
    // IFD0 at 8: Make (7 bytes at 50), ExifTag (to 5000), GPSTag (to 8).
    std::vector<uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0,
                                 3, 0,
                                 0x0F, 0x01, 2, 0, 7, 0, 0, 0, 50, 0, 0, 0,
                                 0x69, 0x87, 4, 0, 1, 0, 0, 0, 0x88, 0x13, 0, 0,
                                 0x25, 0x88, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0,
                                 0, 0, 0, 0};
    // With three entries the text starts at 8 + 2 + 36 + 4 = 50, as the Make entry says.
    AppendMake(exif);
    return exif;
}

std::vector<uint8_t> TestExifWithSize()
{
    // Four entries end the first directory at 8 + 2 + 48 + 4 = 62, and two 8-byte rationals bring
    // the EXIF directory to 78. The whole block is 108 bytes.
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0,
                              4, 0,
                              0x1A, 0x01, 5, 0, 1, 0, 0, 0, 62, 0, 0, 0,
                              0x1B, 0x01, 5, 0, 1, 0, 0, 0, 70, 0, 0, 0,
                              0x28, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                              0x69, 0x87, 4, 0, 1, 0, 0, 0, 78, 0, 0, 0,
                              0, 0, 0, 0,
                              0x2C, 0x01, 0, 0, 1, 0, 0, 0,   // 300 / 1
                              0xB8, 0x0B, 0, 0, 10, 0, 0, 0,  // 3000 / 10
                              2, 0,
                              0x02, 0xA0, 4, 0, 1, 0, 0, 0, 100, 0, 0, 0,
                              0x03, 0xA0, 3, 0, 1, 0, 0, 0, 50, 0, 0, 0,
                              0, 0, 0, 0};
    return b;
}

ImageBuffer TestImage(int32_t width, int32_t height, int32_t colorPlanes, int32_t alphaPlanes, int32_t sampleBytes)
{
    ImageLayout layout{width, height, colorPlanes, alphaPlanes, sampleBytes};
    ImageBuffer image;
    static_cast<void>(image.Begin(layout, ImageProperties{}));
    const int64_t samples = layout.RowSamples() * height;
    const uint32_t maximum = sampleBytes == 2 ? 65535 : 255;
    for (int64_t i = 0; i < samples; ++i) {
        // The product is taken in 64 bits and then cut to the sample range: sample 3 becomes 51 in
        // 8 bits and 54579 in 16.
        uint32_t value = static_cast<uint32_t>((i * 2654435761u) >> 13) % (maximum + 1);
        if (i == 0)
            value = 0;
        else if (i == 1)
            value = maximum;
        else if (i == 2)
            value = (maximum + 1) / 2;
        // The index counts samples, not bytes, and 16-bit samples are stored in the machine's own
        // byte order.
        if (sampleBytes == 2)
            reinterpret_cast<uint16_t*>(image.Bytes().data())[i] = static_cast<uint16_t>(value);
        else
            image.Bytes()[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
    }
    return image;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    // The exit status is dropped and standard error is not captured, so a command that fails
    // silently looks like one that printed nothing.
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}
