/*
 * Reads and writes flattened Photoshop documents by converting between the file's planar,
 * big-endian channel rows and the interleaved native rows that image targets and sources use. Read
 * walks the sections in file order, checks every length, fills the properties and only then begins
 * the target, so a cut-off file is refused before a row is asked for. Write merges the properties
 * into the kept resource blocks, emits an empty layer section and then stores the pixels raw or
 * PackBits-coded. The file holds one whole channel after another while rows travel top to bottom,
 * so both directions address a row as channel * height + y.
 */
#include "PsdCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "FdWriter.h"
#include "PackBits.h"
#include "PsdResources.h"

namespace PsdCodec {
namespace {

constexpr uint16_t kModeGrey = 1;
constexpr uint16_t kModeRGB = 3;
constexpr uint16_t kModeCMYK = 4;
constexpr uint16_t kRaw = 0;
constexpr uint16_t kRLE = 1;

// Damaged is for files that contradict their own structure; Unsupported below is for valid
// documents of a kind this codec does not edit. The two give different status codes, so keep a new
// check on the right side.
ImageStatus Damaged(const std::string& what)
{
    return {ImageStatus::kDamaged, "the Photoshop document is damaged: " + what};
}

ImageStatus Unsupported(const std::string& what)
{
    return {ImageStatus::kUnsupported, what};
}

// Zero means a mode this codec does not handle. ReadHeader turns it into Unsupported, so Read can
// later use the result as a plane count without testing it again.
int32_t ColourPlanesOfMode(uint16_t mode)
{
    switch (mode) {
    case kModeGrey: return 1;
    case kModeRGB: return 3;
    case kModeCMYK: return 4;
    default: return 0;
    }
}

// Inverse of ColourPlanesOfMode for the counts 1, 3 and 4. Any other count would be labelled RGB,
// so a new colour model needs a case in both functions.
uint16_t ModeOfColourPlanes(int32_t planes)
{
    return planes == 1 ? kModeGrey : planes == 4 ? kModeCMYK : kModeRGB;
}

// One channel's row, planar and big-endian, into its place in an
// interleaved native row.
void Interleave(const uint8_t* plane, uint8_t* row, int32_t width, int32_t planes, int32_t channel, int32_t bytes)
{
    // The sample for column x of a channel lands at x * planes + channel: with three planes,
    // column 2 of channel 1 goes to index 7. The product is taken in 64 bits because a wide row
    // with several planes need not fit an int32_t.
    if (bytes == 1) {
        for (int32_t x = 0; x < width; ++x)
            row[int64_t{x} * planes + channel] = plane[x];
        return;
    }
    // The row is addressed in 16-bit units here, so the index stays the same as for bytes.
    // Building the value by shifts makes the result independent of the machine's byte order: file
    // bytes 0x12 0x34 become 0x1234.
    auto* out = reinterpret_cast<uint16_t*>(row);
    for (int32_t x = 0; x < width; ++x)
        out[int64_t{x} * planes + channel] = static_cast<uint16_t>(plane[2 * x] << 8 | plane[2 * x + 1]);
}

// Exact inverse of Interleave: picks one channel out of an interleaved row, and for 16-bit samples
// puts the high byte first, as the file needs. The plane must have room for width * bytes.
void Deinterleave(const uint8_t* row, uint8_t* plane, int32_t width, int32_t planes, int32_t channel, int32_t bytes)
{
    if (bytes == 1) {
        for (int32_t x = 0; x < width; ++x)
            plane[x] = row[int64_t{x} * planes + channel];
        return;
    }
    const auto* in = reinterpret_cast<const uint16_t*>(row);
    for (int32_t x = 0; x < width; ++x) {
        const uint16_t s = in[int64_t{x} * planes + channel];
        plane[2 * x] = static_cast<uint8_t>(s >> 8);
        plane[2 * x + 1] = static_cast<uint8_t>(s);
    }
}

// Calls write(channel, y, plane) for every channel row of the source, top
// to bottom, with the row's samples planar and big-endian. False when the
// source cancels.
template <typename Write>
bool ForEachChannelRow(ImageRowSource& source, std::vector<uint8_t>& plane, Write write)
{
    const ImageLayout& layout = source.Layout();
    for (int32_t y = 0; y < layout.height; ++y) {
        // Each source row is fetched once and split into all its channels before the next one is
        // asked for, so the source can be read strictly forwards.
        const uint8_t* row = source.RowAt(y);
        if (!row)
            return false;
        for (int32_t c = 0; c < layout.Planes(); ++c) {
            Deinterleave(row, plane.data(), layout.width, layout.Planes(), c, layout.sampleBytes);
            // A write callback that answers false ends the walk, but the result is still true,
            // because false is reserved for a cancelled source. A callback that stops early must
            // record its reason itself, as Write does with tooLong.
            if (!write(c, y, plane))
                return true;
        }
    }
    return true;
}

// Header fields as they stand in the file. They are within the supported ranges only after
// ReadHeader has returned Ok.
struct Header {
    uint16_t version = 0;
    uint16_t channels = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint16_t depth = 0;
    uint16_t mode = 0;
};

ImageStatus ReadHeader(ByteReader& reader, Header& h)
{
    std::span<const uint8_t> signature;
    if (!reader.Bytes(4, signature) || std::memcmp(signature.data(), "8BPS", 4) != 0)
        return Damaged("it does not start with the document signature");
    // The six skipped bytes are the reserved ones between version and channel count, which Write
    // fills with zeros.
    if (!reader.U16(h.version) || !reader.Skip(6) || !reader.U16(h.channels) || !reader.U32(h.rows) ||
        !reader.U32(h.columns) || !reader.U16(h.depth) || !reader.U16(h.mode))
        return Damaged("the header is cut short");
    if (h.version != 1 && h.version != 2)
        return Damaged("unknown version " + std::to_string(h.version));
    // The side limit depends on the version, so the version has to be checked first. A version 1
    // document 30001 pixels wide is refused, while version 2 allows up to 300000.
    const uint32_t maxSide = h.version == 1 ? 30000 : 300000;
    if (h.rows < 1 || h.columns < 1 || h.rows > maxSide || h.columns > maxSide)
        return Damaged("the image size " + std::to_string(h.columns) + " x " + std::to_string(h.rows) +
                       " is out of range");
    if (h.channels < 1 || h.channels > 56)
        return Damaged(std::to_string(h.channels) + " channels is out of range");
    // The mode is settled before the channel count is compared with it. An RGB document passes
    // with 3 or 4 channels, is damaged with 2 and unsupported with 5; the fourth channel becomes
    // the layout's alpha plane.
    const int32_t colour = ColourPlanesOfMode(h.mode);
    if (colour == 0)
        return Unsupported("only grey, RGB and CMYK documents can be edited (colour mode " +
                           std::to_string(h.mode) + ")");
    if (h.depth != 8 && h.depth != 16)
        return Unsupported("only 8 and 16 bits a channel can be edited, not " + std::to_string(h.depth));
    if (h.channels < colour)
        return Damaged("fewer channels than the colour mode needs");
    if (h.channels > colour + 1)
        return Unsupported("documents with more than one extra channel cannot be edited");
    return ImageStatus::Ok();
}

// A section with a 32-bit length: its bytes.
bool Section(ByteReader& reader, std::span<const uint8_t>& bytes)
{
    // The bytes are a view into the file, not a copy, and the reader ends up just past the
    // section. False covers both a missing length and a length beyond the end of the file.
    uint32_t length = 0;
    return reader.U32(length) && reader.Bytes(length, bytes);
}

}  // namespace

bool IsPsd(std::span<const uint8_t> file)
{
    return file.size() >= 4 && std::memcmp(file.data(), "8BPS", 4) == 0;
}

ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties)
{
    ByteReader reader(file);
    Header h;
    if (ImageStatus status = ReadHeader(reader, h); !status.ok())
        return status;
    // Version 2 widens two kinds of field used below: the layer section's lengths grow from 4 to 8
    // bytes and the entries of the row-length table from 2 to 4.
    const bool large = h.version == 2;

    std::span<const uint8_t> colourModeData;
    std::span<const uint8_t> resources;
    if (!Section(reader, colourModeData))
        return Damaged("the colour-mode data section runs past the end of the file");
    if (!Section(reader, resources))
        return Damaged("the image-resources section runs past the end of the file");
    if (!PsdResources::IsWellFormed(resources))
        return Damaged("a block of the image-resources section runs past the section's end");

    uint64_t layerSection = 0;
    uint64_t layerInfo = 0;
    if (large) {
        if (!reader.U64(layerSection))
            return Damaged("the layer section's length is cut short");
    } else {
        uint32_t length = 0;
        if (!reader.U32(length))
            return Damaged("the layer section's length is cut short");
        layerSection = length;
    }
    // Comparing with what remains, before the addition below, keeps a huge 64-bit length from
    // wrapping around and guarantees that imageDataStart lies within the file.
    if (layerSection > reader.Remaining())
        return Damaged("the layer section runs past the end of the file");
    const uint64_t imageDataStart = reader.Position() + layerSection;
    // The section begins with the length of its layer info, which is looked at only to learn
    // whether there were layers. A section too short for that field, or one with a zero length
    // there, counts as having none.
    if (layerSection >= (large ? 8u : 4u)) {
        uint32_t info32 = 0;
        if (large)
            static_cast<void>(reader.U64(layerInfo));
        else if (reader.U32(info32))
            layerInfo = info32;
    }
    // Seeking to the computed start skips the rest of the layer section, however much of it was
    // read above.
    static_cast<void>(reader.Seek(imageDataStart));

    uint16_t compression = 0;
    if (!reader.U16(compression))
        return Damaged("the image data is missing");
    if (compression != kRaw && compression != kRLE)
        return Unsupported("the document's image data uses compression " + std::to_string(compression) +
                           ", which cannot be read; save it with RLE or no compression");

    ImageLayout layout;
    layout.width = static_cast<int32_t>(h.columns);
    layout.height = static_cast<int32_t>(h.rows);
    layout.colorPlanes = ColourPlanesOfMode(h.mode);
    // ReadHeader allows at most one channel beyond the colours, so this is 0 or 1.
    layout.alphaPlanes = h.channels - layout.colorPlanes;
    layout.sampleBytes = h.depth / 8;

    properties.format = ImageFormat::kPsd;
    properties.psdLarge = large;
    properties.psdHadLayers = layerInfo > 0;
    // Remembered so that Write stores the pixels the way the source did.
    properties.psdPackBits = compression == kRLE;
    properties.psdColorModeData.assign(colourModeData.begin(), colourModeData.end());
    properties.psdResources.assign(resources.begin(), resources.end());
    if (auto icc = PsdResources::Find(resources, PsdResources::kICCProfile))
        properties.iccProfile.assign(icc->begin(), icc->end());
    if (auto exif = PsdResources::Find(resources, PsdResources::kExifData))
        properties.exif.assign(exif->begin(), exif->end());
    if (auto resolution = PsdResources::Find(resources, PsdResources::kResolutionInfo)) {
        double hRes = 0;
        double vRes = 0;
        // When the resolution block is too short or holds a zero, the three resolution properties
        // stay as the caller passed them in.
        if (PsdResources::ReadResolution(*resolution, hRes, vRes)) {
            properties.resolutionUnit = 1;
            properties.hResolution = hRes;
            properties.vResolution = vRes;
        }
    }

    // With at most 5 channels, 300000 rows and 600000 bytes a row, these products stay far below
    // the 64-bit limit, so the size comparisons that follow cannot wrap.
    const uint64_t planeRowBytes = uint64_t{h.columns} * layout.sampleBytes;
    const uint64_t channelRows = uint64_t{h.channels} * h.rows;
    // Where each channel row starts, and its coded length.
    std::vector<uint64_t> rowStart;
    // Filled only for RLE data. Raw rows all have the same size, so their places are computed
    // directly.
    std::vector<uint32_t> rowLength;
    if (compression == kRLE) {
        const uint64_t countBytes = large ? 4 : 2;
        // The table is checked against the file before the vectors are sized, so a small file
        // cannot demand large ones. It also means the reads in the loop have their bytes, which is
        // why their results are dropped.
        if (channelRows * countBytes > reader.Remaining())
            return Damaged("the table of row lengths runs past the end of the file");
        rowStart.resize(channelRows);
        rowLength.resize(channelRows);
        // The first coded row follows the table, and each later one starts where the previous
        // ended. Lengths of 10, 12 and 9 after a table ending at byte 500 give starts 500, 510 and
        // 522.
        uint64_t at = reader.Position() + channelRows * countBytes;
        for (uint64_t i = 0; i < channelRows; ++i) {
            uint32_t length = 0;
            if (large) {
                static_cast<void>(reader.U32(length));
            } else {
                uint16_t length16 = 0;
                static_cast<void>(reader.U16(length16));
                length = length16;
            }
            rowStart[i] = at;
            rowLength[i] = length;
            at += length;
        }
        // The starts only grow, so this one test of the final end covers each row and keeps the
        // later subspan calls in range.
        if (at > file.size())
            return Damaged("the coded rows run past the end of the file");
    } else if (channelRows * planeRowBytes > reader.Remaining()) {
        return Damaged("the image data is cut short");
    }

    if (!layout.IsValid())
        return {ImageStatus::kTooLarge, "the image is too large to hold"};
    // Begin gets the finished properties and layout, so whatever is added to the properties must
    // be set above this line.
    if (ImageStatus status = target.Begin(layout, properties, 0); !status.ok())
        return status;

    // Decode buffer for one channel row, reused for the whole image; PackBits::Decode has to
    // produce this width from each coded row.
    std::vector<uint8_t> plane(planeRowBytes);
    const uint64_t rawStart = reader.Position();
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = target.Row(y);
        if (!row)
            return ImageStatus::Cancelled();
        for (int32_t c = 0; c < h.channels; ++c) {
            // Rows are numbered through all channels: in a document of 100 rows, row 5 of channel
            // 2 is number 205. Both the table and the raw offset use that number.
            const uint64_t index = uint64_t(c) * h.rows + uint64_t(y);
            const uint8_t* samples = nullptr;
            if (compression == kRLE) {
                if (!PackBits::Decode(file.subspan(rowStart[index], rowLength[index]), plane))
                    return Damaged("row " + std::to_string(y) + " of channel " + std::to_string(c) +
                                   " does not decode to the image's width");
                samples = plane.data();
            } else {
                samples = file.data() + rawStart + index * planeRowBytes;
            }
            Interleave(samples, row, layout.width, layout.Planes(), c, layout.sampleBytes);
        }
        target.RowDone(y);
    }
    return ImageStatus::Ok();
}

ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties)
{
    const ImageLayout& layout = source.Layout();
    // A source that was a large document stays one even when it is now small; otherwise a side
    // over 30000 forces the large kind, matching the limit ReadHeader applies to version 1.
    const bool large = properties.psdLarge || layout.width > 30000 || layout.height > 30000;
    const int32_t planes = layout.Planes();

    // Work on a copy, as the properties are const. A damaged section is dropped whole, because
    // Replace and Remove rely on a section that can be walked to its end.
    std::vector<uint8_t> resources = properties.psdResources;
    if (!PsdResources::IsWellFormed(resources))
        resources.clear();
    if (!properties.iccProfile.empty()) {
        // The found block is a view into resources, so it must not be used once resources has been
        // assigned. A profile equal to the stored one leaves the section untouched, and an empty
        // profile leaves an existing ICC block in place.
        auto kept = PsdResources::Find(resources, PsdResources::kICCProfile);
        if (!kept || !std::equal(kept->begin(), kept->end(), properties.iccProfile.begin(), properties.iccProfile.end()))
            resources = PsdResources::Replace(resources, PsdResources::kICCProfile, properties.iccProfile);
    }
    // The EXIF resource as the properties hold it: a damaged one read is
    // not written back.
    if (auto kept = PsdResources::Find(resources, PsdResources::kExifData); kept && properties.exif.empty())
        resources = PsdResources::Remove(resources, PsdResources::kExifData);
    else if (!properties.exif.empty() &&
             (!kept || !std::equal(kept->begin(), kept->end(), properties.exif.begin(), properties.exif.end())))
        resources = PsdResources::Replace(resources, PsdResources::kExifData, properties.exif);
    if (properties.resolutionUnit == 1 || properties.resolutionUnit == 2) {
        // Unit 1 is pixels per inch and 2 is pixels per centimetre; the resource stores inches.
        // For example, 100 per centimetre becomes 254 per inch.
        const double toInch = properties.resolutionUnit == 2 ? 2.54 : 1.0;
        const double h = properties.hResolution * toInch;
        const double v = properties.vResolution * toInch;
        auto old = PsdResources::Find(resources, PsdResources::kResolutionInfo);
        double oldH = 0;
        double oldV = 0;
        // Both sides are compared after rounding to the 16.16 form the file stores, so a value
        // that merely lost precision on the way does not cause a rewrite.
        const bool same = old && PsdResources::ReadResolution(*old, oldH, oldV) &&
                          std::lround(oldH * 65536) == std::lround(h * 65536) &&
                          std::lround(oldV * 65536) == std::lround(v * 65536);
        if (!same) {
            // The old data goes in so that its display units survive the new numbers.
            const std::vector<uint8_t> info =
                PsdResources::ResolutionInfo(h, v, old ? *old : std::span<const uint8_t>{});
            resources = PsdResources::Replace(resources, PsdResources::kResolutionInfo, info);
        }
    }

    FdWriter out(fd);
    out.Append(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("8BPS"), 4));
    out.AppendU16(large ? 2 : 1);
    const uint8_t reserved[6] = {};
    out.Append(reserved);
    out.AppendU16(static_cast<uint16_t>(planes));
    out.AppendU32(static_cast<uint32_t>(layout.height));
    out.AppendU32(static_cast<uint32_t>(layout.width));
    out.AppendU16(static_cast<uint16_t>(layout.sampleBytes * 8));
    out.AppendU16(ModeOfColourPlanes(layout.colorPlanes));
    out.AppendU32(static_cast<uint32_t>(properties.psdColorModeData.size()));
    out.Append(properties.psdColorModeData);
    out.AppendU32(static_cast<uint32_t>(resources.size()));
    out.Append(resources);
    // A zero length stands for an empty layer section. Its width must follow the version, or the
    // reader would look for the image data four bytes off.
    if (large)
        out.AppendU64(0);
    else
        out.AppendU32(0);

    const int64_t planeRowBytes = int64_t{layout.width} * layout.sampleBytes;
    std::vector<uint8_t> plane(static_cast<size_t>(planeRowBytes));
    if (!properties.psdPackBits) {
        out.AppendU16(kRaw);
        const uint64_t start = out.Position();
        // Rows arrive one per channel in turn but belong in separate channel runs, so each is
        // written at its own offset. With 4 rows of 10 bytes, row 2 of channel 1 goes to start +
        // (4 + 2) * 10 = start + 60.
        const bool complete = ForEachChannelRow(source, plane, [&](int32_t c, int32_t y, const auto& samples) {
            out.WriteAt(start + (uint64_t(c) * layout.height + y) * planeRowBytes, samples);
            return true;
        });
        if (!complete)
            return ImageStatus::Cancelled();
    } else {
        // Each channel's coded rows are kept until every row is seen: the
        // row-length table comes first and the channels one after another.
        std::vector<std::vector<uint8_t>> coded(planes);
        // Indexed by channel * height + y, the order in which the table is written and Read
        // expects it.
        std::vector<uint32_t> lengths(static_cast<size_t>(planes) * layout.height);
        bool tooLong = false;
        const bool complete = ForEachChannelRow(source, plane, [&](int32_t c, int32_t y, const auto& samples) {
            // Encode appends to the channel's buffer, so the row's coded length is the growth in
            // size.
            const size_t before = coded[c].size();
            PackBits::Encode(samples, coded[c]);
            const size_t length = coded[c].size() - before;
            // A version 1 table entry has 16 bits, so a coded row may take at most 65535 bytes.
            // Returning false ends the walk, and the flag then tells this case apart from a normal
            // end.
            tooLong = !large && length > 0xFFFF;
            lengths[size_t(c) * layout.height + y] = static_cast<uint32_t>(length);
            return !tooLong;
        });
        if (!complete)
            return ImageStatus::Cancelled();
        if (tooLong)
            return {ImageStatus::kNotWritten, "a coded row is too long for the document kind"};
        // Nothing of the image data has been appended before this point, as the lengths are known
        // only after the last row.
        out.AppendU16(kRLE);
        for (uint32_t length : lengths) {
            if (large)
                out.AppendU32(length);
            else
                out.AppendU16(static_cast<uint16_t>(length));
        }
        for (const auto& channel : coded)
            out.Append(channel);
    }
    // Write errors are collected by the writer and asked for once here, so success must not be
    // reported before Flush.
    if (const int error = out.Flush())
        return ImageStatus::WriteFailed(error);
    return ImageStatus::Ok();
}

}  // namespace PsdCodec
