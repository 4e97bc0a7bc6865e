#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// One colour of a skin-tone library, as stored in its file.
struct SkinColorRecord {
    uint8_t usable;  // non-zero: may be chosen as the nearest colour
    uint8_t saturation;
    uint8_t brightness;
    uint8_t hue;
    uint8_t red, green, blue;
    bool operator==(const SkinColorRecord&) const = default;
};
static_assert(sizeof(SkinColorRecord) == 7);

// One loaded skin-tone library file ("<Name>V2.dat" in the filter's
// resources). Records of one saturation key stand together; within a group
// brightness keys ascend, each with one record per hue key in ascending
// order, and red rises with brightness.
class KVSkinLibrary {
public:
    static constexpr int kLibraryCount = 6;
    static constexpr int kMaxSaturationKey = 100;
    static constexpr size_t kHeaderBytes = 26;
    static constexpr size_t kNameFieldBytes = 14;

    // The library names by ethnicity index 0..5.
    static const char* LibraryName(int index);

    KVSkinLibrary() = default;
    ~KVSkinLibrary() { Dispose(); }
    KVSkinLibrary(const KVSkinLibrary&) = delete;
    KVSkinLibrary& operator=(const KVSkinLibrary&) = delete;

    void Dispose();
    std::string GetLibraryLocation();
    void SetLibraryLocation(const std::string& folder) { m_libraryFolder = folder; }

    // 0, or 1022 (missing file or index outside 0..5), 1023 (the file holds
    // another library), 1025 (fewer record bytes than the count says).
    [[nodiscard]] int LoadSkinLibrary(int index);
    [[nodiscard]] int Load(const char* name);
    void BuildIndexes();
    int LoadedLibrary() const { return m_loadedLibrary; }
    uint32_t RecordCount() const { return m_recordCount; }
    const SkinColorRecord& Record(uint32_t position) const { return m_records[position]; }

    uint32_t GetSatStartOffset(uint8_t saturation) const;
    uint32_t GetSatEndOffset(uint8_t saturation) const;
    uint8_t GetMinBrightness(uint8_t saturation) const;
    uint8_t GetMaxBrightness(uint8_t saturation) const;
    uint8_t GetLeastSaturation(uint8_t brightness) const;
    uint8_t GetMinBrightForRed(uint8_t saturation, uint8_t red) const;
    uint8_t GetMaxBrightForRed(uint8_t saturation, uint8_t red) const;
    SkinColorRecord GetNearestKey(uint8_t red, uint8_t green, uint8_t blue, uint8_t fade) const;
    SkinColorRecord FindColorRecord(uint8_t saturation, uint8_t brightness, uint8_t hue) const;

    uint8_t m_minSaturation = 0;
    uint8_t m_maxSaturation = 0;
    uint8_t m_minHue = 0;
    uint8_t m_maxHue = 0;

private:
    struct Group {
        uint32_t first = 0;
        uint32_t last = 0;
    };

    uint8_t ClampSaturation(uint8_t saturation) const;
    uint8_t ClampHue(uint8_t hue) const;
    const Group& GroupOf(uint8_t clampedSaturation) const { return m_saturationIndex[clampedSaturation]; }
    void RequireRecords() const;

    std::unique_ptr<SkinColorRecord[]> m_records;
    uint32_t m_recordCount = 0;
    std::array<Group, kMaxSaturationKey + 1> m_saturationIndex{};
    int m_loadedLibrary = -1;
    std::string m_libraryFolder;
};
