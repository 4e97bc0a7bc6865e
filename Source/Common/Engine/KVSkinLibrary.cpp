/*
 * Loads one skin-colour library file into memory and answers look-ups over its records, which it
 * takes to be grouped by saturation and, within a group, to rise in brightness and red. Loading
 * checks the file's name and length, fills the records and then builds an index from saturation
 * key to first and last record. The look-ups clamp their keys to the limits read from the header
 * and go through that index to the group they need. Those that read records throw
 * kZarvelInvalidState when none are loaded.
 */
#include "KVSkinLibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "KVFilterResources.h"
#include "ZarvelErrors.h"

namespace {

// The position is the library index, and each name must equal both the file name and the header's
// name with V2 added.
constexpr const char* kLibraryNames[KVSkinLibrary::kLibraryCount] = {
    "AfricanV2", "AsianV2", "CaucasianV2", "LatinV2", "Middle EasternV2", "AllV2",
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

} // namespace

const char* KVSkinLibrary::LibraryName(int index)
{
    return index >= 0 && index < kLibraryCount ? kLibraryNames[index] : nullptr;
}

void KVSkinLibrary::Dispose()
{
    m_records.reset();
    m_recordCount = 0;
    m_saturationIndex.fill(Group{});
}

std::string KVSkinLibrary::GetLibraryLocation()
{
    if (m_libraryFolder.empty())
        m_libraryFolder = KVFilterResourcesFolder();
    return m_libraryFolder;
}

// An index already loaded returns at once; -1 stands for nothing loaded and ends in the
// missing-library error. A load that fails after the name check leaves -1 behind, so asking for
// the same index again reads the file again.
int KVSkinLibrary::LoadSkinLibrary(int index)
{
    if (index == m_loadedLibrary && index != -1)
        return 0;
    const char* name = LibraryName(index);
    if (name == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelSkinLibraryMissing);
        return kZarvelSkinLibraryMissing;
    }
    const int status = Load(name);
    if (status == 0)
        m_loadedLibrary = index;
    return status;
}

// A missing or misnamed file is refused before Dispose, so the records already loaded stay in use;
// a short file is found only after they are dropped.
int KVSkinLibrary::Load(const char* name)
{
    const std::string requested = name != nullptr ? name : "";
    const std::string path = GetLibraryLocation() + "/" + requested + ".dat";
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ZarvelErrors::LogEntry("KVSkinLibrary::Load> cannot find the library '%s'\n", path.c_str());
        ZARVEL_LOG_EVENT(kZarvelSkinLibraryMissing);
        return kZarvelSkinLibraryMissing;
    }

    unsigned char header[kHeaderBytes];
    const size_t headerRead = std::fread(header, 1, sizeof header, file.get());
    // A 14-character name fills its field without a terminator.
    char stored[kNameFieldBytes + 3] = {};
    // Copying no more than was read keeps unread header bytes out of the name; V2 and the
    // terminator take the three spare bytes.
    std::memcpy(stored, header, std::min(headerRead, kNameFieldBytes));
    std::strcat(stored, "V2");
    if (requested != stored) {
        ZARVEL_LOG_EVENT(kZarvelSkinLibraryMisnamed);
        return kZarvelSkinLibraryMisnamed;
    }

    Dispose();
    m_loadedLibrary = -1;  // the old records are gone from here on
    struct stat info;
    // The count is little-endian: bytes 2, 1, 0, 0 give 2 + 256 = 258.
    const uint32_t count = headerRead == sizeof header
                               ? static_cast<uint32_t>(header[22]) | static_cast<uint32_t>(header[23]) << 8 |
                                     static_cast<uint32_t>(header[24]) << 16 | static_cast<uint32_t>(header[25]) << 24
                               : 0;
    // The count is checked against the file before anything is allocated.
    const bool fits = headerRead == sizeof header && fstat(fileno(file.get()), &info) == 0 &&
                      static_cast<uint64_t>(count) * sizeof(SkinColorRecord) <=
                          static_cast<uint64_t>(info.st_size) - kHeaderBytes;
    if (!fits) {
        ZARVEL_LOG_EVENT(kZarvelSkinLibraryShort);
        return kZarvelSkinLibraryShort;
    }
    m_minSaturation = header[14];
    // Capped because saturation keys above kMaxSaturationKey have no place in the index.
    m_maxSaturation = std::min<uint8_t>(header[15], kMaxSaturationKey);
    m_minHue = header[16];
    m_maxHue = header[17];
    // At least one element is allocated, so a library of zero records still loads; its count of 0
    // then makes RequireRecords throw.
    m_records.reset(new SkinColorRecord[std::max<uint32_t>(count, 1)]);
    if (std::fread(m_records.get(), sizeof(SkinColorRecord), count, file.get()) != count) {
        Dispose();
        ZARVEL_LOG_EVENT(kZarvelSkinLibraryShort);
        return kZarvelSkinLibraryShort;
    }
    m_recordCount = count;
    BuildIndexes();
    return 0;
}

// Walks the records in file order: a change of key opens a group, and the same key again moves its
// end. Keys 20, 20, 21 give group 20 the records 0 to 1 and group 21 record 2 alone. Equal keys
// must lie side by side, since a key that returns after another one restarts its group.
void KVSkinLibrary::BuildIndexes()
{
    m_saturationIndex.fill(Group{});
    // Leading records of key 0 therefore extend the blank group instead of opening one, which
    // relies on a blank Group beginning at record 0.
    uint8_t previous = 0;
    for (uint32_t i = 0; i < m_recordCount; ++i) {
        const uint8_t key = m_records[i].saturation;
        // Keys above 100 cannot be indexed; such records are never scanned.
        if (key <= kMaxSaturationKey) {
            if (key == previous)
                m_saturationIndex[key].last = i;
            else
                m_saturationIndex[key].first = m_saturationIndex[key].last = i;
        }
        previous = key;
    }
}

uint8_t KVSkinLibrary::ClampSaturation(uint8_t saturation) const
{
    // std::clamp needs a lower bound not above the upper one; a header with least 20 and greatest
    // 10 gives the range 20 to 20.
    return std::clamp(saturation, m_minSaturation, std::max(m_minSaturation, m_maxSaturation));
}

uint8_t KVSkinLibrary::ClampHue(uint8_t hue) const
{
    return std::clamp(hue, m_minHue, std::max(m_minHue, m_maxHue));
}

void KVSkinLibrary::RequireRecords() const
{
    if (!m_records || m_recordCount == 0)
        ZARVEL_THROW(kZarvelInvalidState);
}

uint32_t KVSkinLibrary::GetSatStartOffset(uint8_t saturation) const
{
    return GroupOf(ClampSaturation(saturation)).first;
}

uint32_t KVSkinLibrary::GetSatEndOffset(uint8_t saturation) const { return GroupOf(ClampSaturation(saturation)).last; }

// Depends on brightness rising inside a group: the first record counts as the darkest, as the last
// does as the brightest in GetMaxBrightness.
uint8_t KVSkinLibrary::GetMinBrightness(uint8_t saturation) const
{
    RequireRecords();
    return m_records[GetSatStartOffset(saturation)].brightness;
}

uint8_t KVSkinLibrary::GetMaxBrightness(uint8_t saturation) const
{
    RequireRecords();
    return m_records[GetSatEndOffset(saturation)].brightness;
}

// Compares only the first record of each group, and falls back to the saturation of record 0 when
// no group starts bright enough.
uint8_t KVSkinLibrary::GetLeastSaturation(uint8_t brightness) const
{
    RequireRecords();
    for (int s = m_minSaturation; s <= m_maxSaturation; ++s)
        if (m_records[GroupOf(static_cast<uint8_t>(s)).first].brightness >= brightness)
            return static_cast<uint8_t>(s);
    return m_records[0].saturation;
}

// Scans upward for the first record whose red reaches the level. The last record is left out of
// the loop because it is the answer when none before it matches.
uint8_t KVSkinLibrary::GetMinBrightForRed(uint8_t saturation, uint8_t red) const
{
    RequireRecords();
    const Group& group = GroupOf(ClampSaturation(saturation));
    for (uint32_t i = group.first; i < group.last; ++i) {
        if (m_records[i].saturation != saturation)
            ZARVEL_THROW(kZarvelInvalidState);
        if (m_records[i].red >= red)
            return m_records[i].brightness;
    }
    return m_records[group.last].brightness;
}

// Scans downward for the first record whose red is not above the level, with the group's first
// record as the answer when none matches.
uint8_t KVSkinLibrary::GetMaxBrightForRed(uint8_t saturation, uint8_t red) const
{
    RequireRecords();
    const Group& group = GroupOf(ClampSaturation(saturation));
    for (uint32_t i = group.last; i > group.first; --i) {
        if (m_records[i].saturation != saturation)
            ZARVEL_THROW(kZarvelInvalidState);
        if (m_records[i].red <= red)
            return m_records[i].brightness;
    }
    return m_records[group.first].brightness;
}

SkinColorRecord KVSkinLibrary::GetNearestKey(uint8_t red, uint8_t green, uint8_t blue, uint8_t fade) const
{
    RequireRecords();
    const int maximum = std::max({red, green, blue});
    const int minimum = std::min({red, green, blue});
    // Saturation in rounded percent: 200, 150, 120 gives 80 * 100 / 200 + 0.5 = 40.5, cut to 40.
    // Black is handled apart because it would divide by zero.
    const uint8_t key =
        maximum == 0 ? 0 : static_cast<uint8_t>(std::abs(static_cast<int>((maximum - minimum) * 100.0 / maximum + 0.5)));
    const Group& group = GroupOf(ClampSaturation(key));
    // Remembers the last usable record for a sample redder than the whole group; a group without
    // usable records yields record 0.
    const SkinColorRecord* lastUsable = nullptr;
    for (uint32_t i = group.first; i <= group.last; ++i) {
        if (m_records[i].usable == 0)
            continue;
        if (m_records[i].red >= red)
            return m_records[i];
        lastUsable = &m_records[i];
    }
    return lastUsable != nullptr ? *lastUsable : m_records[0];
}

SkinColorRecord KVSkinLibrary::FindColorRecord(uint8_t saturation, uint8_t brightness, uint8_t hue) const
{
    RequireRecords();
    const uint8_t key = ClampSaturation(saturation);
    const uint8_t wantedHue = ClampHue(hue);
    const Group& group = GroupOf(key);
    // The hue must match exactly, while brightness takes the next record up or, failing that, the
    // last one of that hue. A hue absent from the group yields record 0, whose own hue may differ.
    const SkinColorRecord* lastOfHue = nullptr;
    for (uint32_t i = group.first; i <= group.last; ++i) {
        const SkinColorRecord& record = m_records[i];
        if (record.saturation != key)
            ZARVEL_THROW(kZarvelInvalidState);
        if (record.hue != wantedHue)
            continue;
        if (record.brightness >= brightness)
            return record;
        lastOfHue = &record;
    }
    return lastOfHue != nullptr ? *lastOfHue : m_records[0];
}
