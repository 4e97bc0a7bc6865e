/*
 * Checks that the filter lookup tables load as all or nothing into the global pairs gColorTable,
 * gContrastTable, gHighlightTable and gShadowTable, and that the generated data keeps its expected
 * shape. Entry 0 of a pair is the up table and entry 1 the down table. Because the pointers are
 * global, the fixture resets them around each test, and tests that damage files work on a copy
 * under the test home.
 */
#include "KVLookupData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelException.h"

namespace fs = std::filesystem;

namespace {

class LookupTables : public ::testing::Test {
protected:
    // A load that finds tables in place reads nothing, so tables left from another test would hide
    // what this one checks.
    void SetUp() override { KVLookupData::ResetForTesting(); }
    void TearDown() override { KVLookupData::ResetForTesting(); }

    // A copy of the generated resources that a test may damage.
    std::string CopyOfResources()
    {
        const std::string copy = home.path() + "/Resources";
        fs::copy(KV_FILTER_RESOURCES, copy, fs::copy_options::recursive);
        return copy;
    }

    // FAIL() returns from the function at once, which is why this helper returns void; the pointer
    // checks at the end are then skipped.
    static void ExpectLoadFailsWith1006(const std::string& folder)
    {
        try {
            KVLookupData::LoadLookupTables(folder);
            FAIL() << "the load succeeded";
        } catch (const ZarvelException& e) {
            EXPECT_EQ(e.m_code, 1006);
        }
        // Tables read before the bad one must not stay published, so both halves of each pair have
        // to be null.
        for (const uint8_t* const* pair : {gColorTable, gContrastTable, gHighlightTable, gShadowTable}) {
            EXPECT_EQ(pair[0], nullptr);
            EXPECT_EQ(pair[1], nullptr);
        }
    }

    ScopedTestHome home;
};

// A table has one row per level and one column per amount, with amounts starting at 1. With width
// 100, level 128 and amount 100 give index 12899.
uint8_t At(const uint8_t* table, int width, int level, int amount)
{
    return table[level * width + amount - 1];
}

TEST_F(LookupTables, LoadPublishesEveryPair)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    ASSERT_TRUE(KVLookupData::IsLoaded());
    for (const uint8_t* const* pair : {gColorTable, gContrastTable, gHighlightTable, gShadowTable}) {
        EXPECT_NE(pair[0], nullptr);
        EXPECT_NE(pair[1], nullptr);
        EXPECT_NE(pair[0], pair[1]);
    }
}

TEST_F(LookupTables, SecondLoadTouchesNoResource)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    const uint8_t* up = gColorTable[0];
    EXPECT_NO_THROW(KVLookupData::LoadLookupTables(home.path() + "/nothing-here"));
    EXPECT_EQ(gColorTable[0], up);
}

TEST_F(LookupTables, WrongSizeFailsTheWholeLoad)
{
    // With 256 rows, 100 columns take 25600 bytes and 50 columns take 12800. The last case gives
    // table 133 the size of a narrower table, so a check against either size in general would not
    // be enough.
    for (const auto& [id, size] : {std::pair{130, 25599}, std::pair{130, 25601}, std::pair{137, 12799},
                                   std::pair{133, 12800}}) {
        const std::string folder = CopyOfResources();
        fs::resize_file(folder + "/VLUT/" + std::to_string(id) + ".bin", static_cast<uintmax_t>(size));
        ExpectLoadFailsWith1006(folder);
        // The next copy goes to the same path, and fs::copy without an overwrite option fails on
        // files that exist.
        fs::remove_all(folder);
    }
}

TEST_F(LookupTables, MissingTableOrBundleFails)
{
    const std::string folder = CopyOfResources();
    fs::remove(folder + "/VLUT/136.bin");
    ExpectLoadFailsWith1006(folder);
    ExpectLoadFailsWith1006(home.path() + "/no-such-folder");
    // After failures a good load still works.
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    EXPECT_TRUE(KVLookupData::IsLoaded());
}

// The generated tables: rows never decrease with the level; up tables lie
// at or above the level and grow with the amount, down tables mirror them;
// the full amount is strong enough for guided variations to look different.
TEST_F(LookupTables, GeneratedTablesKeepTheirShape)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    struct Pair {
        const uint8_t* const* tables;
        int width;
        bool raisesLevel;  // the up table lies at or above the level
    } const pairs[] = {{gColorTable, 100, true}, {gHighlightTable, 50, true}, {gShadowTable, 50, true},
                       {gContrastTable, 100, false}};
    for (const Pair& p : pairs) {
        for (int amount = 1; amount <= p.width; ++amount) {
            for (int level = 1; level < 256; ++level) {
                EXPECT_GE(At(p.tables[0], p.width, level, amount), At(p.tables[0], p.width, level - 1, amount));
                EXPECT_GE(At(p.tables[1], p.width, level, amount), At(p.tables[1], p.width, level - 1, amount));
            }
            // Contrast moves dark and bright levels in opposite directions, so the comparisons
            // with the level itself don't apply to it.
            if (!p.raisesLevel)
                continue;
            for (int level = 0; level < 256; ++level) {
                EXPECT_GE(At(p.tables[0], p.width, level, amount), level);
                EXPECT_LE(At(p.tables[1], p.width, level, amount), level);
                // Amount 1 has no column before it; At() with amount 0 would read outside the row.
                if (amount > 1) {
                    EXPECT_GE(At(p.tables[0], p.width, level, amount), At(p.tables[0], p.width, level, amount - 1));
                    EXPECT_LE(At(p.tables[1], p.width, level, amount), At(p.tables[1], p.width, level, amount - 1));
                }
            }
        }
    }
    EXPECT_GE(At(gColorTable[0], 100, 128, 100), 128 + 40);
    EXPECT_LE(At(gColorTable[1], 100, 128, 100), 128 - 40);
    EXPECT_GE(At(gShadowTable[0], 50, 64, 50), 64 + 15);
    EXPECT_LE(At(gHighlightTable[1], 50, 200, 50), 200 - 15);
    // Contrast up spreads the levels away from the middle; down gathers them.
    EXPECT_LT(At(gContrastTable[0], 100, 64, 100), 64 - 15);
    EXPECT_GT(At(gContrastTable[0], 100, 192, 100), 192 + 15);
    EXPECT_GT(At(gContrastTable[1], 100, 64, 100), 64 + 10);
    EXPECT_LT(At(gContrastTable[1], 100, 192, 100), 192 - 10);
}

} // namespace
