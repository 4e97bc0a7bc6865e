/*
 * Renders the right-hand variation of a wizard model at full size and compares it with results
 * computed another way: pixel by pixel, by a direct sharpening call, or by blending the images by
 * hand. A model is given an image and moved to a step, since the step decides whether the render
 * applies colour maps, copies the colour-corrected image or blends in the compressed one. The
 * render returns a status and hands over a new image, which the tests adopt or release. Later
 * tests hold the compression back in the background to check that a render waits for it or fails
 * with it.
 */
#include "KVWizardFinalRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include "ImageBuffer.h"
#include "ImageFile.h"
#include "KVWizardColorMaps.h"
#include "KVWizardCompression.h"
#include "KVWizardData.h"
#include "KVWizardDialogModel.h"
#include "KVWizardSharpener.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "support/WizardImages.h"

namespace {

using wizard_test::MakeImage;
using wizard_test::MakeModel;
using wizard_test::Sample;

// The accepted variation of one pixel, computed alone.
uint32_t Expected(const ZarvelPSImageCache& image, const KVWizardColorMaps& maps, int x, int y, int c)
{
    const uint32_t v = Sample(image, x, y, c);
    // Channels after the colour channels, such as alpha, have no map and must come through
    // unchanged.
    if (c >= image.m_channels)
        return v;
    const uint32_t max = KVSampleMax(image.m_bytesPerChannel);
    // Goes from the map entry straight to the stored sample, with no tiles and no prepared mapper,
    // so a mistake in either of those shows up as a difference.
    return KVStoreSample(KVSampleMapper::MappedValue(maps.channel(c), v, image.m_bytesPerChannel), max);
}

// A fake clock: each reading moves it on by a step.
struct SteppingClock {
    double now = 100.0;
    double step;
    double operator()()
    {
        // Returns the time before the step: with a start of 100.0 and a step of 0.9 the readings
        // are 100.0, 100.9, 101.8.
        const double t = now;
        now += step;
        return t;
    }
};

struct ImageCase {
    // Colour channels, 1 for grey or 3 for RGB.
    int colours;
    // Bytes per sample: 1 with white at 255, or 2 with white at 32768.
    int bytes;
    int extra;
};

class WizardFinalRender : public ::testing::TestWithParam<ImageCase> {
protected:
    void Make(int width, int height)
    {
        const ImageCase c = GetParam();
        image = MakeImage(width, height, c.colours, c.bytes, c.extra);
        model = MakeModel(image.get());
        model->FirstStep(1);
        model->NextStep(true, 1);  // unedited, on to automatic colour
        model->NextStep(true, 1);  // no automatic colour, on to brightness
        // A failure here leaves only this helper, and the calling test goes on; the step decides
        // what the render does, so a wrong one would make later differences hard to read.
        ASSERT_EQ(model->currentStep, kWizardStepBrightness);
    }
    // Declared before the model, so it is destroyed after it; the model was given the bare
    // pointer.
    ZarvelCacheRef image;
    std::unique_ptr<KVWizardDialogModel> model;
    KVWizardSharpener sharpener;
};

TEST_P(WizardFinalRender, TilesOfTheImageEqualTheWholeImageReference)
{
    // Larger than one tile of 256 in both directions and not a multiple of it, so seams and
    // cut-off tiles are covered.
    Make(600, 300);
    model->rightData.brightness = 30;
    model->rightData.colorAmount = 15;
    model->rightData.colorType = 'M';
    int tiles = 0;
    SteppingClock clock{100.0, 0.0};
    KVWizardFinalRender::Options options;
    options.clock = [&] { return clock(); };
    options.showProgress = [&] { ++tiles; };
    clock.step = 0.0;
    // Progress after 2 s: with the clock standing still it never shows; the
    // tile count comes from a clock that is already late.
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, options, out), 0);
    // Takes over the reference that the render handed out, so the image is released at the end of
    // the test.
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    EXPECT_EQ(tiles, 0);

    const ZarvelPSImageCache& right = *model->rightImage();
    ASSERT_EQ(result->m_width, 600);
    ASSERT_EQ(result->m_height, 300);
    ASSERT_EQ(result->m_bytesPerChannel, right.m_bytesPerChannel);
    ASSERT_EQ(result->m_channels + result->m_extraChannels, right.m_channels + right.m_extraChannels);
    const KVWizardColorMaps maps = KVWizardColorMaps::Generate(model->rightData);
    // Counts every difference but reports only the first four, so that a broken map does not print
    // a line for each of the 180000 pixels.
    int mismatches = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 600; ++x)
            for (int c = 0; c < right.m_channels + right.m_extraChannels; ++c)
                if (Sample(*result, x, y, c) != Expected(right, maps, x, y, c) && ++mismatches < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c;
    EXPECT_EQ(mismatches, 0);
}

TEST_P(WizardFinalRender, ProgressShowsBeforeEveryTileOnceTwoSecondsHavePassed)
{
    Make(600, 300);  // 3 x 2 tiles: columns 256, 256, 88, rows 256, 44
    // The first reading, 100.0, is the start; after that each of the six tiles takes one reading.
    // Tiles three to six are therefore late, which makes four calls.
    SteppingClock clock{100.0, 0.9};
    std::vector<double> shownAt;
    int hidden = 0;
    KVWizardFinalRender::Options options;
    // Wrapped in a lambda that refers to the clock. Passing the clock itself would store a copy,
    // and the time noted below would stand still.
    options.clock = [&] { return clock(); };
    options.showProgress = [&] { shownAt.push_back(clock.now); };
    options.hideProgress = [&] { ++hidden; };
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, options, out), 0);
    ZarvelPSImageCache::Release(out);
    // Readings at 100.9, 101.8, 102.7, ...: the third tile is the first past 2 s.
    EXPECT_EQ(shownAt.size(), 4u);
    EXPECT_EQ(hidden, 1);

    shownAt.clear();
    // The clock still moves by 0.9 at each reading, so without this flag the progress would show
    // again.
    options.silent = true;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, options, out), 0);
    ZarvelPSImageCache::Release(out);
    EXPECT_TRUE(shownAt.empty()) << "a silent render never shows progress";
}

TEST_P(WizardFinalRender, NeutralSettingsGiveTheImageBack)
{
    Make(70, 40);
    // Replaces whatever the steps before have set in the record, so the maps are the identity and
    // nothing is sharpened.
    model->rightData = tagWizardData{};
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, {}, out), 0);
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    const ZarvelPSImageCache& source = *model->rightImage();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 70; ++x)
            for (int c = 0; c < source.m_channels + source.m_extraChannels; ++c)
                ASSERT_EQ(Sample(*result, x, y, c), Sample(source, x, y, c)) << x << "," << y << "," << c;
}

TEST_P(WizardFinalRender, SharpnessUsesTheExactSharpening)
{
    Make(90, 50);
    model->rightData.brightness = 10;
    model->rightData.sharpnessAmount = 150;
    KVWizardSharpener::Input input;
    // Adds a reference of its own and leaves the model's in place; adopting here would release the
    // model's image once too often.
    input.image = ZarvelCacheRef::Retain(model->rightImage());
    input.maps = KVWizardColorMaps::Generate(model->rightData);
    input.sharpness = 150;
    input.kernel = *model->GetSharpenKernel();
    std::unique_ptr<ZarvelImageTile> source, expected;
    ASSERT_EQ(KVWizardSharpener::Sharpen(input, source, expected, nullptr), 0);

    // Once with the worker still running for these settings, once with no
    // worker at all: both give the exact result.
    for (bool withWorker : {true, false}) {
        KVWizardSharpener fresh;
        if (withWorker) {
            // Restart takes its input over, and the original is still needed for the second pass,
            // so the fields are copied and the image gets one more reference.
            KVWizardSharpener::Input copy;
            copy.image = ZarvelCacheRef::Retain(input.image.get());
            copy.maps = input.maps;
            copy.sharpness = input.sharpness;
            copy.kernel = input.kernel;
            ASSERT_EQ(fresh.Restart(std::move(copy)), 0);
        }
        ZarvelPSImageCache* out = nullptr;
        ASSERT_EQ(KVWizardFinalRender::Render(*model, fresh, {}, out), 0);
        ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
        // Only the pixels are compared. A row may be longer in memory, and the image and the tile
        // need not agree on that rest.
        const size_t rowBytes = static_cast<size_t>(90 * result->m_pixelBytes);
        for (int y = 0; y < 50; ++y)
            ASSERT_EQ(std::memcmp(result->GetData(y), expected->bits(y), rowBytes), 0) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, WizardFinalRender,
                         ::testing::Values(ImageCase{3, 1, 0}, ImageCase{3, 2, 0}, ImageCase{1, 1, 0},
                                           ImageCase{1, 2, 0}, ImageCase{3, 1, 1}, ImageCase{3, 2, 1}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) {
                             // Builds names such as RGB16Alpha for {3, 2, 1}. The test library
                             // needs them to be unique and made of letters, digits or underscores.
                             const ImageCase c = info.param;
                             return std::string(c.colours == 1 ? "Grey" : "RGB") + (c.bytes == 2 ? "16" : "8") +
                                    (c.extra != 0 ? "Alpha" : "");
                         });

TEST(WizardFinalRenderSteps, TheAutomaticColourStepGivesTheCastRemovedImage)
{
    ZarvelCacheRef image = MakeImage(40, 30, 3, 1);
    auto model = MakeModel(image.get());
    model->FirstStep(1);
    model->NextStep(true, 1);
    ASSERT_EQ(model->currentStep, kWizardStepAutoColor);
    model->rightData.brightness = 50;  // not applied: the step shows images, not maps
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, {}, out), 0);
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    const ZarvelPSImageCache& removed = *model->autoColorImage();
    // The result must be a separate image: the caller releases it, while the model goes on using
    // its own.
    EXPECT_NE(result.get(), &removed);
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ(std::memcmp(result->GetData(y), removed.GetData(y), 40 * 3), 0);
}

TEST(WizardFinalRenderSteps, TheDynamicRangeStepBlendsTheCompressedImageAsTheModelWould)
{
    ZarvelCacheRef image = MakeImage(40, 30, 3, 2);
    auto model = MakeModel(image.get());
    model->FirstStep(6);
    ASSERT_EQ(model->rightData.dravikOpacity, 70);
    // Builds the blend by hand: the compressed image over the right one at 70 %, the opacity that
    // the model sets for this start.
    ZarvelCacheRef expected = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    ASSERT_EQ(expected->Create(model->dravikImage(), model->rightImage(), 70), 0);
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, {}, out), 0);
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ(std::memcmp(result->GetData(y), expected->GetData(y), 40 * 3 * 2), 0) << "row " << y;
    // Makes sure that the blend changed something; otherwise two untouched copies would pass the
    // comparison above.
    EXPECT_NE(Sample(*result, 5, 5, 0), Sample(*image, 5, 5, 0));
}

TEST(WizardFinalRenderSteps, SixteenBitWhiteStaysAt32768)
{
    ZarvelCacheRef image = MakeImage(8, 8, 3, 2);
    // Set before the model is made, so that everything the model derives from the image already
    // includes the white sample.
    wizard_test::SetSample(*image, 3, 3, 0, 32768);
    auto model = MakeModel(image.get());
    model->FirstStep(1);
    model->NextStep(true, 1);
    model->NextStep(true, 1);
    // Brightening white must not push it past 32768, the top of the 16-bit range used here.
    model->rightData.brightness = 20;
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, {}, out), 0);
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    EXPECT_EQ(Sample(*result, 3, 3, 0), 32768u);
}

// What a replay of recorded guided settings renders: the launch code loads
// the record into a fresh model, which starts at the first step on the
// unedited photo; no display or GL context is involved.
TEST(WizardFinalRenderSteps, ARecordedVariationRendersOnARealPhotoWithoutADisplay)
{
    ImageBuffer photo;
    ImageProperties properties;
    ASSERT_TRUE(ImageFile::Load(KV_SAMPLES_DIR "/chelsea.png", photo, properties).ok());
    const ImageLayout& layout = photo.Layout();
    ASSERT_EQ(layout.sampleBytes, 1);
    ASSERT_GE(layout.colorPlanes, 3);
    ZarvelCacheRef image = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    ASSERT_EQ(image->Create(ZarvelPSImageCache::kModeRGB, layout.width, layout.height, 1, 3, 0, 0, 0), 0);
    // Copied pixel by pixel because the photo may have more than three planes. With four planes,
    // pixel 2 is read at byte 8 and written at byte 6.
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            std::memcpy(image->GetData(y) + x * 3, photo.Row(y) + x * layout.Planes(), 3);
    auto model = MakeModel(image.get());

    tagWizardData recorded;
    recorded.brightness = 20;
    recorded.colorAmount = 15;
    recorded.colorType = 'Y';
    recorded.sharpnessAmount = 80;
    recorded.dravikOpacity = 40;
    std::string bytes;
    // The record goes through its saved bytes and back, so the fields used here must survive
    // saving and loading for the images to agree.
    ASSERT_EQ(KVWizardData::Save(recorded, bytes), 0);
    ASSERT_EQ(model->Load(bytes), 0);

    KVWizardSharpener sharpener;
    KVWizardFinalRender::Options silent;
    silent.silent = true;
    ZarvelPSImageCache* out = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(*model, sharpener, silent, out), 0);
    ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);

    // The compressed image at 40 %, then the record's maps and sharpening.
    KVWizardSharpener::Input input;
    input.image = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    ASSERT_EQ(input.image->Create(model->dravikImage(), image.get(), 40), 0);
    input.maps = KVWizardColorMaps::Generate(recorded);
    input.sharpness = 80;
    input.kernel = *model->GetSharpenKernel();
    std::unique_ptr<ZarvelImageTile> source, expected;
    ASSERT_EQ(KVWizardSharpener::Sharpen(input, source, expected, nullptr), 0);
    // Counts the rows that differ from the photo. Requiring all of them keeps the test from
    // passing when neither side applies the settings.
    int changed = 0;
    for (int y = 0; y < layout.height; ++y) {
        ASSERT_EQ(std::memcmp(result->GetData(y), expected->bits(y), static_cast<size_t>(layout.width) * 3), 0);
        changed += std::memcmp(result->GetData(y), image->GetData(y), static_cast<size_t>(layout.width) * 3) != 0;
    }
    EXPECT_EQ(changed, layout.height);
}

// A guided model on the image whose compressed copy is made in the
// background by the real library, held back until the gate opens.
std::unique_ptr<KVWizardDialogModel> BackgroundModel(ZarvelPSImageCache* image, std::shared_future<void> gate,
                                                     KVWizardCompressor compressor)
{
    wizard_test::LoadColourTables();
    auto model = std::make_unique<KVWizardDialogModel>();
    // The gate and the compressor are captured by value, because this runs on another thread and
    // may start after the function has returned. A shared future can be copied and waited on more
    // than once.
    model->SetCompressor([gate, compressor](const ZarvelPSImageCache& source, int strength, ZarvelCacheRef& out) {
        gate.wait();
        return compressor(source, strength, out);
    });
    // Set before Init, which starts the compression.
    model->SetCompressInBackground(true);
    model->SetOriginalImage(image);
    // The mode is passed as a single bit. The check does not stop the function, since a stopping
    // one cannot be used where a value is returned.
    EXPECT_EQ(model->Init(image->m_width, image->m_height, 1 << image->m_imageMode), 0);
    return model;
}

std::vector<uint8_t> Bytes(const ZarvelPSImageCache& cache)
{
    std::vector<uint8_t> bytes;
    // Takes whole rows as they lie in memory, including any bytes after the last pixel.
    for (int y = 0; y < cache.m_height; ++y)
        bytes.insert(bytes.end(), cache.GetData(y), cache.GetData(y) + cache.m_rowBytes);
    return bytes;
}

// The dynamic-range step's right variation, rendered at full resolution.
std::vector<uint8_t> RenderFirstStep(const KVWizardDialogModel& model, int& status)
{
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* out = nullptr;
    // The status goes out by reference and the bytes as the result, so the function can run on
    // another thread and leave the checks to its caller. A failed render gives no image and
    // therefore an empty vector.
    status = KVWizardFinalRender::Render(model, sharpener, {}, out);
    const ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    return result ? Bytes(*result) : std::vector<uint8_t>{};
}

// Apply at once after the first frame, while the compressed copy is still
// being made, saves what Apply saves once everything settled.
TEST(WizardFinalRenderSteps, ApplyWhileTheCompressionIsMadeRendersWhatASettledApplyRenders)
{
    for (const int bytes : {1, 2}) {
        ZarvelCacheRef image = MakeImage(300, 200, 3, bytes);
        // One gate for each model, so that the settled one can finish while the early one is still
        // held back.
        std::promise<void> openSettled, openEarly;
        auto settled =
            BackgroundModel(image.get(), openSettled.get_future().share(), KVDravikCompressor(KV_REAL_DRAVIK));
        auto early = BackgroundModel(image.get(), openEarly.get_future().share(), KVDravikCompressor(KV_REAL_DRAVIK));
        for (KVWizardDialogModel* model : {settled.get(), early.get()}) {
            model->FirstStep(1);
            ASSERT_TRUE(model->CompressionUnderWay()) << "Init returned before the compression";
        }

        openSettled.set_value();
        // Relies on this call waiting for the compression: the gate has only just opened, so the
        // image can hardly be ready yet.
        ASSERT_NE(settled->dravikImage(), nullptr);
        EXPECT_FALSE(settled->CompressionUnderWay());
        int settledStatus = -1;
        const std::vector<uint8_t> expected = RenderFirstStep(*settled, settledStatus);
        ASSERT_EQ(settledStatus, 0);

        // The render is asked for first; the compression ends while it waits.
        int earlyStatus = -1;
        // Runs on its own thread because the render waits for the gate, and waiting here would
        // keep the next line from opening it. Whether the gate opens before or after the render
        // reaches its wait is left open; both must give the same bytes.
        std::future<std::vector<uint8_t>> applied =
            std::async(std::launch::async, [&] { return RenderFirstStep(*early, earlyStatus); });
        openEarly.set_value();
        // Also waits for the thread to end, after which its status can be read here.
        const std::vector<uint8_t> rendered = applied.get();
        ASSERT_EQ(earlyStatus, 0);
        // Compared inside a true check, so that a failure does not print 180000 or more bytes.
        EXPECT_TRUE(rendered == expected) << bytes << "-byte samples";
        EXPECT_FALSE(rendered == Bytes(*image)) << "the compression shows";
    }
}

// A compressed copy that could not be made fails the render that needs it,
// instead of saving the image without it; other steps do not need it.
TEST(WizardFinalRenderSteps, ACompressionThatFailedInTheBackgroundFailsTheRenderThatNeedsIt)
{
    ZarvelCacheRef image = MakeImage(40, 30, 3, 1);
    std::promise<void> open;
    // Opened in advance: this test is about the failure and not about waiting.
    open.set_value();
    auto model = BackgroundModel(image.get(), open.get_future().share(),
                                 [](const ZarvelPSImageCache&, int, ZarvelCacheRef& out) {
                                     out.reset();
                                     return static_cast<int>(kZarvelOutOfMemory);
                                 });
    model->FirstStep(1);
    int status = 0;
    EXPECT_TRUE(RenderFirstStep(*model, status).empty());
    EXPECT_EQ(status, kZarvelOutOfMemory);
    // The model keeps the error code, and the render passes the same code on.
    EXPECT_EQ(model->CompressionStatus(), kZarvelOutOfMemory);
    EXPECT_EQ(model->dravikImage(), nullptr);

    model->NextStep(true, 1);  // the unedited side: nothing compressed is needed
    ASSERT_EQ(model->currentStep, kWizardStepAutoColor);
    // The failed compression stays with the model but does not block a step that works without it.
    EXPECT_FALSE(RenderFirstStep(*model, status).empty());
    EXPECT_EQ(status, 0);
}

TEST(WizardFinalRenderSteps, NoImageIsAFailureWithNoResult)
{
    KVWizardDialogModel model;
    KVWizardSharpener sharpener;
    // A pointer that is not null and is never followed. It shows that the render clears the result
    // itself on failure, so the caller cannot release a stale one.
    ZarvelPSImageCache* out = reinterpret_cast<ZarvelPSImageCache*>(0x1);
    int hidden = 0;
    KVWizardFinalRender::Options options;
    options.hideProgress = [&] { ++hidden; };
    EXPECT_NE(KVWizardFinalRender::Render(model, sharpener, options, out), 0);
    EXPECT_EQ(out, nullptr);
    // Progress is hidden once even though no tile was rendered, so a caller can rely on the call
    // after a failure too.
    EXPECT_EQ(hidden, 1);
}

} // namespace
