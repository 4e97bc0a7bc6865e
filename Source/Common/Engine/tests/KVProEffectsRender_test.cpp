#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeCompression.h"
#include "KVHistogramGen.h"
#include "KVLookupData.h"
#include "LoggedEvents.h"
#include "ProStateData.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"
#include "ZarvelTexLayer.h"
#include "support/EffectsImages.h"

namespace {

using EffectsImages::Copy;
using EffectsImages::FirstDifference;
using EffectsImages::Sample;

ZarvelScene WholeScene(const ZarvelImageTile& image, float mag = 1.0f)
{
    return ZarvelScene(mag, mag, 0, 0, static_cast<float>(image.columns()), static_cast<float>(image.rows()));
}

// One engine on its own layer, as the preview renderer sets it up.
struct Engine {
    // single: a single render, set before Init as the full-resolution
    // render sets it.
    explicit Engine(std::unique_ptr<ZarvelImageTile> source, std::string library = KV_REAL_DRAVIK,
                    bool single = false)
        : effects(std::move(library)), image(std::move(source))
    {
        effects.SetSingleRender(single);
        EXPECT_EQ(KVHistogramGen::CalculateHistograms(image.get(), histogram), 0);
        EXPECT_EQ(effects.Init(&layer, image.get(), &histogram), 0);
    }

    int Render(const ProStateData& settings, const ZarvelScene& scene)
    {
        shown = settings;
        effects.GenerateMapTables(shown);
        return effects.ApplyEffects(scene, shown);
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
    ProStateData shown;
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

// An image taller than a band of tile rows is rendered band by band, each
// band reading its neighbours' rows as its border: the seams stay invisible.
TEST_F(ProEffectsRender, ATallImageRendersInBandsLikeOnePass)
{
    for (const int planeBytes : {1, 2}) {
        Engine engine(EffectsImages::Noise(40, 2 * 2048 + 300, planeBytes, 3, 11u));
        ASSERT_EQ(engine.Render(AllEffects()), 0);
        EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "") << planeBytes * 8 << " bits";
    }
}

TEST_F(ProEffectsRender, PanningProcessesOnlyNewTilesAndEndsLikeOneRender)
{
    Engine engine(EffectsImages::Noise(700, 300, 2, 3, 11));
    const ProStateData settings = AllEffects();
    ASSERT_EQ(engine.Render(settings, ZarvelScene(1, 1, 0, 0, 200, 100)), 0);
    EXPECT_TRUE(engine.effects.IsEffectAppliedToTile(0, 0, 0));
    EXPECT_FALSE(engine.effects.IsEffectAppliedToTile(0, 1, 0));
    ASSERT_EQ(engine.effects.ApplyEffects(WholeScene(*engine.image), engine.shown), 0);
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

// The 16-bit photo gets what the 8-bit one gets, within a bound per case:
// one level (the 8-bit result's own rounding) for each stage alone and for
// the table stages together. Vibrance up truncates its spread and then the
// middle channel in 8-bit levels, so an 8-bit pixel can land one level
// further off on each: bound 2 (measured 2). The whole stack runs clarity
// (0.7) and sharpening (1.0) after the colour stages, and both push a
// pixel away from its neighbourhood by that fraction of the difference, so
// the colour stages' one level grows to a few: bound 5 (measured 5).
TEST_F(ProEffectsRender, EightAndSixteenBitPhotoRendersAgree)
{
    Engine e8(EffectsImages::Photo(1));
    Engine e16(EffectsImages::Photo(2));
    struct Agreement {
        std::string name;
        ProStateData settings;
        int bound;
    };
    std::vector<Agreement> cases;
    const char* const alone[] = {"tone", "recovery and fill light", "colour amounts", "punch", "vibrance down",
                                 "gray purity", "skin correction", "clarity", "sharpening", "protected sharpening"};
    ProStateData tables;
    for (const Effect& effect : kEffects) {
        const std::string name = effect.name;
        if (name == "tone" || name == "recovery and fill light" || name == "colour amounts" || name == "punch")
            effect.set(tables);
        ProStateData settings;
        effect.set(settings);
        if (std::find(std::begin(alone), std::end(alone), name) != std::end(alone))
            cases.push_back({name, settings, 1});
        if (name == "vibrance up")
            cases.push_back({name, settings, 2});
    }
    cases.push_back({"table stages", tables, 1});
    cases.push_back({"every effect", AllEffects(), 5});
    for (const Agreement& a : cases) {
        ASSERT_EQ(e8.Render(a.settings), 0);
        ASSERT_EQ(e16.Render(a.settings), 0);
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
        EXPECT_LE(worst, a.bound) << a.name;
        EXPECT_GT(changed, 1000) << a.name;  // the settings do change the photo
    }
}

// One settings field changed from a base: whether the render's pixels
// change (checked against a fresh render) and so whether the processed
// tiles must go.
struct FieldChange {
    const char* name;
    void (*prepare)(ProStateData&);
    void (*change)(ProStateData&);
    bool changesPixels;
};

void Compress(ProStateData& s) { s.mToneData.m_bDravikEnabled = true, s.mToneData.mDREStrength = 60; }
void Neutral(ProStateData& s) { s = ProStateData{}; }

const FieldChange kFieldChanges[] = {
    {"tone mode flag", nullptr, [](ProStateData& s) { s.mToneData.mEnableToneMode = true; }, false},
    {"tone unused", nullptr, [](ProStateData& s) { s.mToneData.mUnused = 1; }, false},
    {"brightness", nullptr, [](ProStateData& s) { s.mToneData.mBrightness += 3; }, true},
    {"contrast", nullptr, [](ProStateData& s) { s.mToneData.mContrast -= 4; }, true},
    {"compression", nullptr, Compress, true},
    {"compression strength", Compress, [](ProStateData& s) { s.mToneData.mDREStrength = 30; }, true},
    {"strength without compression", nullptr, [](ProStateData& s) { s.mToneData.mDREStrength = 30; }, false},
    {"fill light", nullptr, [](ProStateData& s) { s.mToneData.mFillLightAmount += 10; }, true},
    {"fill light by a half step", nullptr, [](ProStateData& s) { s.mToneData.mFillLightAmount += 1; }, false},
    {"recovery", nullptr, [](ProStateData& s) { s.mToneData.mRecoveryAmount += 10; }, true},
    {"recovery 1", Neutral, [](ProStateData& s) { s.mToneData.mRecoveryAmount = 1; }, false},
    {"compression shadows", Compress, [](ProStateData& s) { s.mToneData.mDREShadows = 5; }, false},
    {"black point", Compress, [](ProStateData& s) { s.mToneData.mEnableBlackPoint = true; }, false},
    {"clarity", nullptr, [](ProStateData& s) { s.mToneData.mClarityAmount += 5; }, true},
    {"punch", nullptr, [](ProStateData& s) { s.mToneData.mPunchAmount += 5; }, true},
    {"colour mode flag", nullptr, [](ProStateData& s) { s.mColorData.mEnableColorMode = true; }, false},
    {"colours flag", nullptr, [](ProStateData& s) { s.mColorData.mEnableColors = true; }, false},
    {"AMC flag", nullptr, [](ProStateData& s) { s.mColorData.mEnableAMC = true; }, false},
    {"cast removal", nullptr, [](ProStateData& s) { s.mColorData.mAutoCastRemoval = true; }, true},
    {"red amount", nullptr, [](ProStateData& s) { s.mColorData.mRedAmount += 5; }, true},
    {"green amount", nullptr, [](ProStateData& s) { s.mColorData.mGreenAmount += 5; }, true},
    {"blue amount", nullptr, [](ProStateData& s) { s.mColorData.mBlueAmount += 5; }, true},
    {"vibrance", nullptr, [](ProStateData& s) { s.mColorData.mVibranceAmount += 10; }, true},
    {"gray purity", nullptr, [](ProStateData& s) { s.mColorData.mGrayPurityAmount += 20; }, true},
    {"gray threshold", nullptr, [](ProStateData& s) { s.mColorData.mGrayThresholdAmount += 5; }, true},
    {"gray purity without threshold", Neutral, [](ProStateData& s) { s.mColorData.mGrayPurityAmount = 50; }, false},
    {"gray threshold without purity", Neutral, [](ProStateData& s) { s.mColorData.mGrayThresholdAmount = 9; }, false},
    {"red curve", nullptr, [](ProStateData& s) { s.mColorData.mRedChannelCurvePoint = {{100, 140}}; }, true},
    {"green curve", nullptr, [](ProStateData& s) { s.mColorData.mGreenChannelCurvePoint = {{100, 60}}; }, true},
    {"blue curve", nullptr, [](ProStateData& s) { s.mColorData.mBlueChannelCurvePoint = {{60, 90}}; }, true},
    {"skin mode flag", nullptr, [](ProStateData& s) { s.mEpiblendData.mEnableEpiblendMode = true; }, false},
    {"AC flag", nullptr, [](ProStateData& s) { s.mEpiblendData.mEnableAC = true; }, false},
    {"skin optimisation off", nullptr, [](ProStateData& s) { s.mEpiblendData.mEnableCSO = false; }, true},
    {"skin unused", nullptr, [](ProStateData& s) { s.mEpiblendData.mUnused = 1; }, false},
    {"skin library", nullptr, [](ProStateData& s) { s.mEpiblendData.mEthnicityLibrary = 2; }, false},
    {"fade", nullptr, [](ProStateData& s) { s.mEpiblendData.mFadeAmount = 30; }, true},
    {"fade without differences", Neutral, [](ProStateData& s) { s.mEpiblendData.mFadeAmount = 30; }, false},
    {"red difference", nullptr, [](ProStateData& s) { s.mEpiblendData.mRedColorDiff += 10; }, true},
    {"green difference", nullptr, [](ProStateData& s) { s.mEpiblendData.mGreenColorDiff += 10; }, true},
    {"blue difference", nullptr, [](ProStateData& s) { s.mEpiblendData.mBlueColorDiff += 10; }, true},
    {"skin sample flag", nullptr, [](ProStateData& s) { s.mEpiblendData.mValidEpiblendData = true; }, false},
    {"skin library brightness", nullptr, [](ProStateData& s) { s.mEpiblendData.mLibBrightness = 40; }, false},
    {"skin saturation", nullptr, [](ProStateData& s) { s.mEpiblendData.mSaturation = 40; }, false},
    {"skin hue", nullptr, [](ProStateData& s) { s.mEpiblendData.mHue = 40; }, false},
    {"skin colour", nullptr, [](ProStateData& s) { s.mEpiblendData.mAvgColor[1] = 90; }, true},
    {"skin colour without skin effects", Neutral, [](ProStateData& s) { s.mEpiblendData.mAvgColor[1] = 90; }, false},
    {"detail mode off", nullptr, [](ProStateData& s) { s.mDetailData.mEnableDetailMode = false; }, true},
    {"shadow protection off", nullptr, [](ProStateData& s) { s.mDetailData.mEnableDSShadows = false; }, true},
    {"highlight protection off", nullptr, [](ProStateData& s) { s.mDetailData.mEnableDSHighlights = false; }, true},
    {"skin protection off", nullptr, [](ProStateData& s) { s.mDetailData.mEnableDSSkin = false; }, true},
    {"sharpening", nullptr, [](ProStateData& s) { s.mDetailData.mSharpeningAmount += 20; }, true},
    {"sharpening without detail mode", Neutral, [](ProStateData& s) { s.mDetailData.mSharpeningAmount = 90; }, false},
    {"noise reduction", nullptr, [](ProStateData& s) { s.mDetailData.mReduceNoiseAmount = 40; }, false},
};

// Every settings field: the processed tiles are dropped exactly when a
// render of the new settings differs from the tiles they hold.
TEST_F(ProEffectsRender, TilesGoStaleExactlyWhenTheChangeReachesThePixels)
{
    ProStateData base = AllEffects();
    for (const FieldChange& c : kFieldChanges) {
        ProStateData before = base;
        if (c.prepare != nullptr)
            c.prepare(before);
        ProStateData after = before;
        c.change(after);
        ASSERT_FALSE(after == before) << c.name;

        Engine engine(EffectsImages::Photo(1));
        ASSERT_EQ(engine.Render(before), 0) << c.name;
        ASSERT_TRUE(engine.effects.IsEffectAppliedToTile(0, 0, 0)) << c.name;
        const auto shown = Copy(engine.Output());
        engine.effects.GenerateMapTables(after);
        const bool stale = !engine.effects.IsEffectAppliedToTile(0, 0, 0);

        Engine fresh(EffectsImages::Photo(1));
        ASSERT_EQ(fresh.Render(after), 0) << c.name;
        const bool pixelsChange = FirstDifference(fresh.Output(), *shown) != "";
        EXPECT_EQ(pixelsChange, c.changesPixels) << c.name;
        EXPECT_EQ(stale, pixelsChange) << c.name;
    }
}

// Channel c of an 8-bit image blurred over a (2 radius + 1)-pixel square,
// positions past the edges repeating the edge pixel: rows first, each pass
// rounded to the nearest level.
std::vector<int> BoxBlurred(const ZarvelImageTile& image, int radius, int c)
{
    const int width = image.columns(), height = image.rows();
    const double scale = 1.0 / (2 * radius + 1);
    auto at = [](int i, int n) { return std::clamp(i, 0, n - 1); };
    std::vector<int> across(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int i = x - radius; i <= x + radius; ++i)
                sum += Sample(image, at(i, width), y, c);
            across[static_cast<size_t>(y * width + x)] = static_cast<int>(sum * scale + 0.5);
        }
    std::vector<int> blurred(across.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int j = y - radius; j <= y + radius; ++j)
                sum += across[static_cast<size_t>(at(j, height) * width + x)];
            blurred[static_cast<size_t>(y * width + x)] = static_cast<int>(sum * scale + 0.5);
        }
    return blurred;
}

// Full clarity is 2 o - blur(o) on pixels that are not black: on an image
// of broad stripes wider and higher than two radii, only a blur of radius
// 80 gives the render.
TEST_F(ProEffectsRender, ClarityPushesAwayFromABoxBlurOfRadiusEighty)
{
    Engine engine(EffectsImages::Make(330, 180, 1, 3, [](int x, int y, int c) {
        return 20 + ((x / 60 + y / 45 + c) % 3) * 80 + (x * 7 + y * 13) % 9;
    }));
    ProStateData settings;
    settings.mToneData.mClarityAmount = 100;
    ASSERT_EQ(engine.Render(settings), 0);
    int mismatches = 0;
    for (int c = 0; c < 3; ++c) {
        const std::vector<int> blurred = BoxBlurred(*engine.image, 80, c);
        for (int y = 0; y < engine.image->rows(); ++y)
            for (int x = 0; x < engine.image->columns(); ++x) {
                const int o = Sample(*engine.image, x, y, c);
                const int expected = std::clamp(2 * o - blurred[static_cast<size_t>(y * engine.image->columns() + x)], 0, 255);
                mismatches += Sample(engine.Output(), x, y, c) != expected;
            }
    }
    EXPECT_EQ(mismatches, 0);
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

// A window's first frame at Fit renders reduced levels only: the layer's
// full-size level stays the effect image's own rows, no copy of the whole
// photograph is made, until a render at 100 % writes it, into a copy of
// its own.
TEST_F(ProEffectsRender, AWindowCopiesThePhotoOnlyForAFullSizeRender)
{
    for (const int planeBytes : {1, 2}) {
        Engine engine(EffectsImages::Noise(600, 600, planeBytes, 3, 31));
        const auto original = Copy(*engine.image);
        const ProStateData settings = AllEffects();
        for (const float fit : {0.5f, 0.25f}) {
            ASSERT_EQ(engine.Render(settings, WholeScene(*engine.image, fit)), 0) << fit;
            EXPECT_TRUE(engine.Output().borrowsStorage()) << planeBytes * 8 << " bits at " << fit;
        }
        ASSERT_EQ(engine.Render(settings), 0);
        EXPECT_FALSE(engine.Output().borrowsStorage()) << planeBytes * 8 << " bits";
        EXPECT_EQ(FirstDifference(engine.Output(), *engine.Whole()), "") << planeBytes * 8 << " bits";
        EXPECT_EQ(FirstDifference(*engine.image, *original), "") << planeBytes * 8 << " bits";
    }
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

// A single render frees the compression's analysis; a later render of
// another strength analyses the unedited pixels again, so both sides of a
// pair of engines stay equal.
TEST_F(ProEffectsRender, ASingleRenderKeepsNoCompressionAnalysisAndRendersTheSame)
{
    Engine single(EffectsImages::Photo(1));
    Engine kept(EffectsImages::Photo(1));
    single.effects.SetSingleRender(true);
    ProStateData settings = AllEffects();
    Compress(settings);
    for (const int strength : {60, 30}) {
        settings.mToneData.mDREStrength = strength;
        ASSERT_EQ(single.Render(settings), 0);
        ASSERT_EQ(kept.Render(settings), 0);
        EXPECT_FALSE(single.effects.IsCompressionAnalysed());
        EXPECT_TRUE(kept.effects.IsCompressionAnalysed());
        // Nor a compressed copy besides the one its work mip map holds.
        EXPECT_FALSE(single.effects.HoldsCompressedCopy());
        EXPECT_TRUE(kept.effects.HoldsCompressedCopy());
        EXPECT_EQ(FirstDifference(single.Output(), kept.Output()), "") << strength;
        EXPECT_EQ(FirstDifference(*single.effects.EffectTile(), *kept.effects.EffectTile()), "") << strength;
    }
}

// The last use of the unedited pixels writes its result over their
// compressed form, band by band: the same pixels as a render apart, the
// bands' seams included.
TEST_F(ProEffectsRender, ALastRenderOverTheCompressedPixelsRendersLikeOneApart)
{
    for (const int planeBytes : {1, 2}) {
        Engine last(EffectsImages::Noise(300, 1100, planeBytes, 3, 5u));
        Engine apart(EffectsImages::Noise(300, 1100, planeBytes, 3, 5u));
        int letGo = 0;
        last.effects.SetSingleRender(true, [&letGo] { ++letGo; });
        ProStateData settings = AllEffects();
        Compress(settings);
        ASSERT_EQ(last.Render(settings), 0);
        ASSERT_EQ(apart.Render(settings), 0);
        EXPECT_EQ(letGo, 1);
        EXPECT_NE(FirstDifference(apart.Output(), *apart.image), "");
        EXPECT_EQ(FirstDifference(last.Output(), apart.Output()), "") << planeBytes * 8 << " bits";
    }
}

// Bound for a single render, the layer shows the unedited pixels' own rows:
// the copy it renders into comes with a render that writes, and never
// writes over them. With or without the compression (at the engine's own
// strength the render goes straight to the layer), the pixels are those of
// a window's engine, which copies them when its full-size render writes.
TEST_F(ProEffectsRender, ASingleRenderBoundFirstCopiesTheImageOnlyToWriteToIt)
{
    const struct {
        const char* name;
        void (*set)(ProStateData&);
    } cases[] = {
        {"compression", Compress},
        {"no compression, the engine's strength",
         [](ProStateData& s) { s.mToneData.mDREStrength = KVDravik::kDefaultStrength; }},
        {"no compression, another strength", [](ProStateData& s) { s.mToneData.mDREStrength = 30; }},
    };
    for (const auto& c : cases) {
        Engine single(EffectsImages::Photo(1), KV_REAL_DRAVIK, true);
        Engine apart(EffectsImages::Photo(1));
        const auto original = Copy(*single.image);
        EXPECT_TRUE(single.Output().borrowsStorage()) << c.name;
        EXPECT_TRUE(apart.Output().borrowsStorage()) << c.name;
        ProStateData settings = AllEffects();
        c.set(settings);
        ASSERT_EQ(single.Render(settings), 0) << c.name;
        ASSERT_EQ(apart.Render(settings), 0) << c.name;
        EXPECT_FALSE(apart.Output().borrowsStorage()) << c.name;
        EXPECT_EQ(FirstDifference(*apart.image, *original), "") << c.name << ": the window's unedited pixels stay";
        EXPECT_NE(FirstDifference(apart.Output(), *original), "") << c.name;
        EXPECT_EQ(FirstDifference(single.Output(), apart.Output()), "") << c.name;
        EXPECT_EQ(FirstDifference(*single.image, *original), "") << c.name << ": the unedited pixels stay";
    }
}

// After a single render has dropped its compressed copy, switching the
// compression off renders the unedited pixels again.
TEST_F(ProEffectsRender, CompressionSwitchedOffAfterASingleRenderRestoresThePixels)
{
    Engine single(EffectsImages::Photo(1));
    Engine plain(EffectsImages::Photo(1));
    const auto original = Copy(*single.image);
    single.effects.SetSingleRender(true);
    ProStateData settings = AllEffects();
    Compress(settings);
    ASSERT_EQ(single.Render(settings), 0);
    EXPECT_NE(FirstDifference(*single.effects.EffectTile(), *original), "");
    settings.mToneData.m_bDravikEnabled = false;
    ASSERT_EQ(single.Render(settings), 0);
    ASSERT_EQ(plain.Render(settings), 0);
    EXPECT_EQ(FirstDifference(*single.effects.EffectTile(), *original), "");
    EXPECT_EQ(FirstDifference(single.Output(), plain.Output()), "");
    EXPECT_EQ(FirstDifference(*single.image, *original), "");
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
    ProStateData before;
    before.mToneData.m_bDravikEnabled = true;
    before.mToneData.mDREStrength = 40;
    ASSERT_EQ(engine.Render(after), 0);
    EXPECT_FALSE(engine.effects.IsDravikActive());
    ASSERT_EQ(engine.effects.ApplyEffects(WholeScene(*engine.image), before), 0);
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

TEST_F(ProEffectsRender, WithoutLayerTheRenderFails)
{
    KVProEffects effects;
    uint8_t rgb[3];
    EXPECT_EQ(effects.ApplyEffects(ZarvelScene(1, 1, 0, 0, 10, 10), ProStateData{}), 1002);
    EXPECT_EQ(effects.EffectsValueAt(ZarvelScene(1, 1, 0, 0, 1, 1), rgb), 1002);
    ZarvelTexLayer layer(nullptr);
    auto image = EffectsImages::Noise(16, 16, 1, 3, 1);
    ASSERT_EQ(effects.Init(&layer, image.get(), nullptr), 0);
    EXPECT_EQ(effects.ApplyEffects(ZarvelScene(1, 1, 0, 0, 10, 10), ProStateData{}), 0);
}

// A preview engine whose first compressed copy is made in the background.
std::unique_ptr<Engine> BackgroundEngine(std::unique_ptr<ZarvelImageTile> image, const std::string& library)
{
    auto engine = std::make_unique<Engine>(std::move(image), library);
    engine->effects.SetCompressInBackground(true);
    return engine;
}

// Until the compressed copy is made the tiles come from the unedited image;
// once taken in, the preview is what an engine that waited for it shows.
TEST_F(ProEffectsRender, TheFirstCompressionIsMadeInTheBackgroundAndShowsOnceTakenIn)
{
    FakeCompression fake(KV_FAKE_DRAVIK);
    ASSERT_NE(fake.log, nullptr);
    fake.log->invert = 1;
    fake.Hold(true);
    ProStateData settings = AllEffects();
    Compress(settings);
    auto background = BackgroundEngine(EffectsImages::Photo(1), KV_FAKE_DRAVIK);
    ASSERT_EQ(background->Render(settings), 0) << "the first frame does not wait";
    ASSERT_TRUE(background->effects.CompressionUnderWay());
    EXPECT_FALSE(background->effects.TakeInCompression(false)) << "a tick does not wait";
    EXPECT_EQ(FirstDifference(*background->effects.EffectTile(), *background->image), "")
        << "the unedited image stands in";
    const auto standIn = Copy(background->Output());

    fake.Hold(false);
    EXPECT_TRUE(background->effects.TakeInCompression(true));
    EXPECT_FALSE(background->effects.CompressionUnderWay());
    ASSERT_EQ(background->Render(settings), 0);

    Engine waited(EffectsImages::Photo(1), KV_FAKE_DRAVIK);
    ASSERT_EQ(waited.Render(settings), 0);
    EXPECT_NE(FirstDifference(waited.Output(), *standIn), "") << "the compression shows";
    EXPECT_EQ(FirstDifference(background->Output(), waited.Output()), "");
    EXPECT_EQ(FirstDifference(*background->effects.EffectTile(), *waited.effects.EffectTile()), "");
}

// A slider step to other settings while the copy is being made waits for
// it, and renders what it renders once everything settled.
TEST_F(ProEffectsRender, OtherSettingsWhileTheCompressionIsMadeWaitForIt)
{
    FakeCompression fake(KV_FAKE_DRAVIK);
    ASSERT_NE(fake.log, nullptr);
    fake.log->invert = 1;
    fake.Hold(true);
    ProStateData settings = AllEffects();
    Compress(settings);
    auto background = BackgroundEngine(EffectsImages::Photo(1), KV_FAKE_DRAVIK);
    ASSERT_EQ(background->Render(settings), 0);
    ASSERT_TRUE(background->effects.CompressionUnderWay());
    ProStateData stepped = settings;
    stepped.mToneData.mBrightness += 5;
    std::future<int> step = std::async(std::launch::async, [&] { return background->Render(stepped); });
    fake.Hold(false);
    ASSERT_EQ(step.get(), 0);
    EXPECT_FALSE(background->effects.CompressionUnderWay());

    Engine waited(EffectsImages::Photo(1), KV_FAKE_DRAVIK);
    ASSERT_EQ(waited.Render(settings), 0);
    ASSERT_EQ(waited.Render(stepped), 0);
    EXPECT_EQ(FirstDifference(background->Output(), waited.Output()), "");
}

// Apply at once after the first frame, while the compressed copy is still
// being made, renders the bytes an Apply renders once everything settled,
// with the stand-in held back and with the real library at both depths.
TEST_F(ProEffectsRender, ASingleRenderWhileTheCompressionIsMadeRendersWhatASettledOneRenders)
{
    const struct {
        const char* library;
        int planeBytes;
        bool held;
    } cases[] = {{KV_FAKE_DRAVIK, 1, true}, {KV_REAL_DRAVIK, 1, false}, {KV_REAL_DRAVIK, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.library) + ", " + std::to_string(c.planeBytes * 8) + " bits");
        FakeCompression fake(KV_FAKE_DRAVIK);
        ASSERT_NE(fake.log, nullptr);
        fake.log->invert = 1;
        fake.Hold(c.held);
        ProStateData settings = AllEffects();
        Compress(settings);
        auto early = BackgroundEngine(EffectsImages::Photo(c.planeBytes), c.library);
        ASSERT_EQ(early->Render(settings), 0);
        if (c.held) {
            ASSERT_TRUE(early->effects.CompressionUnderWay());
        }
        early->effects.SetSingleRender(true);
        std::future<int> applied = std::async(std::launch::async, [&] { return early->Render(settings); });
        fake.Hold(false);
        ASSERT_EQ(applied.get(), 0);

        Engine settled(EffectsImages::Photo(c.planeBytes), c.library);
        ASSERT_EQ(settled.Render(settings), 0);
        settled.effects.SetSingleRender(true);
        ASSERT_EQ(settled.Render(settings), 0);
        EXPECT_NE(FirstDifference(settled.Output(), *settled.image), "");
        EXPECT_EQ(FirstDifference(early->Output(), settled.Output()), "");
    }
}

// A compressed copy that could not be made leaves the preview on the
// unedited image, and fails the single render that needs it (with or
// without the background) instead of saving the image without it.
TEST_F(ProEffectsRender, ACompressionThatFailedFailsTheSingleRenderThatNeedsIt)
{
    const ScopedTestHome home;
    for (const bool inBackground : {true, false}) {
        SCOPED_TRACE(inBackground ? "background" : "on the main thread");
        FakeCompression fake(KV_FAKE_DRAVIK);
        ASSERT_NE(fake.log, nullptr);
        fake.log->failPostAnalyze = 1;
        fake.Hold(inBackground);
        ProStateData settings = AllEffects();
        Compress(settings);
        Engine engine(EffectsImages::Photo(1), KV_FAKE_DRAVIK);
        engine.effects.SetCompressInBackground(inBackground);
        const int first = engine.Render(settings);
        fake.Hold(false);
        int failure = first;
        if (inBackground) {
            ASSERT_EQ(first, 0);
            EXPECT_FALSE(engine.effects.TakeInCompression(true)) << "nothing new to show";
            ASSERT_EQ(engine.Render(settings), 0) << "the preview keeps the stand-in";
            engine.effects.SetSingleRender(true);
            failure = engine.Render(settings);
        } else {
            engine.effects.SetSingleRender(true);
            EXPECT_EQ(engine.Render(settings), failure);
        }
        EXPECT_NE(failure, 0);
        EXPECT_EQ(FirstDifference(*engine.effects.EffectTile(), *engine.image), "");

        // Without the compression nothing needs the copy.
        settings.mToneData.m_bDravikEnabled = false;
        EXPECT_EQ(engine.Render(settings), 0);
    }
}

}  // namespace
