/*
 * Checks the guided wizard's model: a step machine that offers a left and a right version of an
 * image and builds the settings from the user's choices. Init needs an image and a compressor,
 * FirstStep starts the walk, and NextStep records which side was chosen and passes a key to the
 * step it enters. Going back and forward restores earlier choices, and some steps are skipped
 * depending on what was accepted. Images are shared by reference count, so several tests count
 * references as well as settings. Many tests walk a model without any image, since steps and
 * settings do not need one.
 */
#include "KVWizardDialogModel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "KVLookupData.h"
#include "KVWizardCompression.h"
#include "KVWizardData.h"
#include "KVWizardLookupTree.h"
#include "support/ModelTestHost.h"
#include "ScopedTestHome.h"
#include "support/SkinFixture.h"
#include "ZarvelPSImageCache.h"

namespace {

constexpr int kSide = 32;

// The caller owns one reference and must release it. Row 0 starts 90, 110, 130, and the greatest
// value is 90 + 40 + 31 = 161, so no byte wraps.
ZarvelPSImageCache* MakeImage()
{
    auto* cache = new ZarvelPSImageCache(0, true);
    EXPECT_EQ(cache->Create(ZarvelPSImageCache::kModeRGB, kSide, kSide, 1, 3, 0, 0, 0), 0);
    for (int row = 0; row < kSide; ++row)
        for (int i = 0; i < kSide * 3; ++i)
            cache->GetData(row)[i] = static_cast<unsigned char>(90 + (i % 3) * 20 + row);  // a warm cast
    return cache;
}

// Stands in for the compression library: an inverted copy, so that every
// blend of it with the source differs from both.
int InvertedCopy(const ZarvelPSImageCache& source, ZarvelCacheRef& out)
{
    out = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    // Create makes the new cache from the source, and the loop then inverts the pixels in place,
    // so the source stays unchanged.
    const int status = out->Create(&source, nullptr, 100);
    for (int row = 0; row < out->m_height; ++row)
        for (int i = 0; i < out->m_rowBytes; ++i)
            out->GetData(row)[i] = static_cast<unsigned char>(255 - out->GetData(row)[i]);
    return status;
}

// Gives each test an initialised model on a 32 x 32 image, with a narrow skin library and a
// compressor that notes the strengths it is asked for. The list of strengths is declared before
// the model and so outlives the callback that writes to it.
class WizardModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = NarrowSkinLibrary::Prepare(home.path());
        model.SetSkinLibraryLocation(folder);
        // The compressor must be in place before Init, which calls it at once.
        model.SetCompressor([this](const ZarvelPSImageCache& source, int strength, ZarvelCacheRef& out) {
            strengths.push_back(strength);
            return InvertedCopy(source, out);
        });
        image = MakeImage();
        model.SetOriginalImage(image);
        ASSERT_EQ(model.Init(kSide, kSide, 1 << 3), 0);
    }
    // This drops only the fixture's own reference; the model gives up its references when it is
    // destroyed afterwards.
    void TearDown() override { ZarvelPSImageCache::Release(image); }

    // Clicks through steps: each entry says whether the right side was chosen.
    void Walk(std::initializer_list<bool> rightChosen, int key = 1)
    {
        // NextStep's first argument says that the left side was chosen, hence the negation.
        for (bool right : rightChosen)
            model.NextStep(!right, key);
    }

    ScopedTestHome home;
    std::string folder;
    std::vector<int> strengths;
    ZarvelPSImageCache* image = nullptr;
    KVWizardDialogModel model;
    const uint8_t sample[3] = {NarrowSkinLibrary::kSampleRed, 100, 90};
};

TEST_F(WizardModel, InitShowsTheUneditedImageOnBothSidesAndCompressesACopyAtFullStrength)
{
    EXPECT_EQ(model.originalImage(), image);
    EXPECT_EQ(model.leftImage(), image);
    EXPECT_EQ(model.rightImage(), image);
    EXPECT_TRUE(model.leftImageChanged && model.rightImageChanged);
    ASSERT_NE(model.dravikImage(), nullptr);
    EXPECT_NE(model.dravikImage(), image);
    // One entry means that Init compressed exactly once.
    EXPECT_EQ(strengths, std::vector<int>{100});
    EXPECT_EQ(image->m_refCount.load(), 5) << "ours, the base's, the original, both sides";
}

TEST(WizardModelInit, WithoutACompressorOrAnImageInitFails)
{
    ScopedTestHome home;
    KVWizardDialogModel model;
    EXPECT_EQ(model.Init(4, 4, 8), kZarvelMissingObject);
    ZarvelPSImageCache* image = MakeImage();
    model.SetOriginalImage(image);
    // Without a compressor Init fails, but only after the sides have been given the unedited
    // image.
    EXPECT_EQ(model.Init(kSide, kSide, 8), kZarvelMissingFile);
    EXPECT_EQ(model.leftImage(), image);
    ZarvelPSImageCache::Release(image);
}

TEST_F(WizardModel, TheFirstStepOffersTheCompressedImageAtTheKeysOpacity)
{
    model.FirstStep(3);
    EXPECT_EQ(model.currentStep, kWizardStepDynamicRange);
    // Key 3 gives 40 %, and key 5 in the next test gives 60 %.
    EXPECT_EQ(model.rightData.dravikOpacity, 40);
    EXPECT_EQ(model.leftData.dravikOpacity, 0);
    EXPECT_EQ(model.leftData.bypassColorMaps, 1);
    EXPECT_EQ(model.rightData.bypassColorMaps, 1);
    EXPECT_FALSE(model.CanGoBackward());
}

TEST_F(WizardModel, ChoosingTheCompressionBlendsItAndOffersTheCastRemovedImage)
{
    model.FirstStep(5);
    Walk({true});
    ASSERT_EQ(model.currentStep, kWizardStepAutoColor);
    ASSERT_NE(model.dravikStepImage(), nullptr);
    EXPECT_NE(model.dravikStepImage(), image);
    EXPECT_EQ(model.leftImage(), model.dravikStepImage());
    ASSERT_NE(model.autoColorImage(), nullptr);
    EXPECT_EQ(model.rightImage(), model.autoColorImage());
    EXPECT_NE(model.autoColorImage(), model.leftImage());
    // The blend holds 60 % of the compressed copy.
    const int unedited = image->GetData(0)[0];
    // The first byte is 90 and its inverted copy 165, so the blend is (60 * 165 + 40 * 90) / 100 =
    // 135. The tolerance of 1 allows for rounding.
    const int expected = (60 * (255 - unedited) + 40 * unedited) / 100;
    EXPECT_NEAR(model.dravikStepImage()->GetData(0)[0], expected, 1);

    Walk({true});  // automatic colour accepted
    EXPECT_TRUE(model.skipColorCastSteps);
    EXPECT_EQ(model.leftImage(), model.autoColorImage());
    // Accepting had put the corrected image on the left; going back must return the blend to that
    // side.
    model.GoOneStepBackward();
    EXPECT_EQ(model.currentStep, kWizardStepAutoColor);
    EXPECT_EQ(model.leftImage(), model.dravikStepImage());
    EXPECT_EQ(model.rightImage(), model.autoColorImage());
}

TEST_F(WizardModel, ReplacedImagesGiveBackEveryReference)
{
    // The fixture's model already holds references to this image, so the counts below are relative
    // to the start.
    const int start = image->m_refCount.load();
    const size_t live = ZarvelPSImageCache::LiveCacheCount();
    {
        KVWizardDialogModel guided;
        guided.SetCompressor([](const ZarvelPSImageCache& source, int, ZarvelCacheRef& out) {
            return InvertedCopy(source, out);
        });
        guided.SetOriginalImage(image);
        ASSERT_EQ(guided.Init(kSide, kSide, 1 << 3), 0);
        EXPECT_EQ(image->m_refCount.load(), start + 4) << "the base's, the original, both sides";
        EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live + 1) << "the compressed copy";

        guided.FirstStep(5);
        guided.NextStep(false, 1);  // the blend: both sides replaced by new images
        ZarvelPSImageCache* blend = guided.dravikStepImage();
        ZarvelPSImageCache* corrected = guided.autoColorImage();
        ASSERT_TRUE(blend != nullptr && corrected != nullptr && blend != corrected);
        EXPECT_EQ(blend->m_refCount.load(), 2) << "the step image and the left side";
        EXPECT_EQ(corrected->m_refCount.load(), 2) << "the corrected image and the right side";
        // Both sides have let go of the unedited image; the base and the original still hold it.
        EXPECT_EQ(image->m_refCount.load(), start + 2);
        // The three new caches are the compressed copy, the blend and the corrected image.
        EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live + 3);

        guided.NextStep(true, 1);  // the right side takes the left's image
        // The step image and now both sides hold the blend, while the corrected image is down to
        // its own holder.
        EXPECT_EQ(blend->m_refCount.load(), 3);
        EXPECT_EQ(corrected->m_refCount.load(), 1);
        guided.GoOneStepBackward();
        guided.GoOneStepBackward();
        ASSERT_EQ(guided.currentStep, kWizardStepDynamicRange);
        // Back at the first step both sides show the unedited image again, but the model still
        // keeps one reference to each step image.
        EXPECT_EQ(blend->m_refCount.load(), 1);
        EXPECT_EQ(corrected->m_refCount.load(), 1);
        EXPECT_EQ(image->m_refCount.load(), start + 4);

        guided.clearAll();
        EXPECT_EQ(guided.leftImage(), nullptr);
        EXPECT_EQ(image->m_refCount.load(), start + 1) << "only the base's original is left";
        EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live);
        // Init works again without a new SetOriginalImage, because clearAll keeps the base's
        // original. The model is then destroyed in the middle of a walk, so its destructor has to
        // give back the new images.
        ASSERT_EQ(guided.Init(kSide, kSide, 1 << 3), 0);
        guided.FirstStep(5);
        guided.NextStep(false, 1);
    }
    EXPECT_EQ(image->m_refCount.load(), start);
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live);
}

// One walk past the brightness step. The forward field is the step reached by one click after the
// colour steps, and the backward field is where a single step back from there leads.
struct SkipCase {
    const char* name;
    bool acceptAutoColor;
    bool skipEpiblend;
    int colourSteps;  // further clicks after the brightness step
    WizardStep forward;
    WizardStep backward;
};

TEST_F(WizardModel, StepSkipsApplyForwardsAndBack)
{
    const SkipCase cases[] = {
        {"nothing skipped", false, false, 0, kWizardStepCastRemoval1, kWizardStepBrightness},
        {"automatic colour", true, false, 0, kWizardStepEpiblend, kWizardStepBrightness},
        {"automatic colour, no skin", true, true, 0, kWizardStepSharpness, kWizardStepBrightness},
        {"no skin", false, true, 4, kWizardStepSharpness, kWizardStepCastRemoval4},
        {"skin step", false, false, 4, kWizardStepEpiblend, kWizardStepCastRemoval4},
    };
    for (const SkipCase& c : cases) {
        KVWizardDialogModel walker;
        walker.SetSkinLibraryLocation(folder);
        walker.skipEpiblendStep = c.skipEpiblend;
        walker.FirstStep(1);
        walker.NextStep(true, 1);
        // This click answers the automatic colour step; choosing the right side accepts it and
        // drops the four cast removal steps.
        walker.NextStep(!c.acceptAutoColor, 1);
        ASSERT_EQ(walker.currentStep, kWizardStepBrightness) << c.name;
        // Four clicks lead from brightness to the last cast removal step, so the next click meets
        // the skin step or its skip.
        for (int i = 0; i < c.colourSteps; ++i)
            walker.NextStep(true, 1);
        walker.NextStep(true, 1);
        EXPECT_EQ(walker.currentStep, c.forward) << c.name;
        walker.GoOneStepBackward();
        EXPECT_EQ(walker.currentStep, c.backward) << c.name;
    }
}

TEST_F(WizardModel, SteppingBackThenForwardRestoresStepChoicesAndKey)
{
    model.FirstStep(1);
    Walk({false, false, true, true}, 2);  // at step 4; right chosen at steps 2 and 3
    model.SetCurrentStepKey(3);
    // Taken at step 4 with right chosen at steps 2 and 3, to compare after going back and forward.
    const uint32_t bits = model.choiceBits;
    model.GoOneStepBackward();
    EXPECT_EQ(model.currentStep, kWizardStepCastRemoval1);
    // Going back clears the key of the step being left; the forward history must hold it, since
    // the 3 returns below.
    EXPECT_EQ(model.stepKeys[4], KVWizardDialogModel::kUnsetKey);
    EXPECT_TRUE(model.CanGoForward());
    model.GoOneStepForward();
    EXPECT_EQ(model.currentStep, kWizardStepCastRemoval2);
    EXPECT_EQ(model.choiceBits, bits);
    EXPECT_EQ(model.stepKeys[4], 3u);
    EXPECT_EQ(model.rightData.colorAmount, KVWizardLookupTree::GetColorKeyToPercent(3));
    EXPECT_FALSE(model.CanGoForward());
}

TEST_F(WizardModel, ANewChoiceOrKeyClearsTheForwardHistory)
{
    struct Case {
        const char* name;
        // Each action runs at step 2, after four clicks forward and two back. Only a key that
        // differs from the current one counts as a change.
        std::function<void(KVWizardDialogModel&)> act;
        bool canGoForward;
    };
    const Case cases[] = {
        {"new choice", [](auto& m) { m.NextStep(true, 1); }, false},
        {"new key", [](auto& m) { m.SetCurrentStepKey(4); }, false},
        {"same key", [](auto& m) { m.SetCurrentStepKey(static_cast<int>(m.stepKeys[m.currentStep])); }, true},
    };
    for (const Case& c : cases) {
        KVWizardDialogModel walker;
        walker.FirstStep(1);
        for (int i = 0; i < 4; ++i)
            walker.NextStep(true, 2);
        walker.GoOneStepBackward();
        walker.GoOneStepBackward();
        ASSERT_TRUE(walker.CanGoForward()) << c.name;
        c.act(walker);
        EXPECT_EQ(walker.CanGoForward(), c.canGoForward) << c.name;
        // A furthest step of 0 stands for no forward history.
        EXPECT_EQ(walker.furthestStep != 0, c.canGoForward) << c.name;
    }
}

TEST_F(WizardModel, TheBrightnessStepProposesOneAndTheColourStepCarriesItsKey)
{
    model.FirstStep(6);
    Walk({false});
    EXPECT_EQ(model.GetNextStepKeyDefault(), 1);
    // The key belongs to the step being entered: 1 makes brightness offer -10 and +10.
    Walk({false}, model.GetNextStepKeyDefault());
    EXPECT_EQ(model.leftData.brightness, -10);
    EXPECT_EQ(model.rightData.brightness, 10);
    model.SetCurrentStepKey(4);
    // The default now follows the key set at the brightness step, where 4 stands for 40 either
    // way. Choosing left then fixes -40 on both sides, and only the colour letters differ.
    EXPECT_EQ(model.GetNextStepKeyDefault(), 4);
    Walk({false}, model.GetNextStepKeyDefault());
    EXPECT_EQ(model.leftData.brightness, -40) << "the chosen brightness carries into the colour steps";
    EXPECT_EQ(model.rightData.brightness, -40);
    EXPECT_EQ(model.leftData.colorType, 'R');
    EXPECT_EQ(model.rightData.colorType, 'C');
}

TEST_F(WizardModel, TheSummaryShowsTheUneditedImageAgainstEverythingAccepted)
{
    model.FirstStep(5);
    Walk({true, false}, 1);
    model.SetCurrentStepKey(2);   // brightness +20 on the right
    // The first of these clicks accepts the brightness, and the other four answer the cast removal
    // steps.
    Walk({true, true, true, true, true}, 1);  // colour steps: right each time
    ASSERT_EQ(model.currentStep, kWizardStepEpiblend);
    // The sample counts only while the skin step is current, so it must come after the clicks
    // above.
    model.SetEpiblendAvgColor(sample);
    ASSERT_TRUE(model.epiblendValid);
    const tagWizardData skin = model.rightData;
    // The 50 is the key of the sharpness step being entered, and it becomes the sharpness amount.
    Walk({true}, 50);
    ASSERT_EQ(model.currentStep, kWizardStepSharpness);
    Walk({true}, 50);
    ASSERT_EQ(model.currentStep, kWizardStepSummary);

    EXPECT_EQ(model.leftImage(), model.originalImage());
    EXPECT_EQ(model.leftData.bypassColorMaps, 1);
    EXPECT_EQ(model.leftData.brightness, 0);
    EXPECT_EQ(model.rightData.brightness, 20);
    EXPECT_EQ(model.rightData.colorType, 'C');  // right at 3, 4, 5 reaches node 14; its second letter
    EXPECT_EQ(model.rightData.colorAmount, 10);
    EXPECT_EQ(model.rightData.rDiff, skin.rDiff);
    EXPECT_NE(skin.rDiff, 0);
    EXPECT_EQ(model.rightData.sharpnessAmount, 50);
    // Starting at -1 shows that the call itself writes the two zeros.
    int minimum = -1, maximum = -1;
    model.CurrentStepSliderRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
}

TEST_F(WizardModel, SliderRangesByStep)
{
    struct Case {
        int clicks;
        int minimum, maximum;
    };
    // The number of clicks equals the step reached, because choosing left throughout skips
    // nothing. The skin step's range comes from the library's saturations, and the narrow library
    // has just one, so both ends are equal.
    const Case cases[] = {{0, 0, 9}, {1, 0, 0}, {2, 0, 5}, {3, 0, 4}, {6, 0, 4},
                          {7, NarrowSkinLibrary::kSaturation, NarrowSkinLibrary::kSaturation}, {8, 1, 300}};
    for (const Case& c : cases) {
        KVWizardDialogModel walker;
        // Without a library the skin step would be skipped, and seven clicks would end at
        // sharpness.
        walker.SetSkinLibraryLocation(folder);
        walker.FirstStep(1);
        for (int i = 0; i < c.clicks; ++i)
            walker.NextStep(true, 1);
        int minimum = -1, maximum = -1;
        walker.CurrentStepSliderRange(minimum, maximum);
        EXPECT_EQ(minimum, c.minimum) << c.clicks;
        EXPECT_EQ(maximum, c.maximum) << c.clicks;
    }
}

TEST_F(WizardModel, ASkinSampleOutsideTheSkinStepChangesNothing)
{
    model.FirstStep(1);
    // Two clicks lead to the brightness step, where the sample has to be ignored.
    Walk({false, false});
    const tagWizardData right = model.rightData;
    model.SetEpiblendAvgColor(sample);
    EXPECT_FALSE(model.epiblendValid);
    EXPECT_EQ(model.rightData, right);
}

TEST_F(WizardModel, TheSkinSampleClampsBrightnessAndHueLikeTheFullControlModel)
{
    model.FirstStep(1);
    // Accepting the automatic colour skips cast removal, so three clicks reach the skin step.
    Walk({true, true, false}, 1);
    ASSERT_EQ(model.currentStep, kWizardStepEpiblend);
    model.SetEpiblendAvgColor(sample);
    EXPECT_EQ(model.epiblendBrightness, 21);
    EXPECT_EQ(model.epiblendHueOffset, 0) << "hue 2 minus 5 stops at the least hue";
    EXPECT_EQ(model.epiblendSaturation, NarrowSkinLibrary::kSaturation);
    // The step's key is the saturation itself, which matches its slider range.
    EXPECT_EQ(model.stepKeys[kWizardStepEpiblend], NarrowSkinLibrary::kSaturation);
    // The skin correction applies to the right side only.
    EXPECT_EQ(model.leftData.rDiff, 0);
}

TEST_F(WizardModel, AMissingSkinLibrarySkipsTheSkinStep)
{
    // The walker is created after the removal and so cannot have read the library before.
    std::filesystem::remove(folder + "/AllV2.dat");
    KVWizardDialogModel walker;
    walker.SetSkinLibraryLocation(folder);
    walker.FirstStep(1);
    for (int i = 0; i < 6; ++i)
        walker.NextStep(true, 1);
    ASSERT_EQ(walker.currentStep, kWizardStepCastRemoval4);
    walker.NextStep(true, 1);
    EXPECT_EQ(walker.currentStep, kWizardStepSharpness);
    // The failed load sets the same flag a caller can set, so going back passes over the skin step
    // as well.
    EXPECT_TRUE(walker.skipEpiblendStep);
    walker.SetEpiblendAvgColor(sample);
    EXPECT_FALSE(walker.epiblendValid);
    walker.GoOneStepBackward();
    EXPECT_EQ(walker.currentStep, kWizardStepCastRemoval4);
}

TEST_F(WizardModel, TheFirstUndoEntryHoldsTheFirstStepWhicheverComesFirst)
{
    // LoadPersistentValues and FirstStep may come in either order. In both, a single Undo after
    // the first pushed step must return to the first step with its key and opacity.
    for (bool recordFirst : {true, false}) {
        KVWizardDialogModel walker;
        if (recordFirst)
            walker.LoadPersistentValues();
        walker.FirstStep(3);
        if (!recordFirst)
            walker.LoadPersistentValues();
        walker.NextStep(true, 1);
        walker.PushModel();
        ASSERT_TRUE(walker.Undo()) << recordFirst;
        EXPECT_EQ(walker.currentStep, kWizardStepDynamicRange) << recordFirst;
        EXPECT_EQ(walker.rightData.dravikOpacity, 40) << recordFirst;
        EXPECT_EQ(walker.stepKeys[0], 3u) << recordFirst;
    }
}

TEST_F(WizardModel, RecordedResultHoldsExactlyTheGuidedDataAndAnEmptyImageAddress)
{
    ModelTestHost host;
    // The record must be attached before the parameters are written, because the host's recording
    // is what the test reads back.
    model.m_filterRecord = host.record();
    model.rightData = {20, 15, 'M', -4, 5, -6, 120, 70, 1, {}};
    ASSERT_EQ(model.WriteScriptParams(), 0);
    EXPECT_EQ(host.RecordedKeys(), (std::vector<std::string>{"kvwd", "SetI"}));
    EXPECT_EQ(host.parameters().recordInfo, kRecordOptionSettings);

    KVWizardDialogModel replay;
    replay.m_filterRecord = host.record();
    // A marker on the left side shows that reading the parameters replaces the right side only.
    replay.leftData.brightness = 77;
    const auto recorded = host.Recorded();
    EXPECT_TRUE(replay.IsProScriptParamsData(recorded.get()));
    ASSERT_EQ(replay.ReadScriptParams(recorded.get()), 0);
    tagWizardData expected = model.rightData;
    expected.bypassColorMaps = 0;  // not stored
    EXPECT_EQ(replay.rightData, expected);
    EXPECT_EQ(replay.leftData.brightness, 77);
    // A descriptor without any entries is reported as a parameter error.
    ActionDescriptorRecord empty;
    EXPECT_EQ(replay.ReadScriptParams(&empty), kZarvelErrParm);
}

} // namespace

namespace {

TEST(WizardModelEnds, TheMachineStaysWithinItsStepsAtBothEnds)
{
    ScopedTestHome home;
    KVWizardDialogModel model;
    model.FirstStep(1);
    model.GoOneStepBackward();
    EXPECT_EQ(model.currentStep, kWizardStepDynamicRange);
    model.GoOneStepForward();
    EXPECT_EQ(model.currentStep, kWizardStepDynamicRange);
    // No skin library has been set, so the skin step is switched off by hand.
    model.skipEpiblendStep = true;
    // Twelve clicks are more than the steps left, and the extra ones must stay on the summary.
    for (int i = 0; i < 12; ++i)
        model.NextStep(true, 1);
    EXPECT_EQ(model.currentStep, kWizardStepSummary);
    EXPECT_FALSE(model.CanGoForward());
    EXPECT_TRUE(model.CanGoBackward());
}

TEST(WizardModelEnds, ACompressionFailureIsReturnedAndNothingIsKept)
{
    ScopedTestHome home;
    KVWizardDialogModel model;
    ZarvelPSImageCache* image = MakeImage();
    model.SetOriginalImage(image);
    model.SetCompressor([](const ZarvelPSImageCache&, int, ZarvelCacheRef& out) {
        // The callback leaves no image and returns its own code, which Init must pass on
        // unchanged.
        out.reset();
        return -4;
    });
    EXPECT_EQ(model.Init(kSide, kSide, 8), -4);
    EXPECT_EQ(model.dravikImage(), nullptr);
    ZarvelPSImageCache::Release(image);
}

} // namespace

namespace {

TEST(WizardModelCompression, TheCompressionLibraryMakesTheCompressedCopy)
{
    ScopedTestHome home;
    KVWizardDialogModel model;
    // Here the real library does the work, so only the size and the separate identity of the copy
    // are checked, not its pixels.
    model.SetCompressor(KVDravikCompressor(KV_REAL_DRAVIK));
    ZarvelPSImageCache* image = MakeImage();
    model.SetOriginalImage(image);
    ASSERT_EQ(model.Init(kSide, kSide, 8), 0);
    ASSERT_NE(model.dravikImage(), nullptr);
    EXPECT_NE(model.dravikImage(), image);
    EXPECT_EQ(model.dravikImage()->m_width, kSide);
    EXPECT_EQ(model.dravikImage()->m_height, kSide);

    KVWizardDialogModel missing;
    // The temporary home holds no such file. Building the compressor does not report that; Init
    // does, with the same status as for a compressor that was not set.
    missing.SetCompressor(KVDravikCompressor(home.path() + "/libdravik.so"));
    missing.SetOriginalImage(image);
    EXPECT_EQ(missing.Init(kSide, kSide, 8), kZarvelMissingFile);
    EXPECT_EQ(missing.dravikImage(), nullptr);
    // Only the test's own reference goes here; both models still hold theirs until the end of the
    // scope.
    ZarvelPSImageCache::Release(image);
}

} // namespace
