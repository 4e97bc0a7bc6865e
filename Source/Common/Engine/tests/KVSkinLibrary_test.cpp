/*
 * Checks how KVSkinLibrary reads its binary colour tables and searches them. Each fixture works on
 * a private copy of the shipped resources, so a test can delete, swap or overwrite a library file
 * before loading it by index. Loading either replaces the records, keeps those already loaded, or
 * fails with a status code; the lookups then work on whatever is loaded and throw when there is
 * nothing. Small handmade tables give the lookups results that can be worked out by hand.
 */
#include "KVSkinLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelException.h"

namespace fs = std::filesystem;

namespace {

// Describes a library file for Write(). The count is separate from the records so that a file can
// claim more than it holds.
struct LibraryFile {
    std::string nameField;  // up to 14 characters, no "V2"
    uint8_t minSaturation, maxSaturation, minHue, maxHue;
    std::vector<SkinColorRecord> records;
    uint32_t count = UINT32_MAX;  // UINT32_MAX: the number of records
};

void Write(const std::string& path, const LibraryFile& library)
{
    // The header starts zeroed, which pads a short name with NULs and leaves the bytes not set
    // below at 0. The name fills bytes 0 to 13, the four limits 14 to 17 and the count 22 to 25;
    // the records follow the header at seven bytes each.
    std::vector<char> bytes(KVSkinLibrary::kHeaderBytes, 0);
    std::copy(library.nameField.begin(), library.nameField.end(), bytes.begin());
    bytes[14] = static_cast<char>(library.minSaturation);
    bytes[15] = static_cast<char>(library.maxSaturation);
    bytes[16] = static_cast<char>(library.minHue);
    bytes[17] = static_cast<char>(library.maxHue);
    const uint32_t count =
        library.count == UINT32_MAX ? static_cast<uint32_t>(library.records.size()) : library.count;
    // The count is stored least significant byte first whatever the host's byte order: 9 becomes
    // 09 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[22 + static_cast<size_t>(i)] = static_cast<char>(count >> (8 * i));
    for (const SkinColorRecord& r : library.records) {
        const char raw[7] = {static_cast<char>(r.usable), static_cast<char>(r.saturation),
                             static_cast<char>(r.brightness), static_cast<char>(r.hue), static_cast<char>(r.red),
                             static_cast<char>(r.green), static_cast<char>(r.blue)};
        bytes.insert(bytes.end(), raw, raw + 7);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Saturation 10 and 20, brightness 50 and 60, hues 0 and 1.
std::vector<SkinColorRecord> SmallRecords(uint8_t usable = 1)
{
    // The loops run saturation, brightness, hue from the outside in, the order the shipped tables
    // keep too. Record 0 is therefore saturation 10, brightness 50, hue 0. Red is twice the
    // brightness, so the two brightness rows have reds 100 and 120.
    std::vector<SkinColorRecord> records;
    for (uint8_t s : {10, 20})
        for (uint8_t b : {50, 60})
            for (uint8_t h : {0, 1})
                records.push_back({usable, s, b, h, static_cast<uint8_t>(2 * b), static_cast<uint8_t>(b + h),
                                   static_cast<uint8_t>(b)});
    return records;
}

class SkinLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy must exist before the location is set and any library is loaded, and it keeps
        // the tests' changes away from the shipped files.
        folder = home.path() + "/Resources";
        fs::copy(KV_FILTER_RESOURCES, folder, fs::copy_options::recursive);
        library.SetLibraryLocation(folder);
    }
    std::string PathOf(const std::string& name) const { return folder + "/" + name + ".dat"; }

    ScopedTestHome home;
    std::string folder;
    KVSkinLibrary library;
};

TEST_F(SkinLibrary, EveryShippedLibraryLoadsWithTheLayoutTheLookupsNeed)
{
    for (int index = 0; index < KVSkinLibrary::kLibraryCount; ++index) {
        ASSERT_EQ(library.LoadSkinLibrary(index), 0) << index;
        EXPECT_EQ(library.LoadedLibrary(), index);
        // The hue strip's cells.
        EXPECT_EQ(library.m_minHue, 1);
        EXPECT_EQ(library.m_maxHue, 31);
        ASSERT_GT(library.RecordCount(), 0u);
        // Each row of hues has one usable record, which a sample is matched
        // to; the hue it leads to, five keys below, lies on the strip.
        int usableInRow = 0;
        uint8_t previousSaturation = library.Record(0).saturation;
        EXPECT_EQ(previousSaturation, library.m_minSaturation);
        for (uint32_t i = 0; i < library.RecordCount(); ++i) {
            const SkinColorRecord& r = library.Record(i);
            // The least hue marks the start of a new row, so the row just finished is judged here.
            // Record 0 has no row before it.
            if (r.hue == library.m_minHue && i > 0) {
                EXPECT_EQ(usableInRow, 1) << "row before record " << i << " of library " << index;
                usableInRow = 0;
            }
            if (r.usable != 0) {
                ++usableInRow;
                // With the least hue at 1, a usable record needs hue 6 or more for the key five
                // below it to stay on the strip.
                EXPECT_GE(r.hue - 5, library.m_minHue);
                EXPECT_LE(r.hue - 5, library.m_maxHue);
            }
            // Saturation keys are contiguous and the colours carry them.
            EXPECT_TRUE(r.saturation == previousSaturation || r.saturation == previousSaturation + 1);
            previousSaturation = r.saturation;
            const int maximum = std::max({r.red, r.green, r.blue});
            const int minimum = std::min({r.red, r.green, r.blue});
            // Saturation is the spread of the channels in percent of the greatest, rounded to the
            // nearest whole number: 200 and 150 give 25.
            EXPECT_EQ(static_cast<int>(std::trunc((maximum - minimum) * 100.0 / maximum + 0.5)), r.saturation)
                << "record " << i << " of library " << index;
            if (i > 0 && library.Record(i - 1).saturation == r.saturation) {
                const SkinColorRecord& p = library.Record(i - 1);
                // Within one saturation the records run by brightness and then by hue without
                // gaps, and red does not fall. A search for the first red at or above a sample's
                // depends on that order.
                EXPECT_TRUE(r.brightness > p.brightness || (r.brightness == p.brightness && r.hue == p.hue + 1));
                EXPECT_GE(r.red, p.red);
            }
        }
        EXPECT_EQ(previousSaturation, library.m_maxSaturation);
        // No further row starts after the last one, so its count is checked here.
        EXPECT_EQ(usableInRow, 1);
    }
}

TEST_F(SkinLibrary, FourteenCharacterNameLoads)
{
    // This name fills all 14 bytes of the name field and leaves no room for a terminating NUL.
    EXPECT_EQ(library.LoadSkinLibrary(4), 0);
    EXPECT_EQ(library.Load("Middle EasternV2"), 0);
}

TEST_F(SkinLibrary, SameIndexIsNotReadAgain)
{
    ASSERT_EQ(library.LoadSkinLibrary(2), 0);
    // With the file gone, the second load can succeed only from memory. Loading library 3 then
    // replaces library 2, so asking for 2 again has to read the file and fails.
    fs::remove(PathOf("CaucasianV2"));
    EXPECT_EQ(library.LoadSkinLibrary(2), 0);
    EXPECT_EQ(library.LoadSkinLibrary(3), 0);
    EXPECT_EQ(library.LoadSkinLibrary(2), 1022);
}

TEST_F(SkinLibrary, IndexOutsideTheLibrariesKeepsTheLoadedOne)
{
    ASSERT_EQ(library.LoadSkinLibrary(1), 0);
    EXPECT_EQ(library.LoadSkinLibrary(6), 1022);
    EXPECT_EQ(library.LoadSkinLibrary(-1), 1022);
    EXPECT_EQ(library.LoadedLibrary(), 1);
    EXPECT_NO_THROW(library.GetNearestKey(200, 150, 120, 0));
}

TEST_F(SkinLibrary, MisnamedFileKeepsThePreviousLibrary)
{
    ASSERT_EQ(library.LoadSkinLibrary(5), 0);
    const uint32_t count = library.RecordCount();
    // The file now has the African path but "Asian" in its header, and the load fails on that
    // mismatch.
    fs::copy_file(PathOf("AsianV2"), PathOf("AfricanV2"), fs::copy_options::overwrite_existing);
    EXPECT_EQ(library.LoadSkinLibrary(0), 1023);
    EXPECT_EQ(library.LoadedLibrary(), 5);
    EXPECT_EQ(library.RecordCount(), count);
    EXPECT_NO_THROW(library.FindColorRecord(30, 50, 3));
}

TEST_F(SkinLibrary, ShortOrHostileFilesAreRefused)
{
    LibraryFile shortFile{"Latin", 10, 20, 0, 1, SmallRecords()};
    // SmallRecords() makes eight records.
    shortFile.count = 9;  // one record more than the file holds
    Write(PathOf("LatinV2"), shortFile);
    EXPECT_EQ(library.LoadSkinLibrary(3), 1025);
    EXPECT_EQ(library.LoadedLibrary(), -1);

    LibraryFile hostile{"Latin", 10, 20, 0, 1, SmallRecords()};
    // Write() takes UINT32_MAX as a request to count the records, so this is the greatest count it
    // writes unchanged. Multiplied by seven bytes it no longer fits in 32 bits.
    hostile.count = 0xFFFFFFFF - 1;
    Write(PathOf("LatinV2"), hostile);
    EXPECT_EQ(library.LoadSkinLibrary(3), 1025);

    // Five bytes are less than a header.
    std::ofstream(PathOf("LatinV2"), std::ios::binary | std::ios::trunc) << "Latin";
    EXPECT_EQ(library.LoadSkinLibrary(3), 1025);
    // None of the failed loads left records behind, so a lookup throws.
    EXPECT_THROW(library.GetNearestKey(1, 2, 3, 0), ZarvelException);
}

TEST_F(SkinLibrary, LookupsWithoutRecordsThrow1006)
{
    // The try block is needed to check the code; EXPECT_THROW checks only the type.
    try {
        (void)library.FindColorRecord(10, 10, 0);
        FAIL();
    } catch (const ZarvelException& e) {
        EXPECT_EQ(e.m_code, 1006);
    }
    EXPECT_THROW(library.GetMinBrightForRed(10, 10), ZarvelException);
    EXPECT_THROW(library.GetMaxBrightForRed(10, 10), ZarvelException);
}

TEST_F(SkinLibrary, NearestKeyAndColourLookups)
{
    Write(PathOf("AllV2"), LibraryFile{"All", 10, 20, 0, 1, SmallRecords()});
    ASSERT_EQ(library.LoadSkinLibrary(5), 0);
    // Black has saturation 0, clamped to the least key, 10.
    EXPECT_EQ(library.GetNearestKey(0, 0, 0, 0), library.Record(0));
    // Saturation (200-150)/200 = 25 % clamps to 20; first red >= 110 is b 60.
    const SkinColorRecord nearest = library.GetNearestKey(110, 100, 150, 0);
    // The sample's spread is 50 of 150, about 33 %, which is above the greatest key. In group 20
    // the reds are 100 and 120, and 120 is the first that reaches 110.
    EXPECT_EQ(nearest.saturation, 20);
    EXPECT_EQ(nearest.brightness, 60);
    // Red above every record: the last usable record of the group.
    EXPECT_EQ(library.GetNearestKey(250, 250, 240, 0).brightness, 60);
    // A hue above the greatest looks up the greatest.
    const SkinColorRecord found = library.FindColorRecord(10, 55, 9);
    EXPECT_EQ(found.hue, 1);
    // Brightness 55 lies between the keys and moves up to 60; 99, above both, falls back to 60 as
    // well.
    EXPECT_EQ(found.brightness, 60);
    EXPECT_EQ(library.FindColorRecord(10, 99, 0).brightness, 60);
    EXPECT_EQ(library.GetMinBrightness(15), 50);
    EXPECT_EQ(library.GetMaxBrightness(200), 60);
    // In group 20 red 100 is below 101, so the least brightness that reaches it is 60, with red
    // 120. For the greatest brightness within red 110, only 50 with red 100 fits.
    EXPECT_EQ(library.GetMinBrightForRed(20, 101), 60);
    EXPECT_EQ(library.GetMaxBrightForRed(20, 110), 50);
    EXPECT_EQ(library.GetLeastSaturation(50), 10);
    EXPECT_EQ(library.GetLeastSaturation(70), 10);  // none qualifies: the first record's key
    // 21 is clamped to 20, whose records carry another key than the one asked for.
    EXPECT_THROW(library.GetMinBrightForRed(21, 250), ZarvelException);
}

TEST_F(SkinLibrary, GroupWithoutUsableRecordsGivesTheFirstRecord)
{
    std::vector<SkinColorRecord> records = SmallRecords();
    for (SkinColorRecord& r : records)
        r.usable = r.saturation == 20 ? 0 : 1;
    Write(PathOf("AllV2"), LibraryFile{"All", 10, 20, 0, 1, records});
    ASSERT_EQ(library.LoadSkinLibrary(5), 0);
    // The sample's 25 % clamps to 20, the group just made unusable. The result is record 0, which
    // belongs to group 10.
    EXPECT_EQ(library.GetNearestKey(200, 150, 150, 0), library.Record(0));
}

TEST_F(SkinLibrary, SaturationAbove100IsNeverIndexed)
{
    std::vector<SkinColorRecord> records = SmallRecords();
    records.push_back({1, 200, 50, 0, 10, 10, 10});
    // Both the header's limit of 250 and the record's key of 200 exceed what a percentage can
    // reach. The limit is cut to 100, and pure red, which is exactly 100 % saturated, can still be
    // looked up.
    Write(PathOf("AllV2"), LibraryFile{"All", 10, 250, 0, 1, records});
    ASSERT_EQ(library.LoadSkinLibrary(5), 0);
    EXPECT_EQ(library.m_maxSaturation, 100);
    EXPECT_NO_THROW(library.GetNearestKey(255, 0, 0, 0));
}

} // namespace
