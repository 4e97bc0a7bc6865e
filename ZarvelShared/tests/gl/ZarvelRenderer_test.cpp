/*
 * Draws layers of coded pixels through the renderer and compares what GL reads back with the
 * source, pixel by pixel. A cache or tile becomes a layer, the projection is set so that one image
 * pixel covers one screen pixel, and DrawLayer puts it into the framebuffer. The colour tests add
 * a lookup table, which takes effect while the main program is current and colour management is
 * enabled. Other tests cover layer order, refused input, and which textures the renderer holds and
 * gives up. GL objects belong to a context, so renderers are disposed of while theirs still
 * exists.
 */
#include "ZarvelRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "ZarvelDepthKernels.h"
#include "ZarvelDisplayProfile.h"
#include "ZarvelErrors.h"
#include "ZarvelFragmentShaders.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelTexLayer.h"
#include "support/CodedImage.h"
#include "support/GLTestHost.h"
#include "support/TestProfiles.h"

namespace {

// A complete RGB cache of coded pixels (see CodedImage.h).
struct CacheHolder {
    // Owned by the holder, which gives it back through Release; copying is deleted so that it
    // can't be released twice.
    ZarvelPSImageCache* cache;
    CacheHolder(int width, int height, int bytesPerChannel, int extraChannels, bool withColourData = true)
        : cache(new ZarvelPSImageCache(1, withColourData))
    {
        const int mode = bytesPerChannel == 1 ? ZarvelPSImageCache::kModeRGB : ZarvelPSImageCache::kModeRGB48;
        // On failure the holder keeps a cache without pixels, which is why tests that depend on
        // the contents assert IsComplete first.
        if (cache->Create(mode, width, height, bytesPerChannel, 3, extraChannels, 0, 0) != 0)
            return;
        const int samples = 3 + extraChannels;
        for (int y = 0; y < height; ++y) {
            unsigned char* row = cache->GetData(y);
            for (int x = 0; x < width; ++x)
                for (int p = 0; p < samples; ++p) {
                    // Samples are interleaved: with 3 per pixel, green of column 10 is at 10 x 3 +
                    // 1 = 31. The index counts samples, not bytes, and the 2-byte branch casts the
                    // row before using it.
                    const size_t at = static_cast<size_t>(x * samples + p);
                    const int code = coded::Code(x, y, p, width);
                    // Samples of 1 and 2 bytes are filled in. For other sizes neither branch
                    // writes, which is enough for the 4-byte cache, since it is there to be
                    // refused.
                    if (bytesPerChannel == 1)
                        row[at] = static_cast<unsigned char>(code);
                    else if (bytesPerChannel == 2)
                        reinterpret_cast<uint16_t*>(row)[at] = coded::To16(code);
                }
        }
    }
    ~CacheHolder() { ZarvelPSImageCache::Release(cache); }
    CacheHolder(const CacheHolder&) = delete;
    CacheHolder& operator=(const CacheHolder&) = delete;
};

class GLRenderer : public GLTest {
protected:
    // Sizes the target to the image and maps one unit to one pixel, with y counted down from the
    // top. Nearest sampling then has to reproduce the image exactly. The clear to zero gives
    // blended and skipped layers a known background.
    void ShowImagePixels(int width, int height)
    {
        ASSERT_EQ(host->Resize(width, height), 0);
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Rows are read back from the bottom up, so image row 0 of a 200 row image is found in row
    // 199.
    static Rgba8 At(const PixelImage& image, int x, int y) { return image.at(x, image.height - 1 - y); }

    // The main program of the preview, current in the renderer's manager.
    void UseDefaultProgram()
    {
        // The lookup table is applied by this program; without it the fixed pipeline shows the
        // layers unmanaged.
        const auto sources = MainProgramSources(ZarvelDefaultMainFragShader);
        program = renderer.ShaderManager().CreateShaderProgram(nullptr, sources.data());
        ASSERT_NE(program, 0u);
        ASSERT_EQ(renderer.ShaderManager().UseShaderProgram(program), 0);
    }

    // The order matters: the program is unbound before it is deleted, and the renderer is disposed
    // of before the base class takes the GL host down. The renderer itself is a member and is
    // destroyed later still, after TearDown. The display profile path is set through a static
    // function, so it is replaced here to keep one test's file from carrying over to the next.
    void TearDown() override
    {
        (void)renderer.ShaderManager().UseShaderProgram(0);
        if (program != 0)
            glDeleteProgram(program);
        (void)renderer.Dispose();
        ZarvelDisplayProfile::SetProfilePath("");
        GLTest::TearDown();
    }

    ZarvelRenderer renderer;
    GLuint program = 0;
};

// Adds one layer and gives the complete order expected after it; the steps build on each other.
struct InsertStep {
    int id;
    int position;
    std::vector<int> order;
};

// A position is either one of the two constants or the id of an existing layer, not an index. The
// new layer goes before the first layer with that id, and an id that isn't found appends. Ids may
// repeat, as the second 3 shows.
TEST_F(GLRenderer, LayersGoWhereThePositionSays)
{
    const ZarvelScene scene(1, 1, 0, 0, 10, 10);
    const std::vector<InsertStep> steps = {
        {1, ZarvelRenderer::kInsertLayerAtEnd, {1}},
        {2, ZarvelRenderer::kInsertLayerAtFront, {2, 1}},
        {3, 1, {2, 3, 1}},               // before the layer with id 1
        {4, 99, {2, 3, 1, 4}},           // an id not in the list appends
        {5, ZarvelRenderer::kInsertLayerAtEnd, {2, 3, 1, 4, 5}},
        {6, 2, {6, 2, 3, 1, 4, 5}},
        {3, 4, {6, 2, 3, 1, 3, 4, 5}},   // a second 3, before 4
        {7, 3, {6, 2, 7, 3, 1, 3, 4, 5}}, // before the first 3
    };
    for (const InsertStep& step : steps) {
        ASSERT_EQ(renderer.AddBlankLayer(step.id, scene, step.position), 0);
        EXPECT_EQ(renderer.LayerIDs(), step.order) << "after adding " << step.id << " at " << step.position;
    }
    EXPECT_TRUE(renderer.LayerExists(7));
    EXPECT_EQ(renderer.FindLayer(42), nullptr);
    EXPECT_EQ(renderer.Dispose(), 0);
    EXPECT_TRUE(renderer.LayerIDs().empty());
}

TEST_F(GLRenderer, ACacheLayerShowsTheCachesPixels)
{
    CacheHolder source(300, 200, 1, 0);
    ASSERT_TRUE(source.cache->IsComplete());
    ASSERT_EQ(renderer.AddLayerFromImageCache(5, source.cache, ZarvelRenderer::kInsertLayerAtEnd), 0);
    ShowImagePixels(300, 200);
    ASSERT_EQ(renderer.DrawLayer(ZarvelScene(1, 1, 0, 0, 300, 200), 5, GL_NEAREST), 0);
    const PixelImage image = ReadPixels();
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            wrong += At(image, x, y) != coded::Pixel(x, y, 300);
    EXPECT_EQ(wrong, 0);
    const ZarvelRenderer::Statistics statistics = renderer.GetStatistics();
    // 300 x 200 pixels need two tiles side by side and one row of them, with tiles of 256 x 256.
    EXPECT_EQ(statistics.tileCount, 2u);
    // Full tiles are counted, 2 x 256 x 256 x 3 = 393216 bytes, although the second one holds just
    // 44 columns of the image.
    EXPECT_EQ(statistics.byteCount, 2u * 256 * 256 * 3);
}

TEST_F(GLRenderer, OpacityTravelsAsTheVertexAlpha)
{
    CacheHolder source(256, 16, 1, 0);
    ASSERT_EQ(renderer.AddLayerFromImageCache(1, source.cache, ZarvelRenderer::kInsertLayerAtEnd), 0);
    ASSERT_EQ(renderer.SetLayerOpacity(1, 0.5f), 0);
    ShowImagePixels(256, 16);
    ASSERT_EQ(renderer.DrawLayer(ZarvelScene(1, 1, 0, 0, 256, 16), 1, GL_NEAREST), 0);
    const PixelImage image = ReadPixels();
    for (int x : {0, 100, 254})
        EXPECT_NEAR(At(image, x, 3)[0], x / 2.0, 1.0) << x;
}

TEST_F(GLRenderer, InvisibleLayersDrawNothingAndMissingOnesAreRefused)
{
    CacheHolder source(64, 64, 1, 0);
    ASSERT_EQ(renderer.AddLayerFromImageCache(1, source.cache, ZarvelRenderer::kInsertLayerAtEnd), 0);
    ASSERT_EQ(renderer.SetLayerVisible(1, false), 0);
    ShowImagePixels(64, 64);
    // Hiding a layer is not an error: the draw returns 0, leaves the cleared background and brings
    // no tiles into memory.
    EXPECT_EQ(renderer.DrawLayer(ZarvelScene(1, 1, 0, 0, 64, 64), 1, GL_NEAREST), 0);
    EXPECT_EQ(At(ReadPixels(), 40, 30), (Rgba8{0, 0, 0, 0}));
    EXPECT_TRUE(renderer.FindLayer(1)->ResidentImageTiles().empty());

    // The log is emptied so that the search below covers the two setters alone. They refuse an
    // unknown id by their return value without that event, while DrawLayer answers with a
    // different code.
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(renderer.SetLayerVisible(2, true), kZarvelMissingFile);
    EXPECT_EQ(renderer.SetLayerOpacity(2, 0.5f), kZarvelMissingFile);
    EXPECT_EQ(EventLog().find("1016"), std::string::npos);
    EXPECT_EQ(renderer.DrawLayer(ZarvelScene(1, 1, 0, 0, 64, 64), 2, GL_NEAREST), kZarvelErrPARM);
}

TEST_F(GLRenderer, RenderMagnificationHalfMakesAHalfSizeTileOfItsOwn)
{
    CacheHolder source(1000, 600, 1, 0);
    // At half size the tile gets pixels of its own, 1000 x 600 becoming 500 x 300, and its scene
    // starts again at magnification 1. At full size it refers to the cache's pixels instead, which
    // the external cache pointer tells apart.
    renderer.SetRenderMag(0.5f);
    ZarvelImageTile tile;
    ASSERT_EQ(renderer.ImageCacheToImageTile(source.cache, tile), 0);
    EXPECT_EQ(tile.columns(), 500);
    EXPECT_EQ(tile.rows(), 300);
    EXPECT_EQ(tile.m_rScene.m_hMag, 1.0f);
    EXPECT_EQ(tile.m_externalCache, nullptr);
    EXPECT_EQ(tile.bits(0)[3 * 10 + 1], 0); // green of row 0 is y = 0
    // Green holds the row, and tile row 100 comes from source row 200 or its neighbour.
    EXPECT_NEAR(tile.bits(100)[3 * 10 + 1], 200, 1);

    renderer.SetRenderMag(1.0f);
    ZarvelImageTile attached;
    ASSERT_EQ(renderer.ImageCacheToImageTile(source.cache, attached), 0);
    EXPECT_EQ(attached.m_externalCache, source.cache);
    EXPECT_EQ(attached.columns(), 1000);
}

TEST_F(GLRenderer, CachesThatCannotUploadAreRefusedWithoutALayer)
{
    // One cache has 4 bytes per channel and the other 3 + 2 = 5 channels. Both are complete, so it
    // is the format that gets them refused.
    CacheHolder wide(16, 16, 4, 0);
    CacheHolder twoExtras(16, 16, 1, 2);
    ASSERT_TRUE(wide.cache->IsComplete());
    ASSERT_TRUE(twoExtras.cache->IsComplete());
    EXPECT_EQ(renderer.AddLayerFromImageCache(1, wide.cache, ZarvelRenderer::kInsertLayerAtEnd), kZarvelBadArgument);
    EXPECT_EQ(renderer.AddLayerFromImageCache(2, twoExtras.cache, ZarvelRenderer::kInsertLayerAtEnd),
              kZarvelBadArgument);
    EXPECT_EQ(renderer.AddLayerFromImageCache(3, nullptr, ZarvelRenderer::kInsertLayerAtEnd), kZarvelBadArgument);
    // A refused cache must not leave an empty layer behind in the list.
    EXPECT_TRUE(renderer.LayerIDs().empty());

    ZarvelImageTile twoPlanes;
    twoPlanes.m_rScene = ZarvelScene(1, 1, 0, 0, 8, 8);
    ASSERT_EQ(twoPlanes.alloc(1, 2), 0);
    EXPECT_EQ(renderer.AddLayer(4, twoPlanes, ZarvelRenderer::kInsertLayerAtEnd), kZarvelBadArgument);
    EXPECT_TRUE(renderer.LayerIDs().empty());
}

// The grid size tells which source was used: 64 for the cache's display table and 32 for a table
// built from the profile. A cache with neither leaves the lookup as it was, and a profile that
// can't be read makes it invalid.
TEST_F(GLRenderer, TheDisplayTableWinsOverTheProfileAndNeitherChangesNothing)
{
    CacheHolder both(8, 8, 1, 0);
    int grid = 0;
    unsigned char* table = both.cache->NewDisplayPixelsLUT(grid);
    ASSERT_NE(table, nullptr);
    std::vector<uint8_t> profile = test_profiles::Bytes(test_profiles::Space::kSRGB);
    char* handle = reinterpret_cast<char*>(profile.data());
    // SetICCProfile takes the address of a pointer to the bytes, so a separate handle variable is
    // needed.
    both.cache->SetICCProfile(&handle, profile.size());
    ASSERT_EQ(renderer.SetColorProfile(both.cache), 0);
    EXPECT_TRUE(renderer.ICCProfileValid());
    EXPECT_EQ(renderer.ICCLutGridSize(), 64);
    const GLuint name = renderer.ICCLutTextureName();

    CacheHolder neither(8, 8, 1, 0);
    ASSERT_EQ(renderer.SetColorProfile(neither.cache), 0);
    EXPECT_TRUE(renderer.ICCProfileValid());
    // The same texture name shows that the earlier table is still in place.
    EXPECT_EQ(renderer.ICCLutTextureName(), name);

    CacheHolder profileOnly(8, 8, 1, 0);
    profileOnly.cache->SetICCProfile(&handle, profile.size());
    ASSERT_EQ(renderer.SetColorProfile(profileOnly.cache), 0);
    EXPECT_EQ(renderer.ICCLutGridSize(), 32);
    EXPECT_EQ(renderer.ICCLutTextureName(), name) << "the lookup texture is reused, not leaked";

    std::vector<uint8_t> junk(200, 7);
    EXPECT_EQ(renderer.SetICCProfile(reinterpret_cast<const char*>(junk.data()), junk.size()), kZarvelBadArgument);
    EXPECT_FALSE(renderer.ICCProfileValid());
    EXPECT_EQ(renderer.SetICCProfile(nullptr, 0), 0);
    EXPECT_FALSE(renderer.ICCProfileValid());
}

TEST_F(GLRenderer, TheLookupIsAppliedOnlyWhileColourManagementIsWanted)
{
    // A two-point cube that inverts every channel.
    std::vector<uint8_t> invert(2 * 2 * 2 * 4);
    for (int i = 0; i < 8; ++i) {
        // A channel at its upper grid point gets 0 and at its lower one 255. Entry 0, black,
        // becomes white, and entry 1, full red, becomes {0, 255, 255}.
        invert[static_cast<size_t>(i * 4)] = (i & 1) ? 0 : 255;
        invert[static_cast<size_t>(i * 4 + 1)] = (i & 2) ? 0 : 255;
        invert[static_cast<size_t>(i * 4 + 2)] = (i & 4) ? 0 : 255;
        invert[static_cast<size_t>(i * 4 + 3)] = 255;
    }
    CacheHolder source(256, 8, 1, 0);
    ASSERT_EQ(renderer.AddLayerFromImageCache(1, source.cache, ZarvelRenderer::kInsertLayerAtEnd), 0);
    const ZarvelScene scene(1, 1, 0, 0, 256, 8);
    ShowImagePixels(256, 8);
    // All black: the fixed pipeline would modulate by it if it were bound.
    const std::vector<uint8_t> black(2 * 2 * 2 * 4, 0);
    ASSERT_EQ(renderer.SetICCLookUpTable(black.data(), GL_RGBA, 2), 0);
    ASSERT_EQ(renderer.DrawLayer(scene, 1, GL_NEAREST), 0);
    for (int x : {0, 64, 200, 255})
        EXPECT_EQ(At(ReadPixels(), x, 5)[0], x) << "the fixed pipeline shows the image as it is";

    ASSERT_EQ(renderer.SetICCLookUpTable(invert.data(), GL_RGBA, 2), 0);
    // From here on the main program is current, so the same layer comes out inverted: column 64
    // reads 191.
    UseDefaultProgram();
    ASSERT_EQ(renderer.DrawLayer(scene, 1, GL_NEAREST), 0);
    for (int x : {0, 64, 200, 255})
        EXPECT_NEAR(At(ReadPixels(), x, 5)[0], 255 - x, 1) << x;

    // The program stays current and the table stays loaded; the switch alone has to bypass the
    // lookup, so the values are exact again.
    renderer.EnableICCSupport(false);
    ASSERT_EQ(renderer.DrawLayer(scene, 1, GL_NEAREST), 0);
    for (int x : {0, 64, 200, 255})
        EXPECT_EQ(At(ReadPixels(), x, 5)[0], x) << x;
}

// With 64 points for each of three axes a cube has 64 x 64 x 64 entries, and the grey table has
// 64. Treating it as a cube would read far past its end, so the table is passed over and the
// profile used instead.
TEST_F(GLRenderer, AGreyCachesDisplayTableIsNotReadAsACube)
{
    // 64 grid points of one axis: a cube would read 4096 times as much.
    ZarvelPSImageCache* grey = new ZarvelPSImageCache(2, true);
    ASSERT_EQ(grey->Create(ZarvelPSImageCache::kModeGray, 8, 8, 1, 1, 0, 0, 0), 0);
    int grid = 0;
    ASSERT_NE(grey->NewDisplayPixelsLUT(grid), nullptr);
    std::vector<uint8_t> profile = test_profiles::Bytes(test_profiles::Space::kSRGB);
    char* handle = reinterpret_cast<char*>(profile.data());
    grey->SetICCProfile(&handle, profile.size());
    EXPECT_EQ(renderer.SetColorProfile(grey), 0);
    EXPECT_EQ(renderer.ICCLutGridSize(), 32) << "the profile, not the short table";
    ZarvelPSImageCache::Release(grey);
}

TEST_F(GLRenderer, TheLookupTextureGoesWithTheRenderer)
{
    GLuint name = 0;
    {
        ZarvelRenderer scoped;
        std::vector<uint8_t> table(2 * 2 * 2 * 4, 255);
        ASSERT_EQ(scoped.SetICCLookUpTable(table.data(), GL_RGBA, 2), 0);
        name = scoped.ICCLutTextureName();
        // GL knows the name as a texture once it has been bound, so this also shows that the table
        // was really loaded.
        ASSERT_TRUE(glIsTexture(name));
    }
    // No Dispose is called here: the destructor alone has to delete the texture, while the context
    // is still current.
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GLRenderer, SixteenBitLayersKeepSixteenBitsInASixteenBitTarget)
{
    auto deep = ZarvelEGLHost::Create(256, 4, ZarvelEGLHost::ColourDepth::k16Bit);
    ASSERT_NE(deep, nullptr);
    {
        ZarvelRenderer deepRenderer;
        ZarvelImageTile tile;
        tile.m_rScene = ZarvelScene(1, 1, 0, 0, 256, 4);
        // Two bytes per channel and three planes, laid out as interleaved samples.
        ASSERT_EQ(tile.alloc(2, 3), 0);
        for (int y = 0; y < 4; ++y) {
            // Columns are 128 apart and the planes differ by 1, a difference that a path through 8
            // bits would lose. In the last column the extra term cancels p: 255 x 128 + p + 128 -
            // p = 32768, the same in each plane.
            auto* row = reinterpret_cast<uint16_t*>(tile.bits(y));
            for (int x = 0; x < 256; ++x)
                for (int p = 0; p < 3; ++p)
                    row[x * 3 + p] = static_cast<uint16_t>(x * 128 + p + (x == 255 ? 128 - p : 0)); // 32768 last
        }
        ASSERT_EQ(deepRenderer.AddLayer(1, tile, ZarvelRenderer::kInsertLayerAtEnd), 0);
        glViewport(0, 0, 256, 4);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 256, 4, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ASSERT_EQ(deepRenderer.DrawLayer(tile.m_rScene, 1, GL_NEAREST), 0);
        std::vector<uint16_t> back(256 * 4 * 3);
        // Packs rows without padding, matching the size of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 256, 4, GL_RGB, GL_UNSIGNED_SHORT, back.data());
        int wrong = 0;
        // The first row read is enough, and needs no flipping, because the values don't depend on
        // y.
        for (int x = 0; x < 256; ++x)
            for (int p = 0; p < 3; ++p) {
                // Repeats the formula used to fill the tile. This host is the sample written there
                // and hides the fixture's member of the same name.
                const int host = x * 128 + p + (x == 255 ? 128 - p : 0);
                wrong += back[static_cast<size_t>(x * 3 + p)] != ZarvelDepthKernels::toFull16(static_cast<uint16_t>(host));
            }
        EXPECT_EQ(wrong, 0);
        (void)deepRenderer.Dispose();
    }
    deep.reset();
    // The 16-bit host's context is gone, so the fixture's own has to be current again before
    // TearDown deletes anything.
    ASSERT_TRUE(host->MakeCurrent());
}

// Colour management: the coded pixels drawn through the main program with
// the lookup, against the colour engine's own transform of each pixel.
struct ColourCase {
    // The profile the pixels are described by; display is the one they are converted to.
    test_profiles::Space image;
    test_profiles::Space display;
    double meanTolerance; // levels, averaged over all samples
    double maxTolerance;
};

std::string SpaceName(test_profiles::Space space)
{
    switch (space) {
    case test_profiles::Space::kSRGB: return "sRGB";
    case test_profiles::Space::kAdobeLike: return "AdobeLike";
    case test_profiles::Space::kProPhotoLike: return "ProPhotoLike";
    }
    return "";
}

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique,
// so both spaces are joined without punctuation, as in sRGBToAdobeLike.
std::string ColourCaseName(const ::testing::TestParamInfo<ColourCase>& info)
{
    return SpaceName(info.param.image) + "To" + SpaceName(info.param.display);
}

class GLRendererColour : public GLRenderer, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(GLRendererColour, TheLookupMatchesTheColourEnginePerPixel)
{
    const ColourCase c = GetParam();
    const std::string displayPath = home.path() + "/display.icc";
    {
        const std::vector<uint8_t> display = test_profiles::Bytes(c.display);
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed over.
        std::ofstream(displayPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(display.data()), static_cast<std::streamsize>(display.size()));
    }
    // Set before the image's profile, so that the table made for that profile converts to this
    // display.
    ZarvelDisplayProfile::SetProfilePath(displayPath);
    const std::vector<uint8_t> profile = test_profiles::Bytes(c.image);
    ASSERT_EQ(renderer.SetICCProfile(reinterpret_cast<const char*>(profile.data()), profile.size()), 0);
    ASSERT_TRUE(renderer.ICCProfileValid());

    constexpr int kSize = 256;
    ZarvelImageTile tile;
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, kSize, kSize);
    ASSERT_EQ(tile.alloc(1, 3), 0);
    std::vector<uint8_t> rgb(static_cast<size_t>(kSize * kSize * 3));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Red and green run through all 256 x 256 pairs, and blue wraps so that it varies
            // along with them: x = 10, y = 20 gives 70 + 260 = 330, which is 74 after the mask.
            const uint8_t pixel[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                      static_cast<uint8_t>((x * 7 + y * 13) & 255)};
            std::copy(pixel, pixel + 3, tile.bits(y) + x * 3);
            // A second copy without row padding, since the transform takes one continuous run of
            // pixels.
            std::copy(pixel, pixel + 3, rgb.begin() + (y * kSize + x) * 3);
        }
    const std::vector<uint8_t> expected = test_profiles::Transform(c.image, c.display, rgb);

    ASSERT_EQ(renderer.AddLayer(1, tile, ZarvelRenderer::kInsertLayerAtEnd), 0);
    UseDefaultProgram();
    ShowImagePixels(kSize, kSize);
    ASSERT_EQ(renderer.DrawLayer(tile.m_rScene, 1, GL_NEAREST), 0);
    const PixelImage image = ReadPixels();
    double total = 0;
    int worst = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgba8 got = At(image, x, y);
            for (int p = 0; p < 3; ++p) {
                // Both bytes are promoted to int before the subtraction, so a negative difference
                // doesn't wrap.
                const int error = std::abs(got[p] - expected[static_cast<size_t>((y * kSize + x) * 3 + p)]);
                total += error;
                worst = std::max(worst, error);
            }
        }
    // Averaged over 256 x 256 x 3 = 196608 samples. The mean catches a small shift everywhere and
    // the worst case a large error in a few places, so both are limited.
    const double mean = total / (kSize * kSize * 3);
    EXPECT_LE(mean, c.meanTolerance);
    EXPECT_LE(worst, c.maxTolerance);
    // Written to the test report whether or not the limits hold, so a slow loss of accuracy can be
    // followed.
    RecordProperty("meanError", std::to_string(mean));
    RecordProperty("maxError", worst);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, GLRendererColour,
    ::testing::Values(ColourCase{test_profiles::Space::kSRGB, test_profiles::Space::kSRGB, 0.5, 1},
                      ColourCase{test_profiles::Space::kAdobeLike, test_profiles::Space::kAdobeLike, 0.5, 1},
                      // Near black the wider curves are steep between two of
                      // the 32 grid points: a few levels there, half a level
                      // on average.
                      ColourCase{test_profiles::Space::kSRGB, test_profiles::Space::kAdobeLike, 0.5, 6},
                      ColourCase{test_profiles::Space::kSRGB, test_profiles::Space::kProPhotoLike, 0.5, 6}),
    ColourCaseName);

} // namespace
