/*
 * Checks the three colour maps made from a wizard record and the mapper that applies a map to
 * 8-bit or 16-bit samples. Brightness is looked up first, then the colour cast and skin
 * differences move single channels through the same two tables. The expected values are read
 * straight from those tables, so they must be loaded before each test, which SetUp does.
 */
#include "KVWizardColorMaps.h"

#include <gtest/gtest.h>

#include "KVLookupData.h"
#include "support/WizardImages.h"

namespace {

class WizardColorMaps : public ::testing::Test {
protected:
    void SetUp() override { wizard_test::LoadColourTables(); }
    // A level has 100 entries, for amounts 1 to 100: level 128 with amount 10 is entry 12809.
    // Amount 0 has no entry and must not be passed, since it would read the entry before the
    // level's first.
    static float Up(int v, int amount) { return gColorTable[0][v * 100 + amount - 1] / 255.0f; }
    static float Down(int v, int amount) { return gColorTable[1][v * 100 + amount - 1] / 255.0f; }
};

TEST_F(WizardColorMaps, ANeutralRecordGivesTheIdentity)
{
    const KVWizardColorMaps maps = KVWizardColorMaps::Generate(tagWizardData{});
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(maps.red[static_cast<size_t>(v)], v / 255.0f);
        EXPECT_EQ(maps.green[static_cast<size_t>(v)], v / 255.0f);
        EXPECT_EQ(maps.blue[static_cast<size_t>(v)], v / 255.0f);
    }
}

TEST_F(WizardColorMaps, BrightnessRaisesAllChannelsWithTheUpTableAndLowersWithTheDown)
{
    tagWizardData brighter;
    brighter.brightness = 10;
    tagWizardData darker;
    darker.brightness = -30;
    const KVWizardColorMaps up = KVWizardColorMaps::Generate(brighter);
    const KVWizardColorMaps down = KVWizardColorMaps::Generate(darker);
    for (int v : {0, 1, 64, 128, 200, 255}) {
        const size_t i = static_cast<size_t>(v);
        EXPECT_EQ(up.red[i], Up(v, 10));
        EXPECT_EQ(up.blue[i], Up(v, 10));
        EXPECT_EQ(down.green[i], Down(v, 30));
    }
    // Comparing with the tables alone would not show which of them raises and which lowers, so the
    // direction is checked against the plain level as well.
    EXPECT_GT(up.red[128], 128 / 255.0f);
    EXPECT_LT(down.red[128], 128 / 255.0f);
}

// Which channel a colour letter raises (positive amount) and whether the
// amount is turned round.
struct CastCase {
    char type;
    int raised;
    bool negated;
};

class ColourCast : public WizardColorMaps, public ::testing::WithParamInterface<CastCase> {};

TEST_P(ColourCast, OneChannelMovesOneWayAndTheOtherTwoTheOther)
{
    const CastCase c = GetParam();
    tagWizardData data;
    data.colorAmount = 20;
    data.colorType = c.type;
    const KVWizardColorMaps maps = KVWizardColorMaps::Generate(data);
    for (int v : {10, 128, 240})
        for (int channel = 0; channel < 3; ++channel) {
            // The two flags work as an exclusive or. 'R' raises channel 0 and lowers 1 and 2; 'C'
            // has the same channel but is negated, so it lowers 0 and raises the others.
            const bool up = (channel == c.raised) != c.negated;
            EXPECT_EQ(maps.channel(channel)[static_cast<size_t>(v)], up ? Up(v, 20) : Down(v, 20))
                << c.type << " channel " << channel << " level " << v;
        }
}

INSTANTIATE_TEST_SUITE_P(Letters, ColourCast,
                         ::testing::Values(CastCase{'R', 0, false}, CastCase{'C', 0, true}, CastCase{'G', 1, false},
                                           CastCase{'M', 1, true}, CastCase{'B', 2, false}, CastCase{'Y', 2, true}));

TEST_F(WizardColorMaps, SkinDifferencesFollowTheBrightnessOnTheirOwnChannel)
{
    tagWizardData data;
    data.brightness = 10;
    data.rDiff = 5;
    data.bDiff = -7;
    const KVWizardColorMaps maps = KVWizardColorMaps::Generate(data);
    const int v = 100;
    // Index 9 is amount 10, the brightness. The differences are then looked up at this raised
    // level and not at 100, so changing the order of the two steps would change red and blue.
    const int lit = gColorTable[0][v * 100 + 9];
    EXPECT_EQ(maps.red[v], Up(lit, 5));
    EXPECT_EQ(maps.green[v], lit / 255.0f);
    EXPECT_EQ(maps.blue[v], Down(lit, 7));
}

TEST_F(WizardColorMaps, PercentFieldsCountByTheirLowByte)
{
    tagWizardData wide;
    // 0x100 + 10 is 266, whose low byte is 10.
    wide.brightness = 0x100 + 10;
    tagWizardData plain;
    plain.brightness = 10;
    EXPECT_EQ(KVWizardColorMaps::Generate(wide), KVWizardColorMaps::Generate(plain));
}

TEST_F(WizardColorMaps, OnlyTheColourFieldsMakeMapsDiffer)
{
    tagWizardData base;
    base.brightness = 10;
    base.colorAmount = 15;
    base.colorType = 'R';
    struct Change {
        const char* field;
        void (*apply)(tagWizardData&);
        bool equal;
    };
    const Change changes[] = {
        {"sharpness", [](tagWizardData& d) { d.sharpnessAmount = 120; }, true},
        {"opacity", [](tagWizardData& d) { d.dravikOpacity = 40; }, true},
        {"bypass", [](tagWizardData& d) { d.bypassColorMaps = 1; }, true},
        {"brightness", [](tagWizardData& d) { d.brightness = 20; }, false},
        {"amount", [](tagWizardData& d) { d.colorAmount = 25; }, false},
        {"type", [](tagWizardData& d) { d.colorType = 'G'; }, false},
        {"rDiff", [](tagWizardData& d) { d.rDiff = 1; }, false},
        {"gDiff", [](tagWizardData& d) { d.gDiff = 1; }, false},
        {"bDiff", [](tagWizardData& d) { d.bDiff = 1; }, false},
    };
    for (const Change& change : changes) {
        // Starts from the base each time, so that changes do not add up. The base has a cast
        // amount other than 0, without which a new colour letter would make no difference to the
        // maps.
        tagWizardData changed = base;
        change.apply(changed);
        EXPECT_EQ(KVWizardColorMaps::isEqualInTermsOfMapTable(base, changed), change.equal) << change.field;
    }
}

TEST_F(WizardColorMaps, SixteenBitSamplesKeepTheirPrecisionThroughTheIdentity)
{
    // 16-bit samples run from 0 to 32768 and not to 65535, while a map has only 256 entries.
    // Getting each value back shows that the steps between entries survive.
    const KVSampleMapper mapper(KVWizardColorMaps::IdentityMap(), 2);
    for (uint32_t v = 0; v <= 32768; ++v)
        ASSERT_EQ(mapper(v), v);
    EXPECT_EQ(mapper(40000), 32768) << "values above white are taken as white";
}

TEST_F(WizardColorMaps, SixteenBitSamplesAreInterpolatedBetweenEntries)
{
    tagWizardData data;
    data.brightness = 40;
    const KVWizardColorMaps maps = KVWizardColorMaps::Generate(data);
    const KVSampleMapper mapper(maps.red, 2);
    // 100 x 32768 / 255 lies on entry 100; a sample half-way to the next
    // entry gives half-way between their outputs.
    const uint32_t onEntry = 12850;  // 100.0039 entries
    const float mid = (maps.red[100] + maps.red[101]) / 2.0f * 32768.0f;
    EXPECT_NEAR(mapper(onEntry), maps.red[100] * 32768.0f, 1.0f);
    EXPECT_NEAR(mapper(12914), mid, 1.0f);  // 100.5 entries
    // White falls exactly on entry 255, the last one, so there is no next entry to blend with.
    EXPECT_EQ(mapper(32768), static_cast<uint32_t>(maps.red[255] * 32768.0f + 0.5f));
    EXPECT_NE(mapper(12914), mapper(12851)) << "samples between two entries are not collapsed onto one";
}

TEST_F(WizardColorMaps, EightBitSamplesRoundTheMapHalfUp)
{
    KVWizardColorMaps::Map map{};
    // An 8-bit sample is itself the index of its entry. The output is the entry times 255,
    // rounded: 20.5 becomes 21 and 20.49 becomes 20, while 2.0 would be 510 and is held at 255.
    map[10] = 20.5f / 255.0f;
    map[11] = 20.49f / 255.0f;
    map[12] = 2.0f;  // beyond white
    const KVSampleMapper mapper(map, 1);
    EXPECT_EQ(mapper(10), 21u);
    EXPECT_EQ(mapper(11), 20u);
    EXPECT_EQ(mapper(12), 255u);
}

} // namespace
