/*
 * Maps a resource type and number to a file in the current resources folder, and decodes string
 * lists and version records from the bytes. Reads and writes build their path in the same helper,
 * which asks for the current folder on each call, so a change of context takes effect at the next
 * access. The decoders work on a freshly read copy and check its size before they use an offset
 * taken from it.
 */
#include "TkResources.h"

#include <fstream>
#include <iterator>

#include "ZarvelAtomicFile.h"
#include "ZarvelResourceContext.h"

namespace {

constexpr size_t kMaxResourceBytes = 16 * 1024 * 1024;

std::string ResourcePath(const std::string& type, int id)
{
    // "STR#" and 128 give <folder>/STR#/128.bin. A type with a "/" or a leading "." could lead out
    // of the resources folder, so it gets the empty path, which callers treat as no resource.
    const std::string folder = ZarvelResourceContext::Current();
    if (folder.empty() || type.empty() || type.find('/') != std::string::npos || type[0] == '.')
        return {};
    return folder + "/" + type + "/" + std::to_string(id) + ".bin";
}

} // namespace

std::optional<std::vector<uint8_t>> TkReadResource(const std::string& type, int id)
{
    const std::string path = ResourcePath(type, id);
    if (path.empty())
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    char chunk[4096];
    // The last read usually comes up short and fails the stream, yet gcount() still reports its
    // bytes; without that second test the tail of the file would be lost. An empty file gives an
    // empty vector, not nothing.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > kMaxResourceBytes)
            return std::nullopt;
    }
    return bytes;
}

int TkWriteResource(const std::string& type, int id, const std::vector<uint8_t>& bytes)
{
    const std::string path = ResourcePath(type, id);
    if (path.empty())
        return kTkResourceNotFound;
    return ZarvelAtomicFile::Replace(path, bytes.data(), bytes.size());
}

std::optional<std::string> TkIndString(int listId, int index)
{
    const auto list = TkReadResource("STR#", listId);
    if (!list || list->size() < 2 || index < 1)
        return std::nullopt;
    const int count = ((*list)[0] << 8) | (*list)[1];
    if (index > count)
        return std::nullopt;
    // Items have no index table, so each earlier one must be stepped over. In 00 02 03 a b c 01 d,
    // item 2 is found by going from offset 2 by 1 + 3 to offset 6, whose length 1 yields "d".
    size_t at = 2;
    for (int item = 1; item <= index; ++item) {
        if (at >= list->size())
            return std::nullopt;
        const size_t length = (*list)[at];
        if (at + 1 + length > list->size())
            return std::nullopt;
        if (item == index)
            return std::string(list->begin() + static_cast<long>(at) + 1,
                               list->begin() + static_cast<long>(at + 1 + length));
        at += 1 + length;
    }
    return std::nullopt;
}

std::optional<std::string> TkVersionResource()
{
    const auto vers = TkReadResource("vers", 1);
    if (!vers || vers->size() < 2)
        return std::nullopt;
    const uint8_t second = (*vers)[1];
    return std::to_string((*vers)[0]) + "." + std::to_string(second >> 4) + "." + std::to_string(second & 0x0f);
}

std::optional<std::string> TkVersionShortString()
{
    constexpr size_t kShortStringAt = 6;
    const auto vers = TkReadResource("vers", 1);
    if (!vers || vers->size() <= kShortStringAt)
        return std::nullopt;
    const size_t length = (*vers)[kShortStringAt];
    // The text must end within the resource: a length of 4 needs at least 6 + 1 + 4 = 11 bytes.
    if (kShortStringAt + 1 + length > vers->size())
        return std::nullopt;
    return std::string(vers->begin() + kShortStringAt + 1, vers->begin() + static_cast<long>(kShortStringAt + 1 + length));
}
