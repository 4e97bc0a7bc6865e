#include "PngRawProfile.h"

#include <algorithm>
#include <cctype>

#include "ZarvelStringUtils.h"

namespace PngRawProfile {
namespace {

// No EXIF block is larger than a PNG chunk the reader keeps.
constexpr size_t kMaxBytes = 32u << 20;

constexpr std::string_view kExifHeader{"Exif\0\0", 6};

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool IsExifKeyword(std::string_view keyword)
{
    return keyword == "Raw profile type exif" || keyword == "Raw profile type APP1";
}

std::vector<uint8_t> ExifBlock(std::string_view text)
{
    // "\nNAME\n   LENGTH\nHEX..." : the name's line, then the length.
    size_t at = text.find_first_not_of('\n');
    at = at == std::string_view::npos ? at : text.find('\n', at);
    if (at == std::string_view::npos)
        return {};
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    size_t length = 0;
    const size_t digitsStart = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        length = length * 10 + static_cast<size_t>(text[at] - '0');
        if (length > kMaxBytes)
            return {};
    }
    // Two hexadecimal digits a byte must still be there.
    if (at == digitsStart || length == 0 || length > (text.size() - at) / 2)
        return {};
    std::vector<uint8_t> bytes;
    bytes.reserve(length);
    int high = -1;
    for (; at < text.size() && bytes.size() < length; ++at) {
        if (IsSpace(text[at]))
            continue;
        const int digit = ZarvelStringUtils::HexDigitValue(text[at]);
        if (digit < 0)
            return {};
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (bytes.size() != length)
        return {};
    // The APP1 form starts with JPEG's EXIF header; the bare form does not.
    if (bytes.size() >= kExifHeader.size() && std::equal(kExifHeader.begin(), kExifHeader.end(), bytes.begin()))
        bytes.erase(bytes.begin(), bytes.begin() + kExifHeader.size());
    const bool tiff = bytes.size() >= 8 && (bytes[0] == 'I' || bytes[0] == 'M') && bytes[1] == bytes[0];
    return tiff ? bytes : std::vector<uint8_t>{};
}

} // namespace PngRawProfile
