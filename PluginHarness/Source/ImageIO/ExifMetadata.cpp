#include "ExifMetadata.h"

#include <algorithm>
#include <bit>
#include <mutex>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "ZarvelErrors.h"

namespace ExifMetadata {
namespace {

// First-directory tags that describe the pixels or are carried otherwise
// (resolution, profile, XMP, IPTC): never taken from one file to another.
constexpr uint16_t kImageTags[] = {
    254, 255, 256, 257, 258, 259, 262, 263, 266, 273, 277, 278, 279, 280, 281, 282, 283, 284, 296, 301,
    317, 318, 319, 320, 322, 323, 324, 325, 330, 338, 339, 340, 341, 347, 513, 514, 529, 530, 531, 532,
    700, 33723, 34377, 34675};

constexpr uint16_t kExifPointer = 34665;
constexpr uint16_t kGpsPointer = 34853;

// Tags whose values are offsets into the block they came from.
constexpr uint16_t kPointerTags[] = {kExifPointer, kGpsPointer, 40965, 37500};

template <size_t N>
bool Holds(const uint16_t (&tags)[N], uint16_t tag)
{
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// The thumbnail's directory or that of another image in the block.
bool OtherImage(const std::string& group)
{
    return group == "Thumbnail" || group.rfind("SubImage", 0) == 0 || (group.rfind("Image", 0) == 0 && group != "Image");
}

bool Carried(const Exiv2::Exifdatum& datum)
{
    const std::string group = datum.groupName();
    if (OtherImage(group))
        return false;
    return group != "Image" || !Holds(kImageTags, datum.tag());
}

bool KnownIn(const char* group, uint16_t tag)
{
    for (const Exiv2::TagInfo* info = Exiv2::ExifTags::tagList(group); info && info->tag_ != 0xFFFF; ++info)
        if (info->tag_ == tag)
            return true;
    return false;
}

// The tags that travel. Some older cameras keep the photograph's own tags
// (date taken, exposure, ISO) in the thumbnail's directory, where other
// readers find them; a TIFF file has no such directory, so they move to
// where the tag belongs (the EXIF directory when it is one of its tags,
// else the first), unless the tag is there already.
Exiv2::ExifData CarriedData(const Exiv2::ExifData& data)
{
    Exiv2::ExifData carried;
    for (const Exiv2::Exifdatum& datum : data)
        if (Carried(datum))
            carried.add(datum);
    for (const Exiv2::Exifdatum& datum : data) {
        const uint16_t tag = datum.tag();
        if (!OtherImage(datum.groupName()) || Holds(kImageTags, tag) || Holds(kPointerTags, tag))
            continue;
        const char* home = KnownIn("Photo", tag) ? "Photo" : KnownIn("Image", tag) ? "Image" : nullptr;
        if (!home)
            continue;
        const Exiv2::ExifKey key(tag, home);
        if (carried.findKey(key) == carried.end())
            carried.add(key, &datum.value());
    }
    return carried;
}

// exiv2 reports what it skips through one process-wide handler: the
// messages of one decode are gathered while it runs, one decode at a time.
std::mutex gDecodeLock;
std::string* gDropped = nullptr;

void Gather(int level, const char* message)
{
    if (gDropped && level >= Exiv2::LogMsg::warn && message)
        *gDropped += message;
}

class Gathering {
public:
    explicit Gathering(std::string& dropped) : m_lock(gDecodeLock)
    {
        gDropped = &dropped;
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::LogMsg::setHandler(Gather);
    }
    ~Gathering() { gDropped = nullptr; }

private:
    std::lock_guard<std::mutex> m_lock;
};

std::vector<uint8_t> Encoded(const Exiv2::ExifData& data, Exiv2::ByteOrder order)
{
    Exiv2::ExifData carried = CarriedData(data);
    if (carried.empty())
        return {};
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order, carried);
    return blob;
}

void LogDropped(const std::string& where, const std::string& dropped)
{
    ZarvelErrors::LogEntry("ExifMetadata> %s: unreadable EXIF data dropped: %s\n", where.c_str(), dropped.c_str());
}

}  // namespace

std::vector<uint8_t> Checked(std::span<const uint8_t> block, const std::string& where)
{
    if (block.empty())
        return {};
    std::string dropped;
    std::vector<uint8_t> result;
    try {
        Gathering gathering(dropped);
        Exiv2::ExifData data;
        const Exiv2::ByteOrder order =
            Exiv2::ExifParser::decode(data, block.data(), static_cast<uint32_t>(block.size()));
        if (dropped.empty() && !data.empty())
            return std::vector<uint8_t>(block.begin(), block.end());
        result = Encoded(data, order);
    } catch (const std::exception& error) {
        dropped += error.what();
        result.clear();
    }
    LogDropped(where, dropped.empty() ? std::string("no directory reads") : dropped);
    return result;
}

std::vector<uint8_t> FromTiff(std::span<const uint8_t> file, const std::string& where)
{
    std::string dropped;
    std::vector<uint8_t> result;
    try {
        Gathering gathering(dropped);
        Exiv2::ExifData data;
        Exiv2::IptcData iptc;
        Exiv2::XmpData xmp;
        const Exiv2::ByteOrder order =
            Exiv2::TiffParser::decode(data, iptc, xmp, file.data(), static_cast<uint32_t>(file.size()));
        result = Encoded(data, order);
    } catch (const std::exception& error) {
        dropped += error.what();
        result.clear();
    }
    if (!dropped.empty())
        LogDropped(where, dropped);
    return result;
}

std::vector<ImageProperties::TiffTag> FirstDirectoryTags(std::span<const uint8_t> block)
{
    std::vector<ImageProperties::TiffTag> tags;
    std::string dropped;
    try {
        Gathering gathering(dropped);
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, block.data(), static_cast<uint32_t>(block.size()));
        const Exiv2::ByteOrder native =
            std::endian::native == std::endian::little ? Exiv2::littleEndian : Exiv2::bigEndian;
        for (const Exiv2::Exifdatum& datum : CarriedData(data)) {
            // The pointers to the EXIF and GPS directories are the writer's own.
            if (datum.groupName() != "Image" || Holds(kPointerTags, datum.tag()))
                continue;
            ImageProperties::TiffTag tag;
            tag.tag = datum.tag();
            tag.type = static_cast<uint16_t>(datum.typeId());
            tag.count = static_cast<uint32_t>(datum.count());
            tag.bytes.resize(datum.size());
            datum.copy(tag.bytes.data(), native);
            tags.push_back(std::move(tag));
        }
    } catch (const std::exception&) {
        tags.clear();  // IntoTiff writes what reads and reports the rest
    }
    return tags;
}

ImageStatus IntoTiff(const std::string& path, std::span<const uint8_t> block)
{
    std::string dropped;
    try {
        Gathering gathering(dropped);
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, block.data(), static_cast<uint32_t>(block.size()));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        Exiv2::ExifData& into = image->exifData();
        for (const Exiv2::Exifdatum& datum : CarriedData(data))
            into[datum.key()] = datum.value();
        image->writeMetadata();
    } catch (const std::exception& error) {
        return {ImageStatus::kNotWritten, std::string("the EXIF data cannot be written: ") + error.what()};
    }
    return ImageStatus::Ok();
}

}  // namespace ExifMetadata
