// The full-resolution render (ReadImage) on the CPU, with no GL context:
// neutral settings give the input back at both depths, with transparency
// untouched; layouts the effects do not take are refused before anything is
// made; the render equals the preview's tiles, and the preview's tiles read
// the model's cache in place without ever writing to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KVDravik.h"
#include "KVProPreviewView.h"
#include "ProPreviewImages.h"
#include "ZarvelEventCodes.h"
#include "ZarvelMemoryHeadroom.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelTexLayer.h"

namespace {

using proimages::Bytes;
using proimages::ProModel;

// A preview of the model with no platform view, as a silent replay has.
struct SilentPreview {
    explicit SilentPreview(KVProDialogModel& model)
    {
        view.SetModel(&model);
        ZarvelScene scene = model.m_imageScene;
        EXPECT_EQ(view.Init(nullptr, scene), 0);
    }
    ~SilentPreview() { view.Dispose(); }

    // ReadImage into a new cache, owned here.
    int Read()
    {
        ZarvelPSImageCache* out = nullptr;
        const int status = view.ReadImage(out);
        result = ZarvelCacheRef::Adopt(out);
        return status;
    }

    KVProPreviewView view{KV_REAL_DRAVIK};
    ZarvelCacheRef result;
};

ProStateData Tone()
{
    ProStateData s;
    s.mToneData.mBrightness = 25;
    s.mToneData.mContrast = 20;
    s.mColorData.mRedAmount = 10;
    return s;
}

// Every effect but the compression (whose library the tests do not load).
ProStateData EveryEffect()
{
    ProStateData s = Tone();
    s.mToneData.mClarityAmount = 60;
    s.mToneData.mPunchAmount = 30;
    s.mColorData.mVibranceAmount = 30;
    s.mColorData.mGrayPurityAmount = 40;
    s.mColorData.mGrayThresholdAmount = 10;
    s.mDetailData.mEnableDetailMode = true;
    s.mDetailData.mSharpeningAmount = 120;
    return s;
}

// Every effect with the compression on at a strength.
ProStateData Compressed(int strength)
{
    ProStateData s = EveryEffect();
    s.mToneData.m_bDravikEnabled = true;
    s.mToneData.mDREStrength = strength;
    return s;
}

struct Size {
    int width, height;
};

TEST(ProFullRender, NeutralSettingsGiveEvery8BitImageBack)
{
    for (const Size size : {Size{1, 1}, Size{257, 1}, Size{255, 257}, Size{1000, 600}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ZarvelCacheRef image = proimages::Noise(size.width, size.height, 1, 3, 0, 7u + size.width);
        ASSERT_TRUE(image);
        const std::vector<uint8_t> input = Bytes(*image);
        ProModel pro(image.get());
        SilentPreview preview(pro.model);
        ASSERT_EQ(preview.Read(), 0);
        ASSERT_TRUE(preview.result);
        EXPECT_NE(preview.result.get(), image.get());
        EXPECT_TRUE(Bytes(*preview.result) == input);
        EXPECT_TRUE(Bytes(*image) == input);  // the unedited image stays as it was
    }
}

// 16-bit samples come back as they went in, transparency included, and so
// do partly transparent 8-bit pixels: nothing is premultiplied.
TEST(ProFullRender, NeutralSettingsKeepSixteenBitsAndTransparency)
{
    struct Case {
        const char* name;
        int bytes, extra;
    };
    for (const Case c : {Case{"16-bit RGB", 2, 0}, Case{"16-bit RGBA", 2, 1}, Case{"8-bit RGBA", 1, 1}}) {
        ZarvelCacheRef image = proimages::Noise(300, 280, c.bytes, 3, c.extra, 11);
        ASSERT_TRUE(image) << c.name;
        const std::vector<uint8_t> input = Bytes(*image);
        ProModel pro(image.get());
        SilentPreview preview(pro.model);
        ASSERT_EQ(preview.Read(), 0) << c.name;
        EXPECT_TRUE(Bytes(*preview.result) == input) << c.name;
    }
}

TEST(ProFullRender, HalfTransparentPixelRoundTripsUnchanged)
{
    const int rgba[4] = {200, 100, 50, 128};
    ZarvelCacheRef image = proimages::MakeCache(20, 10, 1, 3, 1, [&](int, int, int c) { return rgba[c]; });
    ProModel pro(image.get());
    SilentPreview preview(pro.model);
    ASSERT_EQ(preview.Read(), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(proimages::Sample(*preview.result, 13, 7, c), rgba[c]) << "channel " << c;

    // Effects change the colour, never the transparency.
    pro.model.mCurrentPreviewData = EveryEffect();
    ASSERT_EQ(preview.Read(), 0);
    EXPECT_NE(proimages::Sample(*preview.result, 13, 7, 0), rgba[0]);
    EXPECT_EQ(proimages::Sample(*preview.result, 13, 7, 3), rgba[3]);
}

TEST(ProFullRender, EightAndSixteenBitRendersAgree)
{
    struct Case {
        const char* name;
        ProStateData settings;
        int bound;  // levels: the 8-bit result's rounding, grown by clarity and sharpening
    };
    ZarvelCacheRef image8 = proimages::Picture(320, 270, 1);
    ZarvelCacheRef image16 = proimages::Picture(320, 270, 2);
    ProModel pro8(image8.get());
    ProModel pro16(image16.get());
    SilentPreview preview8(pro8.model);
    SilentPreview preview16(pro16.model);
    ProStateData detail = Tone();
    detail.mToneData.mClarityAmount = 60;
    detail.mDetailData.mEnableDetailMode = true;
    detail.mDetailData.mSharpeningAmount = 100;
    for (const Case& c : {Case{"tone", Tone(), 1}, Case{"tone, clarity and sharpening", detail, 5}}) {
        pro8.model.mCurrentPreviewData = c.settings;
        pro16.model.mCurrentPreviewData = c.settings;
        ASSERT_EQ(preview8.Read(), 0) << c.name;
        ASSERT_EQ(preview16.Read(), 0) << c.name;
        int worst = 0;
        int changed = 0;
        for (int y = 0; y < image8->m_height; ++y)
            for (int x = 0; x < image8->m_width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int level8 = proimages::Sample(*preview8.result, x, y, ch);
                    const int level16 = (proimages::Sample(*preview16.result, x, y, ch) * 255 + 16384) / 32768;
                    worst = std::max(worst, std::abs(level8 - level16));
                    changed += level8 != proimages::Sample(*image8, x, y, ch);
                }
        EXPECT_LE(worst, c.bound) << c.name;
        EXPECT_GT(changed, 1000) << c.name;
    }
}

TEST(ProFullRender, LayoutsTheEffectsDoNotTakeAreRefusedBeforeAnythingIsMade)
{
    struct Case {
        const char* name;
        int bytes, channels, extra;
    };
    for (const Case c : {Case{"grey", 1, 1, 0}, Case{"16-bit grey", 2, 1, 0}, Case{"grey with alpha", 1, 1, 1},
                         Case{"two extra channels", 1, 3, 2}, Case{"32-bit RGB", 4, 3, 0}}) {
        ZarvelCacheRef image = proimages::Noise(40, 30, c.bytes, c.channels, c.extra, 3);
        ASSERT_TRUE(image) << c.name;
        ProModel pro(image.get());
        SilentPreview preview(pro.model);
        ZarvelPSImageCache* out = nullptr;
        EXPECT_EQ(preview.view.ReadImage(out), kZarvelBadArgument) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }

    // A target of another layout is refused and left as it was.
    ZarvelCacheRef image = proimages::Noise(40, 30, 2, 3, 0, 5);
    ZarvelCacheRef target = proimages::Noise(40, 30, 1, 3, 0, 6);
    const std::vector<uint8_t> before = Bytes(*target);
    ProModel pro(image.get());
    SilentPreview preview(pro.model);
    ZarvelPSImageCache* out = target.get();
    EXPECT_EQ(preview.view.ReadImage(out), kZarvelBadArgument);
    EXPECT_TRUE(Bytes(*target) == before);
}

// Tiles of the interactive preview at magnification 1 hold exactly what the
// full-resolution render gives, border effects included.
TEST(ProFullRender, RenderEqualsThePreviewTiles)
{
    ZarvelCacheRef image = proimages::Picture(700, 530, 1);
    ProModel pro(image.get());
    pro.model.mCurrentPreviewData = EveryEffect();
    SilentPreview full(pro.model);
    ASSERT_EQ(full.Read(), 0);

    SilentPreview interactive(pro.model);
    KVProRenderer& renderer = interactive.view.Renderer();
    ASSERT_EQ(renderer.PrepareLayers(false), 0);
    renderer.GenerateMapTables();
    const ZarvelScene visible(1, 1, 300, 240, 260, 200);  // tiles (0..2, 1..2)
    ASSERT_EQ(renderer.ApplyEffects(visible, false), 0);
    ZarvelImageTile* tiles = renderer.FindLayer(KVProRenderer::kLayerAfter)->ImageMipMap()->GetImageAtLevel(0);
    ASSERT_NE(tiles, nullptr);
    int compared = 0;
    for (int y = 256; y < 512; ++y)
        for (int x = 256; x < 700; ++x)
            for (int c = 0; c < 3; ++c) {
                const int expected = proimages::Sample(*full.result, x, y, c);
                ASSERT_EQ(tiles->bits(y)[x * 3 + c], expected) << x << ", " << y << ", " << c;
                ++compared;
            }
    EXPECT_GT(compared, 0);
}

// The full-resolution render lets go of its copies as it goes (its target
// made last, the compressed pixels handed over): with the compression on,
// at 8 and 16 bits, it still equals a preview of the whole image, and a
// second render from the same view gives the same image.
TEST(ProFullRender, CompressedRenderEqualsTheWholePreviewAndRepeats)
{
    for (const int bytes : {1, 2}) {
        ZarvelCacheRef image = proimages::Picture(600, 530, bytes);
        ProModel pro(image.get());
        const ProStateData settings = Compressed(60);
        pro.model.mCurrentPreviewData = settings;
        SilentPreview full(pro.model);
        ASSERT_EQ(full.Read(), 0) << bytes;
        const std::vector<uint8_t> first = Bytes(*full.result);
        ASSERT_EQ(full.Read(), 0) << bytes;
        EXPECT_TRUE(Bytes(*full.result) == first) << bytes;

        SilentPreview interactive(pro.model);
        KVProRenderer& renderer = interactive.view.Renderer();
        ASSERT_EQ(renderer.PrepareLayers(false), 0);
        renderer.GenerateMapTables();
        ASSERT_EQ(renderer.ApplyEffects(ZarvelScene(1, 1, 0, 0, 600, 530), false), 0);
        const ZarvelImageTile* tiles =
            renderer.FindLayer(KVProRenderer::kLayerAfter)->ImageMipMap()->GetImageAtLevel(0);
        ASSERT_NE(tiles, nullptr);
        const size_t rowBytes = static_cast<size_t>(full.result->m_rowBytes);
        for (int y = 0; y < 530; ++y)
            ASSERT_EQ(std::memcmp(tiles->bits(y), full.result->GetData(y), rowBytes), 0) << bytes << ": row " << y;
        EXPECT_FALSE(Bytes(*image) == first) << "the settings change the picture";
    }
}

// The render an apply makes (the last use of the unedited image) of the
// settings on a model holding image.
struct ApplyRender {
    int status = 0;
    ZarvelCacheRef result;
    bool modelKeptTheImage = false;
};

ApplyRender RenderAsTheApply(ProModel& applying, const ProStateData& settings)
{
    applying.model.mCurrentPreviewData = settings;
    SilentPreview last(applying.model);
    ZarvelPSImageCache* out = nullptr;
    ApplyRender applied;
    applied.status = last.view.ReadImage(out, KVProRenderer::UneditedUse::kLastUse);
    applied.result = ZarvelCacheRef::Adopt(out);
    applied.modelKeptTheImage = static_cast<bool>(applying.model.m_originalImage);
    return applied;
}

ApplyRender RenderAsTheApply(ZarvelPSImageCache& image, const ProStateData& settings)
{
    ProModel applying(&image);
    return RenderAsTheApply(applying, settings);
}

// The apply's render is the last use of the unedited pixels: with the
// compression on they are compressed where they are and go with the
// render's work images (the model's and the renderer's references first),
// and the result is the one a render that keeps them gives.
TEST(ProFullRender, ALastUseRenderLetsTheUneditedPixelsGo)
{
    for (const int bytes : {1, 2}) {
        ZarvelCacheRef image = proimages::Picture(600, 530, bytes);
        ProStateData settings = EveryEffect();
        settings.mToneData.m_bDravikEnabled = true;
        ProModel keeping(image.get());
        keeping.model.mCurrentPreviewData = settings;
        SilentPreview kept(keeping.model);
        ASSERT_EQ(kept.Read(), 0) << bytes;
        EXPECT_TRUE(keeping.model.m_originalImage) << bytes;
        const int32_t heldElsewhere = image->m_refCount.load();

        const ApplyRender applied = RenderAsTheApply(*image, settings);
        ASSERT_EQ(applied.status, 0) << bytes;
        EXPECT_FALSE(applied.modelKeptTheImage) << bytes;
        EXPECT_EQ(image->m_refCount.load(), heldElsewhere) << bytes << ": the apply's side holds none";
        EXPECT_TRUE(Bytes(*applied.result) == Bytes(*kept.result)) << bytes;
    }
}

// How the preview's renderer stands when the apply's render starts.
enum class RendererBefore { kFresh, kShownAndAlive, kShownAndReleased, kShownAndDisposed };

// The apply's render of `settings` on its own copy of the picture, after a
// preview that showed other settings (another compression strength, other
// effects) and was then kept, released to save memory or disposed.
std::vector<uint8_t> ApplyAfterAPreview(int bytes, const ProStateData& settings, RendererBefore before)
{
    ZarvelCacheRef image = proimages::Picture(600, 530, bytes);
    ProModel pro(image.get());
    image.reset(); // the model holds the only reference, as in a session
    SilentPreview preview(pro.model);
    if (before != RendererBefore::kFresh) {
        pro.model.mCurrentPreviewData = Compressed(35);
        pro.model.mBeforePreviewData = Tone();
        KVProRenderer& renderer = preview.view.Renderer();
        EXPECT_EQ(renderer.PrepareLayers(true), 0);
        renderer.GenerateMapTables();
        EXPECT_EQ(renderer.ApplyEffects(ZarvelScene(1, 1, 0, 0, 600, 530), false), 0);
        // A zoomed-out look too: the smaller levels are made.
        EXPECT_EQ(renderer.ApplyEffects(ZarvelScene(0.25f, 0.25f, 0, 0, 600, 530), false), 0);
    }
    if (before == RendererBefore::kShownAndReleased)
        preview.view.ReleaseRenderer();
    if (before == RendererBefore::kShownAndDisposed)
        (void)preview.view.Renderer().Dispose();
    pro.model.mCurrentPreviewData = settings;
    ZarvelPSImageCache* out = nullptr;
    EXPECT_EQ(preview.view.ReadImage(out, KVProRenderer::UneditedUse::kLastUse), 0);
    const ZarvelCacheRef result = ZarvelCacheRef::Adopt(out);
    return result ? Bytes(*result) : std::vector<uint8_t>{};
}

// The apply's render does not depend on what the preview's renderer did
// before it, nor on whether it was let go first: the same settings give the
// same bytes as a render by a renderer that never showed anything.
TEST(ProFullRender, TheApplysRenderIsTheSameWhetherThePreviewWasKeptReleasedOrDisposed)
{
    struct Case {
        const char* name;
        ProStateData settings;
    };
    for (const int bytes : {1, 2}) {
        for (const Case& c : {Case{"compression at another strength", Compressed(80)},
                              Case{"compression at the shown strength", Compressed(35)},
                              Case{"no compression", EveryEffect()}}) {
            const std::vector<uint8_t> fresh = ApplyAfterAPreview(bytes, c.settings, RendererBefore::kFresh);
            ASSERT_FALSE(fresh.empty()) << c.name;
            EXPECT_FALSE(fresh == Bytes(*proimages::Picture(600, 530, bytes))) << c.name << ": the settings show";
            for (const auto before :
                 {RendererBefore::kShownAndAlive, RendererBefore::kShownAndReleased, RendererBefore::kShownAndDisposed})
                EXPECT_TRUE(ApplyAfterAPreview(bytes, c.settings, before) == fresh)
                    << bytes << " bytes, " << c.name << ", renderer " << static_cast<int>(before);
        }
    }
}

// A render that keeps the unedited pixels (a replay's, or a second look)
// after the preview's renderer was disposed reads them and never writes to
// them: the model's image stays as it was, and the render is the one a
// fresh preview gives.
TEST(ProFullRender, ARenderAfterADisposedPreviewLeavesTheUneditedPixelsAlone)
{
    ZarvelCacheRef image = proimages::Picture(600, 530, 1);
    const std::vector<uint8_t> input = Bytes(*image);
    ProModel pro(image.get());
    pro.model.mCurrentPreviewData = Compressed(50);
    SilentPreview preview(pro.model);
    KVProRenderer& renderer = preview.view.Renderer();
    ASSERT_EQ(renderer.PrepareLayers(true), 0);
    renderer.GenerateMapTables();
    ASSERT_EQ(renderer.ApplyEffects(ZarvelScene(1, 1, 0, 0, 600, 530), false), 0);
    (void)renderer.Dispose();

    ASSERT_EQ(preview.Read(), 0);
    EXPECT_TRUE(Bytes(*image) == input);
    SilentPreview fresh(pro.model);
    ASSERT_EQ(fresh.Read(), 0);
    EXPECT_TRUE(Bytes(*preview.result) == Bytes(*fresh.result));
}

// Without the compression the apply's render writes its result over the
// unedited pixels too: the layer gets no copy of them, and the result, the
// one a render that keeps them gives, is handed out where they were.
TEST(ProFullRender, ALastUseRenderWithoutTheCompressionWritesOverTheUneditedPixels)
{
    struct Case {
        int bytes;
        int strength;
    };
    // The compression off at the strength a new engine has, and at another,
    // which the engine takes as a change of compression.
    const int other = KVDravik::kDefaultStrength - 30;
    for (const Case c :
         {Case{1, KVDravik::kDefaultStrength}, Case{2, KVDravik::kDefaultStrength}, Case{1, other}, Case{2, other}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, strength " + std::to_string(c.strength));
        ProStateData settings = EveryEffect();
        settings.mToneData.mDREStrength = c.strength;
        ZarvelCacheRef keptImage = proimages::Picture(600, 530, c.bytes);
        ProModel keeping(keptImage.get());
        keeping.model.mCurrentPreviewData = settings;
        SilentPreview kept(keeping.model);
        ASSERT_EQ(kept.Read(), 0);

        ZarvelCacheRef image = proimages::Picture(600, 530, c.bytes);
        const unsigned char* unedited = image->GetData(0);
        ProModel applying(image.get());
        image.reset(); // the model's alone, as in an apply
        const ApplyRender applied = RenderAsTheApply(applying, settings);
        ASSERT_EQ(applied.status, 0);
        EXPECT_FALSE(applied.modelKeptTheImage);
        EXPECT_TRUE(Bytes(*applied.result) == Bytes(*kept.result));
        EXPECT_FALSE(Bytes(*applied.result) == Bytes(*proimages::Picture(600, 530, c.bytes)))
            << "the settings change the picture";
        EXPECT_EQ(applied.result->GetData(0), unedited);
    }
}

// With a host that can give the image again and too little memory to keep
// it, the apply's render also lets the unedited pixels go while the
// compression works out its gain map and reads them again for its render:
// the result is the one a render that keeps them gives. A host that cannot
// give them again fails the render with its code, and the model holds no
// image it would pass for unedited. With room for them they stay, and the
// host is not asked again.
class ProFullRenderWithHost : public ::testing::Test {
protected:
    void TearDown() override
    {
        ZarvelModel::SetImageReader(nullptr);
        ZarvelMemoryHeadroom::SetCheck(nullptr);
    }

    // A host reader that gives a fresh picture, or fails with status; the
    // first row of the last picture given goes to firstRow.
    static void InstallHost(int bytes, int& reads, int status, unsigned char*& firstRow)
    {
        ZarvelModel::SetImageReader([bytes, &reads, status, &firstRow](ZarvelPSImageCache& cache, FilterRecord*) {
            ++reads;
            if (status != 0)
                return status;
            const ZarvelCacheRef picture = proimages::Picture(600, 530, bytes);
            if (const int created = cache.Create(picture->m_imageMode, 600, 530, bytes, 3, 0, 0, 0); created != 0)
                return created;
            for (int y = 0; y < 530; ++y)
                std::memcpy(cache.GetData(y), picture->GetData(y), static_cast<size_t>(picture->m_rowBytes));
            firstRow = cache.GetData(0);
            return 0;
        });
    }
};

// Memory as a small machine has it: every block of the render fits, but
// not the compression's planes and the image once more. And as a large one.
bool TightMemory(uint64_t bytes)
{
    return bytes < (uint64_t{4} << 20);
}
bool RoomyMemory(uint64_t)
{
    return true;
}

TEST_F(ProFullRenderWithHost, ALastUseRenderReadsTheUneditedPixelsAgainOnlyWhenMemoryIsShort)
{
    struct Case {
        const char* memory;
        ZarvelMemoryHeadroom::Check check;
        int hostStatus;
        int reads;
    };
    const Case cases[] = {
        {"tight", TightMemory, 0, 1},
        {"tight", TightMemory, 1003, 1},
        {"roomy", RoomyMemory, 0, 0},
        {"roomy", RoomyMemory, 1003, 0},
    };
    for (const int bytes : {1, 2}) {
        ProStateData settings = EveryEffect();
        settings.mToneData.m_bDravikEnabled = true;
        ZarvelCacheRef keptImage = proimages::Picture(600, 530, bytes);
        ProModel keeping(keptImage.get());
        keeping.model.mCurrentPreviewData = settings;
        SilentPreview kept(keeping.model);
        ASSERT_EQ(kept.Read(), 0) << bytes;

        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, " + c.memory + " memory, host " +
                         std::to_string(c.hostStatus));
            int reads = 0;
            unsigned char* readAgain = nullptr;
            InstallHost(bytes, reads, c.hostStatus, readAgain);
            ZarvelCacheRef image = proimages::Picture(600, 530, bytes);
            ZarvelMemoryHeadroom::SetCheck(c.check);
            const ApplyRender applied = RenderAsTheApply(*image, settings);
            ZarvelMemoryHeadroom::SetCheck(nullptr);
            EXPECT_EQ(reads, c.reads);
            EXPECT_FALSE(applied.modelKeptTheImage);
            EXPECT_EQ(image->m_refCount.load(), 1) << "only the test holds the first image";
            if (c.reads != 0 && c.hostStatus != 0) {
                EXPECT_EQ(applied.status, c.hostStatus);
                continue;
            }
            ASSERT_EQ(applied.status, 0);
            EXPECT_TRUE(Bytes(*applied.result) == Bytes(*kept.result));
            // Rendered where they were read again, the pixels are handed
            // out as they are: no copy of the result is made.
            if (c.reads != 0) {
                EXPECT_EQ(applied.result->GetData(0), readAgain);
            }
        }
    }
}

// At magnification 1 the preview's engines read the model's cache itself;
// their output goes elsewhere, so the cache never changes and a settings
// change renders from the unedited pixels, not on top of the last render.
TEST(ProFullRender, PreviewTilesNeverWriteIntoTheirSource)
{
    ZarvelCacheRef image = proimages::Picture(600, 300, 2);
    const std::vector<uint8_t> input = Bytes(*image);
    ProModel pro(image.get());
    SilentPreview interactive(pro.model);
    KVProRenderer& renderer = interactive.view.Renderer();
    ASSERT_EQ(renderer.PrepareLayers(false), 0);
    EXPECT_TRUE(renderer.OriginalImageTile().borrowsStorage());
    const ZarvelScene whole(1, 1, 0, 0, 600, 300);
    for (const ProStateData& settings : {Tone(), EveryEffect(), ProStateData{}, EveryEffect()}) {
        pro.model.mCurrentPreviewData = settings;
        pro.model.mBeforePreviewData = Tone();
        renderer.GenerateMapTables();
        ASSERT_EQ(renderer.ApplyEffects(whole, false), 0);
        ASSERT_TRUE(Bytes(*image) == input);
    }
    // The last render equals a render of the same settings from scratch.
    SilentPreview fresh(pro.model);
    ASSERT_EQ(fresh.Read(), 0);
    ZarvelImageTile* tiles = renderer.FindLayer(KVProRenderer::kLayerAfter)->ImageMipMap()->GetImageAtLevel(0);
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 600 * 3; x += 5)
            ASSERT_EQ(reinterpret_cast<const uint16_t*>(tiles->bits(y))[x],
                      reinterpret_cast<const uint16_t*>(fresh.result->GetData(y))[x])
                << x / 3 << ", " << y;
}

// A render alone processes and holds the after side only.
TEST(ProFullRender, RenderLeavesTheBeforeSideUnmade)
{
    ZarvelCacheRef image = proimages::Picture(300, 200, 1);
    ProModel pro(image.get());
    pro.model.mCurrentPreviewData = Tone();
    SilentPreview preview(pro.model);
    ASSERT_EQ(preview.Read(), 0);
    KVProRenderer& renderer = preview.view.Renderer();
    EXPECT_TRUE(renderer.FindLayer(KVProRenderer::kLayerAfter)->HasImage());
    EXPECT_FALSE(renderer.FindLayer(KVProRenderer::kLayerBefore)->HasImage());

    // The preview's first use of the before side binds it.
    uint8_t rgb[3] = {};
    const ZarvelScene pixel(1, 1, 10, 10, 1, 1);
    ASSERT_EQ(renderer.ApplyEffects(pixel, false), 0);
    EXPECT_TRUE(renderer.FindLayer(KVProRenderer::kLayerBefore)->HasImage());
    EXPECT_TRUE(renderer.GetColorAt(pixel, rgb, false));
    EXPECT_EQ(rgb[0], proimages::Sample(*image, 10, 10, 0));
}

TEST(ProFullRender, NeutralAfterAChangeGivesTheInputBack)
{
    ZarvelCacheRef image = proimages::Noise(300, 300, 1, 3, 0, 21);
    const std::vector<uint8_t> input = Bytes(*image);
    ProModel pro(image.get());
    SilentPreview preview(pro.model);
    pro.model.mCurrentPreviewData = EveryEffect();
    ASSERT_EQ(preview.Read(), 0);
    EXPECT_FALSE(Bytes(*preview.result) == input);
    pro.model.mCurrentPreviewData = ProStateData{};
    ASSERT_EQ(preview.Read(), 0);
    EXPECT_TRUE(Bytes(*preview.result) == input);
}

// Rendering into the unedited image itself (the apply path's target).
TEST(ProFullRender, RendersIntoTheUneditedImageItself)
{
    ZarvelCacheRef image = proimages::Picture(400, 300, 1);
    ProModel pro(image.get());
    pro.model.mCurrentPreviewData = EveryEffect();
    SilentPreview separate(pro.model);
    ASSERT_EQ(separate.Read(), 0);

    SilentPreview inPlace(pro.model);
    ZarvelPSImageCache* out = image.get();
    ASSERT_EQ(inPlace.view.ReadImage(out), 0);
    EXPECT_EQ(out, image.get());
    EXPECT_TRUE(Bytes(*image) == Bytes(*separate.result));
}

}  // namespace
