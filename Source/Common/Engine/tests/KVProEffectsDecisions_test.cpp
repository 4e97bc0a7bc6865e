/*
 * Pins down which settings changes make the engine rebuild its map tables, which only throw away
 * processed tiles, and which do neither. The main test builds the tables for one state, marks a
 * tile by hand, changes the cast and the settings, builds again and reads back what moved. No
 * pixels are rendered, so the decisions are seen through the red table, the tile flag, the mip
 * level and the engine's stored settings. Histograms and a layer must be attached first, as the
 * engine ignores new settings until it has both.
 */
#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <vector>

#include "KVLookupData.h"
#include "ZarvelTexLayer.h"

namespace {

// Whether a settings change rebuilds the map tables, and whether it throws
// the processed tiles away. A rebuild is seen through a cast that changes
// under the engine: the red table follows it only when rebuilt.
class ProEffectsDecisions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES); }

    void SetUp() override
    {
        effects.SetHistograms(&histograms);
        effects.SetEffectLayer(&layer);
        // With cast removal on, a new cast alters the red table as soon as it is rebuilt, which is
        // what the table test looks for.
        base.mColorData.mAutoCastRemoval = true;
    }

    // Returns a copy, since the engine's own 256 bytes may be overwritten by the next build and
    // the test compares before with after.
    static std::vector<uint8_t> RedOf(const KVProEffects& engine)
    {
        const uint8_t* red = engine.MapTable(KVProEffects::kRed);
        return {red, red + 256};
    }

    bool RedIsIdentity() const
    {
        const std::vector<uint8_t> red = RedOf(effects);
        for (int i = 0; i < 256; ++i)
            if (red[i] != i)
                return false;
        return true;
    }

    // The engine is declared after the histograms and layer it is pointed at, so it is destroyed
    // before them.
    tagHistogramData histograms;
    ZarvelTexLayer layer{nullptr};
    KVProEffects effects;
    ProStateData base;
};

// One table row: prepare shapes the state the tables are first built for, change is then applied
// on top of it, and the two flags say what the second build must do.
struct Change {
    const char* name;
    void (*prepare)(ProStateData&);
    void (*change)(ProStateData&);
    bool rebuildsTables;
    bool reprocessesTiles;
};

void none(ProStateData&) {}
void shiftSkin(ProStateData& s) { s.mEpiblendData.mGreenColorDiff = 12; }

// Three outcomes occur: nothing, tiles only, or tables and tiles. No row rebuilds tables and keeps
// tiles, because finished tiles carry values from the old tables. The skin shift shows the split:
// with optimisation off it is part of the tables, with it on it costs only the tiles. Recovery is
// halved in whole numbers, so 1 / 2 = 0 changes nothing while 3 / 2 = 1 does.
const Change kChanges[] = {
    {"AMC flag", none, [](ProStateData& s) { s.mColorData.mEnableAMC = true; }, false, false},
    {"noise reduction", none, [](ProStateData& s) { s.mDetailData.mReduceNoiseAmount = 40; }, false, false},
    {"strength with compression off", none, [](ProStateData& s) { s.mToneData.mDREStrength = 50; }, false, false},
    {"sharpening with detail off", none, [](ProStateData& s) { s.mDetailData.mSharpeningAmount = 90; }, false,
     false},
    {"highlights with no sharpening", [](ProStateData& s) { s.mDetailData.mEnableDetailMode = true; },
     [](ProStateData& s) { s.mDetailData.mEnableDSHighlights = true; }, false, false},
    {"grey threshold with no purity", none, [](ProStateData& s) { s.mColorData.mGrayThresholdAmount = 9; }, false,
     false},
    {"brightness", none, [](ProStateData& s) { s.mToneData.mBrightness = 5; }, true, true},
    {"contrast", none, [](ProStateData& s) { s.mToneData.mContrast = -5; }, true, true},
    {"recovery halved to nothing", none, [](ProStateData& s) { s.mToneData.mRecoveryAmount = 1; }, false, false},
    {"recovery", none, [](ProStateData& s) { s.mToneData.mRecoveryAmount = 3; }, true, true},
    {"compression on", none, [](ProStateData& s) { s.mToneData.m_bDravikEnabled = true; }, true, true},
    {"punch", none, [](ProStateData& s) { s.mToneData.mPunchAmount = 30; }, true, true},
    {"cast removal", none, [](ProStateData& s) { s.mColorData.mAutoCastRemoval = false; }, true, true},
    {"green amount", none, [](ProStateData& s) { s.mColorData.mGreenAmount = 3; }, true, true},
    {"blue curve", none, [](ProStateData& s) { s.mColorData.mBlueChannelCurvePoint = {{10, 20}}; }, true, true},
    {"skin shift", none, [](ProStateData& s) { s.mEpiblendData.mRedColorDiff = 7; }, true, true},
    {"fade without shift", none, [](ProStateData& s) { s.mEpiblendData.mFadeAmount = 7; }, false, false},
    {"fade", shiftSkin, [](ProStateData& s) { s.mEpiblendData.mFadeAmount = 7; }, true, true},
    {"skin optimisation on without shift", none, [](ProStateData& s) { s.mEpiblendData.mEnableCSO = true; }, false,
     false},
    {"skin optimisation on", shiftSkin, [](ProStateData& s) { s.mEpiblendData.mEnableCSO = true; }, true, true},
    {"skin shift under optimisation", [](ProStateData& s) { s.mEpiblendData.mEnableCSO = true; },
     [](ProStateData& s) { s.mEpiblendData.mRedColorDiff = 7; }, false, true},
    {"fade under optimisation",
     [](ProStateData& s) {
         // The shift gives the fade something to act on, and optimisation takes it out of the
         // tables, so only the tiles go.
         shiftSkin(s);
         s.mEpiblendData.mEnableCSO = true;
     },
     [](ProStateData& s) { s.mEpiblendData.mFadeAmount = 7; }, false, true},
    {"vibrance", none, [](ProStateData& s) { s.mColorData.mVibranceAmount = -10; }, false, true},
    {"clarity", none, [](ProStateData& s) { s.mToneData.mClarityAmount = 10; }, false, true},
    {"grey purity with no threshold", none, [](ProStateData& s) { s.mColorData.mGrayPurityAmount = 10; }, false,
     false},
    {"grey purity", [](ProStateData& s) { s.mColorData.mGrayThresholdAmount = 9; },
     [](ProStateData& s) { s.mColorData.mGrayPurityAmount = 10; }, false, true},
    {"grey threshold with purity", [](ProStateData& s) { s.mColorData.mGrayPurityAmount = 10; },
     [](ProStateData& s) { s.mColorData.mGrayThresholdAmount = 9; }, false, true},
    {"detail mode with no sharpening", none, [](ProStateData& s) { s.mDetailData.mEnableDetailMode = true; }, false,
     false},
    {"detail mode", [](ProStateData& s) { s.mDetailData.mSharpeningAmount = 50; },
     [](ProStateData& s) { s.mDetailData.mEnableDetailMode = true; }, false, true},
    {"skin detail with sharpening",
     [](ProStateData& s) {
         s.mDetailData.mEnableDetailMode = true;
         s.mDetailData.mSharpeningAmount = 50;
     },
     [](ProStateData& s) { s.mDetailData.mEnableDSSkin = true; }, false, true},
};

TEST_F(ProEffectsDecisions, EachChangeRebuildsWhatItFeeds)
{
    for (const Change& c : kChanges) {
        KVProEffects engine;
        engine.SetHistograms(&histograms);
        engine.SetEffectLayer(&layer);
        ProStateData before = base;
        c.prepare(before);
        engine.SetCastValues({20, 100, 235, 20, 100, 235, 20, 100, 235});
        engine.GenerateMapTables(before);
        const std::vector<uint8_t> redBefore = RedOf(engine);
        // Row 1, column 2, level 0 is flagged without rendering; the flag and the level 0 set next
        // survive only if the second build keeps the tiles, as dropping them resets the level to
        // -1.
        engine.SetEffectAppliedToTile(1, 2, 0);
        engine.SetCurrentEffectMipLevel(0);
        // Changed between the builds, so a table that was not rebuilt still shows the first cast.
        engine.SetCastValues({30, 100, 220, 30, 100, 220, 30, 100, 220});

        ProStateData after = before;
        c.change(after);
        engine.GenerateMapTables(after);

        EXPECT_EQ(RedOf(engine) != redBefore, c.rebuildsTables) << c.name;
        EXPECT_EQ(!engine.IsEffectAppliedToTile(1, 2, 0), c.reprocessesTiles) << c.name;
        EXPECT_EQ(engine.CurrentEffectMipLevel(), c.reprocessesTiles ? -1 : 0) << c.name;
        EXPECT_TRUE(engine.EffectPreviewData() == after) << c.name;
    }
}

TEST_F(ProEffectsDecisions, NothingHappensWithoutHistogramsOrLayer)
{
    KVProEffects engine;
    ProStateData s;
    s.mToneData.mBrightness = 40;
    engine.GenerateMapTables(s);
    // The brightness of 40 is refused whole: the stored state stays at its defaults, first with
    // neither attached, then with histograms alone.
    EXPECT_TRUE(engine.EffectPreviewData() == ProStateData{});
    engine.SetHistograms(&histograms);
    engine.GenerateMapTables(s);
    EXPECT_TRUE(engine.EffectPreviewData() == ProStateData{});
    engine.SetEffectLayer(&layer);
    engine.GenerateMapTables(s);
    EXPECT_TRUE(engine.EffectPreviewData() == s);
}

TEST_F(ProEffectsDecisions, NeutralAgainGivesIdentityButTheMapPassStaysOn)
{
    ProStateData edited;
    edited.mToneData.mBrightness = 40;
    effects.GenerateMapTables(edited);
    EXPECT_FALSE(RedIsIdentity());
    ProStateData neutral;
    // Going back to neutral rebuilds the tables as identities and does not mark them invalid, so
    // the engine still reports that it changes the image.
    effects.GenerateMapTables(neutral);
    EXPECT_TRUE(RedIsIdentity());
    EXPECT_TRUE(effects.IsValidMapTable());
    EXPECT_TRUE(effects.WillCurrentEffectChangeImageData());
}

TEST_F(ProEffectsDecisions, WhichSettingsChangeTheImage)
{
    struct Case {
        const char* name;
        void (*set)(ProStateData&);
        bool changes;
    };
    const Case cases[] = {
        {"nothing", none, false},
        {"detail without sharpening", [](ProStateData& s) { s.mDetailData.mEnableDetailMode = true; }, false},
        {"sharpening",
         [](ProStateData& s) {
             s.mDetailData.mEnableDetailMode = true;
             s.mDetailData.mSharpeningAmount = 5;
         },
         true},
        {"vibrance", [](ProStateData& s) { s.mColorData.mVibranceAmount = 1; }, true},
        {"purity without threshold", [](ProStateData& s) { s.mColorData.mGrayPurityAmount = 5; }, false},
        {"purity with threshold",
         [](ProStateData& s) {
             // Purity and threshold count only as a pair; with either at zero the pixels are left
             // alone.
             s.mColorData.mGrayPurityAmount = 5;
             s.mColorData.mGrayThresholdAmount = 5;
         },
         true},
        {"clarity", [](ProStateData& s) { s.mToneData.mClarityAmount = 1; }, true},
    };
    for (const Case& c : cases) {
        // Tables never built: only the per-pixel settings count.
        KVProEffects engine;
        ProStateData s;
        c.set(s);
        tagHistogramData h;
        engine.SetHistograms(&h);
        engine.SetEffectLayer(&layer);
        engine.GenerateMapTables(s);
        // None of these reaches the tables (switching skin optimisation on
        // would, and built tables alone answer true).
        ASSERT_FALSE(engine.IsValidMapTable()) << c.name;
        // Proves the settings did reach the engine, so a false answer below comes from the
        // settings and not from a refused update.
        ASSERT_TRUE(engine.EffectPreviewData() == s) << c.name;
        EXPECT_EQ(engine.WillCurrentEffectChangeImageData(), c.changes) << c.name;
    }
}

}  // namespace
