#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/EffectsImages.h"
#include "KVHistogramGen.h"
#include "KVLookupData.h"
#include "KVProDialogModel.h"
#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"

namespace {

using EffectsImages::Copy;
using EffectsImages::FirstDifference;
using EffectsImages::Sample;

ZarvelScene WholeScene(const ZarvelImageTile& image, float mag = 1.0f)
{
    return ZarvelScene(mag, mag, 0, 0, static_cast<float>(image.columns()), static_cast<float>(image.rows()));
}

// One engine on its own layer and model, as the preview renderer sets it up.
struct Engine {
    explicit Engine(std::unique_ptr<ZarvelImageTile> source, std::string library = KV_REAL_DRAVIK)
        : effects(std::move(library)), image(std::move(source))
    {
        EXPECT_EQ(KVHistogramGen::CalculateHistograms(image.get(), histogram), 0);
        EXPECT_EQ(effects.Init(&layer, image.get(), &histogram, &model), 0);
    }

    int Render(const ProStateData& settings, const ZarvelScene& scene)
    {
        model.mCurrentPreviewData = settings;
        effects.GenerateMapTables(model.mCurrentPreviewData);
        return effects.ApplyEffects(scene, false);
    }
    int Render(const ProStateData& settings) { return Render(settings, WholeScene(*image)); }

    ZarvelImageTile& Output(int level = 0) { return *layer.ImageMipMap()->GetImageAtLevel(level); }

    // The shown settings applied to the whole effect image at once.
    std::unique_ptr<ZarvelImageTile> Whole()
    {
        auto in = Copy(*effects.EffectTile());
        auto out = Copy(*effects.EffectTile());
        EXPECT_EQ(effects.ApplyColorEffectsOnTile(in.get()), 0);
        const ProStateData& shown = effects.EffectPreviewData();
        if (shown.mToneData.mClarityAmount != 0) {
            EXPECT_EQ(effects.ApplyClarity(in.get(), out.get()), 0);
            std::swap(in, out);
        }
        if (shown.mDetailData.mEnableDetailMode && shown.mDetailData.mSharpeningAmount != 0) {
            EXPECT_EQ(effects.ApplySharpness(in.get(), out.get()), 0);
            std::swap(in, out);
        }
        return in;
    }

    ZarvelTexLayer layer{nullptr};
    KVProDialogModel model;
    tagHistogramData histogram;
    KVProEffects effects;
    std::unique_ptr<ZarvelImageTile> image;
};

struct Effect {
    const char* name;
    void (*set)(ProStateData&);
};

const Effect kEffects[] = {
    {"tone", [](ProStateData& s) { s.mToneData.mBrightness = 30, s.mToneData.mContrast = 20; }},
    {"recovery and fill light", [](ProStateData& s) { s.mToneData.mRecoveryAmount = 40, s.mToneData.mFillLightAmount = 60; }},
    {"colour amounts", [](ProStateData& s) { s.mColorData.mRedAmount = 12, s.mColorData.mBlueAmount = -7; }},
    {"punch", [](ProStateData& s) { s.mToneData.mPunchAmount = 60; }},
    {"vibrance up", [](ProStateData& s) { s.mColorData.mVibranceAmount = 40; }},
    {"vibrance down", [](ProStateData& s) { s.mColorData.mVibranceAmount = -70; }},
    {"gray purity", [](ProStateData& s) { s.mColorData.mGrayPurityAmount = 60, s.mColorData.mGrayThresholdAmount = 20; }},
    {"skin correction", [](ProStateData& s) {
         ProEpiblendData& skin = s.mEpiblendData;
         skin.mEnableCSO = true;
         skin.mRedColorDiff = 20, skin.mGreenColorDiff = -10, skin.mBlueColorDiff = 5;
         skin.mAvgColor[0] = 200, skin.mAvgColor[1] = 150, skin.mAvgColor[2] = 120;
     }},
    {"clarity", [](ProStateData& s) { s.mToneData.mClarityAmount = 50; }},
    {"sharpening", [](ProStateData& s) { s.mDetailData.mEnableDetailMode = true, s.mDetailData.mSharpeningAmount = 100; }},
    {"protected sharpening", [](ProStateData& s) {
         ProDetailData& d = s.mDetailData;
         d.mEnableDetailMode = d.mEnableDSShadows = d.mEnableDSHighlights = d.mEnableDSSkin = true;
         d.mSharpeningAmount = 150;
         s.mEpiblendData.mAvgColor[0] = 180, s.mEpiblendData.mAvgColor[1] = 120, s.mEpiblendData.mAvgColor[2] = 100;
     }},
    {"clarity and sharpening", [](ProStateData& s) {
         s.mToneData.mClarityAmount = 70;
         s.mDetailData.mEnableDetailMode = true, s.mDetailData.mSharpeningAmount = 100;
     }},
};

ProStateData AllEffects()
{
    ProStateData s;
    for (const Effect& effect : kEffects)
        if (std::string(effect.name) != "vibrance down")
            effect.set(s);
    return s;
}

class ProEffectsRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES); }
};

// Tiles with their borders against one pass over the whole image: the 513 x
// 257 image has one-pixel tiles on its right and bottom edges.
TEST_F(ProEffectsRender, TiledRenderEqualsWholeImageRenderForEveryEffect)
{
    for (const int planeBytes : {1, 2})
        for (const int planes : {3, 4}) {
            Engine engine(EffectsImages::Noise(513, 257, planeBytes, planes, 7u + static_cast<uint32_t>(planeBytes)));
            for (const Effect& effect : kEffects) {
                ProStateData settings;
                effect.set(settings);
                ASSERT_EQ(engine.Render(settings), 0) << effect.name;
                EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "")
                    << effect.name << ", " << planeBytes * 8 << " bits, " << planes << " planes";
            }
            ASSERT_EQ(engine.Render(AllEffects()), 0);
            EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "") << "all, " << planeBytes * 8 << " bits";
        }
}

TEST_F(ProEffectsRender, PanningProcessesOnlyNewTilesAndEndsLikeOneRender)
{
    Engine engine(EffectsImages::Noise(700, 300, 2, 3, 11));
    const ProStateData settings = AllEffects();
    ASSERT_EQ(engine.Render(settings, ZarvelScene(1, 1, 0, 0, 200, 100)), 0);
    EXPECT_TRUE(engine.effects.IsEffectAppliedToTile(0, 0, 0));
    EXPECT_FALSE(engine.effects.IsEffectAppliedToTile(0, 1, 0));
    ASSERT_EQ(engine.effects.ApplyEffects(WholeScene(*engine.image), false), 0);
    EXPECT_TRUE(engine.effects.IsEffectAppliedToTile(1, 2, 0));
    EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "");
}

TEST_F(ProEffectsRender, TinyImagesAndOnePixelTilesStayInsideTheirImage)
{
    const int sizes[][2] = {{1, 1}, {2, 1}, {1, 300}, {257, 257}, {81, 3}};
    for (const auto& size : sizes) {
        Engine engine(EffectsImages::Noise(size[0], size[1], 2, 3, 3));
        ASSERT_EQ(engine.Render(AllEffects()), 0) << size[0] << " x " << size[1];
        EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "") << size[0] << " x " << size[1];
    }
}

TEST_F(ProEffectsRender, ThreadedRenderEqualsOneThreadBitForBit)
{
    for (const int planeBytes : {1, 2}) {
        ZarvelParallel::SetMaxThreads(1);
        Engine single(EffectsImages::Noise(1100, 700, planeBytes, 3, 5));
        ASSERT_EQ(single.Render(AllEffects()), 0);
        ZarvelParallel::SetMaxThreads(0);
        Engine threaded(EffectsImages::Noise(1100, 700, planeBytes, 3, 5));
        ASSERT_EQ(threaded.Render(AllEffects()), 0);
        EXPECT_EQ(FirstDifference(single.Output(), threaded.Output()), "") << planeBytes * 8 << " bits";
    }
}

// A slider moved and put back: the tables are rebuilt as identities and the
// render runs, yet every 16-bit value comes back, white 32768 included.
TEST_F(ProEffectsRender, NeutralSixteenBitRenderGivesBackItsInput)
{
    Engine engine(EffectsImages::Noise(300, 270, 2, 3, 17));
    for (int x = 0; x < 8; ++x)
        reinterpret_cast<uint16_t*>(engine.image->bits(0))[x] = 32768;
    ASSERT_EQ(engine.layer.AttachImage(engine.image.get(), engine.image->m_rScene), 0);
    ProStateData moved;
    moved.mToneData.mBrightness = 1;
    ASSERT_EQ(engine.Render(moved), 0);
    ASSERT_EQ(engine.Render(ProStateData{}), 0);
    EXPECT_TRUE(engine.effects.IsEffectAppliedToTile(1, 1, 0));
    EXPECT_EQ(FirstDifference(engine.Output(), *engine.image), "");
}

// Each stage alone, and the table stages together, give the 16-bit photo
// what they give the 8-bit one, within the one level of the 8-bit result's
// own rounding. (Chains of amplifying stages multiply the 8-bit chain's
// rounding and differ more; vibrance up truncates twice in 8-bit levels.)
TEST_F(ProEffectsRender, EightAndSixteenBitPhotoRendersAgreeWithinOneLevel)
{
    Engine e8(EffectsImages::Photo(1));
    Engine e16(EffectsImages::Photo(2));
    const char* const cases[] = {"tone", "recovery and fill light", "colour amounts", "punch", "vibrance down",
                                 "gray purity", "skin correction", "clarity", "sharpening", "protected sharpening"};
    ProStateData tables;
    for (const Effect& effect : kEffects) {
        const std::string name = effect.name;
        if (name == "tone" || name == "recovery and fill light" || name == "colour amounts" || name == "punch")
            effect.set(tables);
        if (std::find(std::begin(cases), std::end(cases), name) == std::end(cases))
            continue;
        ProStateData settings;
        effect.set(settings);
        for (const ProStateData& s : {settings, tables}) {
            ASSERT_EQ(e8.Render(s), 0);
            ASSERT_EQ(e16.Render(s), 0);
            int worst = 0;
            int changed = 0;
            for (int y = 0; y < e8.image->rows(); ++y)
                for (int x = 0; x < e8.image->columns(); ++x)
                    for (int c = 0; c < 3; ++c) {
                        const int level8 = Sample(e8.Output(), x, y, c);
                        const int level16 = (Sample(e16.Output(), x, y, c) * 255 + 16384) / 32768;
                        worst = std::max(worst, std::abs(level8 - level16));
                        changed += level8 != Sample(*e8.image, x, y, c);
                    }
            EXPECT_LE(worst, 1) << name;
            EXPECT_GT(changed, 1000) << name;  // the settings do change the photo
        }
    }
}

TEST_F(ProEffectsRender, ReadoutAtTheLastColumnWorksAndOnePastFails)
{
    Engine engine(EffectsImages::Noise(300, 200, 1, 3, 23));
    ProStateData settings;
    settings.mToneData.mBrightness = 40;
    ASSERT_EQ(engine.Render(settings), 0);
    uint8_t rgb[3] = {};
    ASSERT_EQ(engine.effects.EffectsValueAt(ZarvelScene(1, 1, 299, 199, 1, 1), rgb), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(rgb[c], Sample(engine.Output(), 299, 199, c));
    EXPECT_EQ(engine.effects.EffectsValueAt(ZarvelScene(1, 1, 300, 199, 1, 1), rgb), 1005);
    EXPECT_EQ(engine.effects.EffectsValueAt(ZarvelScene(1, 1, 0, 200, 1, 1), rgb), 1005);
    // Asked at another level than the processed one.
    EXPECT_EQ(engine.effects.EffectsValueAt(ZarvelScene(0.5f, 0.5f, 10, 10, 1, 1), rgb), 1005);
}

TEST_F(ProEffectsRender, ALevelAboveZeroIsProcessedFromItsOwnReduction)
{
    Engine engine(EffectsImages::Noise(600, 600, 1, 3, 29));
    ProStateData settings;
    settings.mToneData.mBrightness = 50;
    ASSERT_EQ(engine.Render(settings, WholeScene(*engine.image, 0.5f)), 0);
    EXPECT_EQ(engine.effects.CurrentEffectMipLevel(), 1);
    EXPECT_TRUE(engine.effects.IsEffectAppliedToTile(1, 1, 1));
    ZarvelImageMipMap reduced;
    ASSERT_EQ(reduced.Init(engine.image.get()), 0);
    const ZarvelImageTile& source = *reduced.GetImageAtLevel(1);
    const uint8_t* red = engine.effects.MapTable(KVProEffects::kRed);
    for (const int x : {0, 100, 299})
        EXPECT_EQ(Sample(engine.Output(1), x, 7, 0), red[Sample(source, x, 7, 0)]);
}

TEST_F(ProEffectsRender, CompressionWorksOnACopyAndSwitchingItOffRestoresThePixels)
{
    Engine engine(EffectsImages::Photo(1));
    const auto original = Copy(*engine.image);
    ProStateData settings;
    settings.mToneData.m_bDravikEnabled = true;
    settings.mToneData.mDREStrength = 70;
    ASSERT_EQ(engine.Render(settings), 0);
    ASSERT_NE(engine.effects.EffectTile(), engine.image.get());
    EXPECT_TRUE(engine.effects.IsDravikActive());
    EXPECT_EQ(FirstDifference(*engine.image, *original), "");
    EXPECT_NE(FirstDifference(*engine.effects.EffectTile(), *original), "");
    EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "");

    settings.mToneData.m_bDravikEnabled = false;
    ASSERT_EQ(engine.Render(settings), 0);
    EXPECT_NE(engine.effects.EffectTile(), engine.image.get());
    EXPECT_EQ(FirstDifference(*engine.effects.EffectTile(), *original), "");
}

TEST_F(ProEffectsRender, EdgeTilesAreNarrower)
{
    auto image = EffectsImages::Noise(300, 200, 1, 3, 2);
    EXPECT_EQ(KVProEffects::TexTileCoordsToScene(image.get(), 0, 0), ZarvelScene(1, 1, 0, 0, 256, 200));
    EXPECT_EQ(KVProEffects::TexTileCoordsToScene(image.get(), 0, 1), ZarvelScene(1, 1, 256, 0, 44, 200));
    Engine engine(std::move(image));
    ProStateData settings;
    settings.mToneData.mBrightness = 10;
    ASSERT_EQ(engine.Render(settings), 0);
    EXPECT_TRUE(engine.effects.IsEffectAppliedToTile(0, 1, 0));
    EXPECT_FALSE(engine.effects.IsEffectAppliedToTile(0, 2, 0));
    EXPECT_FALSE(engine.effects.IsEffectAppliedToTile(1, 0, 0));
}

TEST_F(ProEffectsRender, TheBeforeSideFollowsTheBeforeSettings)
{
    Engine engine(EffectsImages::Photo(1));
    ProStateData after;
    after.mToneData.mBrightness = 30;
    engine.model.mBeforePreviewData.mToneData.m_bDravikEnabled = true;
    engine.model.mBeforePreviewData.mToneData.mDREStrength = 40;
    ASSERT_EQ(engine.Render(after), 0);
    EXPECT_FALSE(engine.effects.IsDravikActive());
    ASSERT_EQ(engine.effects.ApplyEffects(WholeScene(*engine.image), true), 0);
    EXPECT_TRUE(engine.effects.IsDravikActive());
    EXPECT_EQ(engine.effects.DravikStrength(), 40);
}

TEST_F(ProEffectsRender, SixteenBitReadoutIsTheHighBitsCappedAt255)
{
    Engine engine(EffectsImages::Make(4, 4, 2, 3, [](int x, int, int c) { return x == 0 ? 32768 : 1000 * c + 129; }));
    ProStateData settings;
    settings.mToneData.mPunchAmount = 1;  // the identity near both ends
    ASSERT_EQ(engine.Render(settings), 0);
    uint8_t rgb[3] = {};
    ASSERT_EQ(engine.effects.EffectsValueAt(ZarvelScene(1, 1, 0, 0, 1, 1), rgb), 0);
    EXPECT_EQ(rgb[0], 255);
    ASSERT_EQ(engine.effects.EffectsValueAt(ZarvelScene(1, 1, 2, 1, 1, 1), rgb), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(rgb[c], Sample(engine.Output(), 2, 1, c) >> 7);
}

TEST_F(ProEffectsRender, AMissingCompressionLibraryFailsTheRenderAndKeepsThePixels)
{
    const ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    Engine engine(EffectsImages::Noise(64, 64, 2, 3, 31), "/nonexistent/libdravik.so");
    const auto original = Copy(*engine.image);
    ProStateData settings;
    settings.mToneData.m_bDravikEnabled = true;
    settings.mToneData.mDREStrength = 50;
    EXPECT_EQ(engine.Render(settings), 1016);
    EXPECT_EQ(FirstDifference(*engine.effects.EffectTile(), *original), "");
    // Logged once, by the loader that found it missing, not again by the
    // render that passes the code up.
    const std::vector<LoggedEvent> events = LoggedEvents(ReadFileText(ZarvelErrors::LogPath()));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, 1016);
    EXPECT_TRUE(events[0].From("KVDravik.cpp")) << events[0].file;
}

TEST_F(ProEffectsRender, WithoutLayerOrModelTheRenderFails)
{
    KVProEffects effects;
    uint8_t rgb[3];
    EXPECT_EQ(effects.ApplyEffects(ZarvelScene(1, 1, 0, 0, 10, 10), false), 1002);
    EXPECT_EQ(effects.EffectsValueAt(ZarvelScene(1, 1, 0, 0, 1, 1), rgb), 1002);
    ZarvelTexLayer layer(nullptr);
    auto image = EffectsImages::Noise(16, 16, 1, 3, 1);
    ASSERT_EQ(effects.Init(&layer, image.get(), nullptr, nullptr), 0);
    EXPECT_EQ(effects.ApplyEffects(ZarvelScene(1, 1, 0, 0, 10, 10), false), 1002);
}

}  // namespace
