// A skin sample taken with either mode's dropper leads the photo to the
// library's skin colour nearest the sample: the hue it chooses lies in the
// range the hue strip offers, and the photo rendered with the chosen
// settings keeps near its own hue. Patches of real photographs (the cat's
// tan coat, the portrait's cheek and brow) and of darker and olive skin,
// through the shipped libraries and both modes' full-resolution renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "KVProPreviewView.h"
#include "KVSkinLibrary.h"
#include "KVWizardDialogModel.h"
#include "KVWizardFinalRender.h"
#include "KVWizardSharpener.h"
#include "ProPreviewImages.h"
#include "support/WizardImages.h"

namespace {

struct Patch {
    const char* name;
    uint8_t rgb[3];
};

constexpr Patch kPatches[] = {
    {"tan coat", {163, 121, 83}}, {"cheek", {233, 198, 177}},     {"brow", {217, 182, 158}},
    {"dark skin", {120, 80, 60}}, {"olive skin", {190, 150, 112}},
};

// How far the photo's hue may move, in degrees: a magenta cast moves a
// skin hue by forty and more.
constexpr double kNearHue = 8.0;

constexpr int kSide = 16;

double Hue(int red, int green, int blue)
{
    const int maximum = std::max({red, green, blue});
    const int delta = maximum - std::min({red, green, blue});
    if (delta == 0)
        return 0.0;
    double hue = maximum == red     ? 60.0 * (green - blue) / delta
                 : maximum == green ? 120.0 + 60.0 * (blue - red) / delta
                                    : 240.0 + 60.0 * (red - green) / delta;
    return hue < 0.0 ? hue + 360.0 : hue;
}

double HueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

ZarvelCacheRef PatchImage(const Patch& patch)
{
    return proimages::MakeCache(kSide, kSide, 1, 3, 0, [&](int, int, int c) { return patch.rgb[c]; });
}

// The rendered patch keeps near the hue of the sample.
void ExpectNearItsOwnHue(const Patch& patch, const ZarvelPSImageCache& rendered)
{
    const int r = proimages::Sample(rendered, kSide / 2, kSide / 2, 0);
    const int g = proimages::Sample(rendered, kSide / 2, kSide / 2, 1);
    const int b = proimages::Sample(rendered, kSide / 2, kSide / 2, 2);
    const double before = Hue(patch.rgb[0], patch.rgb[1], patch.rgb[2]);
    EXPECT_LE(HueDistance(before, Hue(r, g, b)), kNearHue)
        << "hue " << before << " became " << Hue(r, g, b) << " (" << r << ", " << g << ", " << b << ")";
}

TEST(SkinSample, TheFullControlDropperKeepsThePhotoNearItsHueInEveryLibrary)
{
    for (int library = 0; library < KVSkinLibrary::kLibraryCount; ++library) {
        for (const Patch& patch : kPatches) {
            SCOPED_TRACE(std::string(patch.name) + " in library " + std::to_string(library));
            ZarvelCacheRef image = PatchImage(patch);
            proimages::ProModel pro(image.get());
            KVProDialogModel& model = pro.model;
            model.mSkinLibrary.SetLibraryLocation(KV_FILTER_RESOURCES);
            model.mCurrentPreviewData.mEpiblendData.mEthnicityLibrary = library;
            ASSERT_TRUE(model.SetEpiblendAvgColor(patch.rgb));

            int minimum = 0, maximum = 0;
            model.GetEpiblendHueSliderRange(minimum, maximum);
            const int hue = model.mCurrentPreviewData.mEpiblendData.mHue;
            EXPECT_GE(hue, minimum);
            EXPECT_LE(hue, maximum);
            model.GetEpiblendWarmthSliderRange(minimum, maximum);
            const int warmth = model.mCurrentPreviewData.mEpiblendData.mSaturation;
            EXPECT_GE(warmth, minimum);
            EXPECT_LE(warmth, maximum);

            KVProPreviewView view{KV_REAL_DRAVIK};
            view.SetModel(&model);
            ZarvelScene scene = model.m_imageScene;
            ASSERT_EQ(view.Init(nullptr, scene), 0);
            ZarvelPSImageCache* out = nullptr;
            ASSERT_EQ(view.ReadImage(out), 0);
            const ZarvelCacheRef rendered = ZarvelCacheRef::Adopt(out);
            view.Dispose();
            ExpectNearItsOwnHue(patch, *rendered);
        }
    }
}

TEST(SkinSample, TheGuidedSkinStepKeepsThePhotoNearItsHue)
{
    for (const Patch& patch : kPatches) {
        SCOPED_TRACE(patch.name);
        ZarvelCacheRef image = PatchImage(patch);
        std::unique_ptr<KVWizardDialogModel> model = wizard_test::MakeModel(image.get());
        model->SetSkinLibraryLocation(KV_FILTER_RESOURCES);
        model->FirstStep(1);
        while (model->currentStep < kWizardStepEpiblend)
            model->NextStep(true, model->GetNextStepKeyDefault());
        ASSERT_EQ(model->currentStep, kWizardStepEpiblend);
        // The skin step's own change alone: the colour steps' casts go.
        model->rightData.brightness = 0;
        model->rightData.colorAmount = 0;
        model->SetEpiblendAvgColor(patch.rgb);
        ASSERT_TRUE(model->epiblendValid);

        const KVSkinLibrary& library = model->skinLibrary;
        const int hue = library.m_minHue + model->epiblendHueOffset;
        EXPECT_GE(hue, library.m_minHue);
        EXPECT_LE(hue, library.m_maxHue);

        KVWizardSharpener sharpener;
        ZarvelPSImageCache* out = nullptr;
        ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, {}, out), 0);
        const ZarvelCacheRef rendered = ZarvelCacheRef::Adopt(out);
        ExpectNearItsOwnHue(patch, *rendered);
    }
}

} // namespace
