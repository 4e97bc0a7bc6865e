// Writes one property-list resource of a plug-in bundle:
//   MakePiPL OUT.bin KIND NAME SYMBOL EVENT-STRING
// Big-endian: version, property count, then each property as vendor, key,
// id, data length and data padded to a multiple of 4.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Shifting from the top byte down gives big-endian output whatever the host's byte order: 4
// becomes 00 00 00 04.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Packs the first four characters, the first in the highest byte, so "kind" gives 0x6B696E64.
// Shorter text is filled with spaces and longer text is cut.
uint32_t Code(const std::string& text)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
    return v;
}

void PutProperty(std::vector<uint8_t>& out, const char* key, const std::vector<uint8_t>& data)
{
    PutU32(out, Code("8BIM"));
    PutU32(out, Code(key));
    PutU32(out, 0);
    // The length leaves out the padding: 6 bytes of data are stored as length 6 and followed by
    // two zeros. Padding goes by the size of the whole buffer, which works because everything
    // written before is a multiple of 4.
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4)
        out.push_back(0);
}

// One length byte, then the text without a terminator. The length must fit that byte, so main
// refuses names and symbols over 255 bytes.
std::vector<uint8_t> Pascal(const std::string& text)
{
    std::vector<uint8_t> data(text.size() + 1);
    data[0] = static_cast<uint8_t>(text.size());
    std::memcpy(data.data() + 1, text.data(), text.size());
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6 || std::strlen(argv[2]) != 4 || std::strlen(argv[3]) > 255 || std::strlen(argv[4]) > 255) {
        std::fprintf(stderr, "usage: MakePiPL OUT.bin KIND NAME SYMBOL EVENT-STRING\n");
        return 2;
    }
    std::vector<uint8_t> kind;
    PutU32(kind, Code(argv[2]));
    std::vector<uint8_t> terminology;
    PutU32(terminology, 0);
    PutU32(terminology, 0);
    PutU32(terminology, 0);
    terminology.push_back(0);
    terminology.push_back(0);
    // The extra 1 copies the string's closing zero too, after the 14 zero bytes in front.
    terminology.insert(terminology.end(), argv[5], argv[5] + std::strlen(argv[5]) + 1);

    std::vector<uint8_t> out;
    PutU32(out, 0);
    // This count must match the number of PutProperty calls below.
    PutU32(out, 4);
    PutProperty(out, "kind", kind);
    PutProperty(out, "name", Pascal(argv[3]));
    PutProperty(out, "mi64", Pascal(argv[4]));
    PutProperty(out, "hstm", terminology);

    const std::filesystem::path path(argv[1]);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in a failed state, the write then does nothing, and the exit
    // code is 1.
    return file ? 0 : 1;
}
