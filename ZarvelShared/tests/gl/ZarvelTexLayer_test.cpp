/*
 * Checks how ZarvelTexLayer cuts an image and its mip levels into 256 x 256 textures, keeps the
 * ones a scene needs resident, draws them and reads them back. A typical test attaches a coded
 * image, whose pixels can be computed from their position, calls MakeSceneResident, then inspects
 * the resident tiles or draws. Tests that look at the screen call ShowScene before Draw, because
 * it sizes the framebuffer and sets the projection that Draw's output goes through. The round trip
 * tests skip drawing and compare what ReadFromVRAM returns with the source image.
 */
#include "ZarvelTexLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "ZarvelImageMipMap.h"
#include "support/CodedImage.h"
#include "support/GLTestHost.h"

namespace {

using TileKey = std::tuple<int, int, int>; // level, row, col

// Returning a set makes the comparison independent of the order in which the layer holds its
// tiles. It would also merge duplicates, so a test that cares about the number of tiles checks
// ResidentImageTiles().size() as well.
std::set<TileKey> ResidentKeys(const ZarvelTexLayer& layer)
{
    std::set<TileKey> keys;
    for (const ZarvelTexTile& tile : layer.ResidentImageTiles())
        keys.insert({tile.mipLevel, tile.tileRow, tile.tileCol});
    return keys;
}

class GLTexLayer : public GLTest {
protected:
    // The framebuffer shows the scene: image pixels at the scene's
    // magnification, the scene's top left at the framebuffer's top left.
    void ShowScene(const ZarvelScene& scene, int width, int height)
    {
        // A failed ASSERT returns from ShowScene only; the calling test still runs its next line.
        ASSERT_EQ(host->Resize(width, height), 0);
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1);
        // Multiplied in after glOrtho, so it moves the vertices before they are projected. The
        // offset is in magnified pixels: with left 250 at magnification 8 it is -2000, which
        // brings image pixel 250 to framebuffer x = 0.
        glTranslatef(-scene.m_left * scene.m_hMag, -scene.m_top * scene.m_vMag, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Places where no tile is drawn keep this colour, which the missing tile test reads back
        // as {0, 0, 0, 0}.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // In GL's default texture mode the texel is multiplied by the current colour, so white is
        // needed for exact pixel comparisons.
        glColor4f(1, 1, 1, 1);
    }

    // Reads a framebuffer pixel with y from the top.
    static Rgba8 At(const PixelImage& image, int x, int y) { return image.at(x, image.height - 1 - y); }

    // Level-image pixel as 8-bit RGBA.
    static Rgba8 LevelPixel(const ZarvelImageTile& level, int x, int y)
    {
        const unsigned char* row = level.bits(y) + static_cast<size_t>(x) * 4;
        return {row[0], row[1], row[2], row[3]};
    }

    // A coded image (CodedImage.h) attached to the layer; null on failure.
    std::unique_ptr<ZarvelImageTile> AttachCoded(int columns, int rows, int planes, int planeBytes)
    {
        auto tile = coded::MakeTile(columns, rows, planes, planeBytes);
        // The layer gets a raw pointer while ownership goes to the caller, so the tests hold the
        // returned tile in a local for as long as they use the layer.
        if (!tile || layer.AttachImage(tile.get(), tile->m_rScene) != 0)
            return nullptr;
        return tile;
    }

    // Framebuffer pixels that differ from expected(x, y), y from the top.
    template <class Expected>
    int CountWrongPixels(Expected expected) const
    {
        const PixelImage image = ReadPixels();
        int wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                wrong += At(image, x, y) != expected(x, y);
        return wrong;
    }

    // GoogleTest builds a new fixture for each test, so no tile or image carries over. As a member
    // of the derived class, the layer is destroyed before the GLTest base.
    ZarvelTexLayer layer{nullptr};
};

TEST_F(GLTexLayer, EveryScreenPixelShowsItsOwnImagePixelAtFullSize)
{
    auto tile = AttachCoded(600, 300, 4, 1);
    ASSERT_TRUE(tile);
    const ZarvelScene scene(1, 1, 0, 0, 600, 300);
    ShowScene(scene, 600, 300);
    ASSERT_EQ(layer.MakeSceneResident(scene), 0);
    // 600 columns need 3 tiles and 300 rows need 2, the last ones only partly filled.
    EXPECT_EQ(layer.ResidentImageTiles().size(), 6u);
    ASSERT_EQ(layer.Draw(scene, GL_NEAREST), 0);
    EXPECT_EQ(CountWrongPixels([](int x, int y) { return coded::Pixel(x, y, 600); }), 0);
}

TEST_F(GLTexLayer, PannedAndZoomedInSceneShowsTheRightPixels)
{
    auto tile = AttachCoded(1000, 600, 4, 1);
    ASSERT_TRUE(tile);
    // 800 %: 96 x 64 framebuffer pixels show image pixels 250..261 x 500..507.
    const ZarvelScene scene(8, 8, 250, 500, 12, 8);
    ShowScene(scene, 96, 64);
    ASSERT_EQ(layer.MakeSceneResident(scene), 0);
    // Columns 250..261 cross the tile edge at 256, so tile columns 0 and 1 are both needed; rows
    // 500..507 all lie in tile row 1 (256..511).
    EXPECT_EQ(ResidentKeys(layer), (std::set<TileKey>{{0, 1, 0}, {0, 1, 1}}));
    ASSERT_EQ(layer.Draw(scene, GL_NEAREST), 0);
    // Integer division gives each image pixel an 8 x 8 block: framebuffer x = 47 shows image
    // column 255 and x = 48 shows 256, the first column of the second tile.
    EXPECT_EQ(CountWrongPixels([](int x, int y) { return coded::Pixel(250 + x / 8, 500 + y / 8, 1000); }), 0);
}

TEST_F(GLTexLayer, MagnificationPointThreeDrawsLevelOneScaledByPointSix)
{
    auto tile = AttachCoded(1000, 600, 4, 1);
    ASSERT_TRUE(tile);
    // Level 1 is half size, 500 x 300, which leaves a factor of 0.3 / 0.5 = 0.6 for drawing. It
    // takes 2 x 2 tiles.
    const ZarvelScene scene(0.3f, 0.3f, 0, 0, 1000, 600);
    ShowScene(scene, 300, 180);
    ASSERT_EQ(layer.MakeSceneResident(scene), 0);
    EXPECT_EQ(layer.CurrentMipLevel(), 1);
    EXPECT_EQ(ResidentKeys(layer), (std::set<TileKey>{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));
    ASSERT_EQ(layer.Draw(scene, GL_NEAREST), 0);
    const ZarvelImageTile* level = layer.ImageMipMap()->GetImageAtLevel(1);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->columns(), 500);
    // Nearest texel of the pixel centre, level pixels scaled by 0.6.
    EXPECT_EQ(CountWrongPixels([&](int x, int y) {
                  return LevelPixel(*level, static_cast<int>((x + 0.5) / 0.6), static_cast<int>((y + 0.5) / 0.6));
              }),
              0);
}

TEST_F(GLTexLayer, PanningReleasesOnlyWhatLeftAndZoomingKeepsTheOldLevel)
{
    auto tile = AttachCoded(1000, 600, 3, 1);
    ASSERT_TRUE(tile);
    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(1, 1, 0, 0, 400, 200)), 0);
    EXPECT_EQ(ResidentKeys(layer), (std::set<TileKey>{{0, 0, 0}, {0, 0, 1}}));
    // FindImageTile takes row, column, level, whereas TileKey starts with the level. This is row
    // 0, column 1 of level 0.
    const GLuint kept = layer.FindImageTile(0, 1, 0)->texName;
    const GLuint left = layer.FindImageTile(0, 0, 0)->texName;

    // Image columns 300..699 fall in tile columns 1 and 2, so column 0 goes, column 1 stays and
    // column 2 is new.
    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(1, 1, 300, 0, 400, 200)), 0);
    EXPECT_EQ(ResidentKeys(layer), (std::set<TileKey>{{0, 0, 1}, {0, 0, 2}}));
    EXPECT_EQ(layer.FindImageTile(0, 1, 0)->texName, kept) << "a tile still in view is not uploaded again";
    // GL may hand out a deleted name again, so this also relies on the new tile in column 2 not
    // having received the old name.
    EXPECT_FALSE(glIsTexture(left)) << "the tile that left the view is deleted";

    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(0.5f, 0.5f, 0, 0, 1000, 600)), 0);
    EXPECT_EQ(ResidentKeys(layer), (std::set<TileKey>{{0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));
    // Partly filled tiles count at full size: the right hand tiles of level 1 hold 244 image
    // columns but still count 256. The total is 6 x 65536 x 3 = 1179648 bytes.
    EXPECT_EQ(layer.GetResidentTileByteCount(), 6u * 256 * 256 * 3);
}

TEST_F(GLTexLayer, ReleasingALevelDropsOnlyItsTiles)
{
    auto tile = AttachCoded(600, 300, 3, 1);
    ASSERT_TRUE(tile);
    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(1, 1, 0, 0, 600, 300)), 0);
    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(0.5f, 0.5f, 0, 0, 600, 300)), 0);
    // Level 0 has 3 x 2 tiles; level 1 is 300 x 150 and adds 2 x 1.
    ASSERT_EQ(layer.ResidentImageTiles().size(), 8u);
    const GLuint levelOneTexture = layer.FindImageTile(0, 0, 1)->texName;
    EXPECT_EQ(layer.ReleaseResidentTilesAtLevel(1), 0);
    EXPECT_EQ(ResidentKeys(layer), (std::set<TileKey>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1}, {0, 1, 2}}));
    EXPECT_FALSE(glIsTexture(levelOneTexture));
    EXPECT_EQ(layer.RemoveAllResidentImageTile(), 0);
    EXPECT_TRUE(layer.ResidentImageTiles().empty());
    EXPECT_TRUE(layer.HasImage());
}

TEST_F(GLTexLayer, ASceneLargerThanTheImageUploadsOnlyTheImagesTiles)
{
    auto tile = AttachCoded(1000, 600, 3, 1);
    ASSERT_TRUE(tile);
    // The scene spans -200..1799 by -100..1399 and so overhangs the image on all sides. The tile
    // range has to be cut to the image's own 4 x 3 tiles, with no negative rows or columns.
    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(1, 1, -200, -100, 2000, 1500)), 0);
    EXPECT_EQ(layer.ResidentImageTiles().size(), 12u);
    EXPECT_EQ(EventLog().find("1005"), std::string::npos) << EventLog();
}

TEST_F(GLTexLayer, DrawingATileThatIsNotResidentLogsItAndGoesOn)
{
    auto tile = AttachCoded(600, 300, 4, 1);
    ASSERT_TRUE(tile);
    // Exactly one tile, columns 0..255. The wider scene drawn below also needs tile columns 1 and
    // 2, which were never uploaded.
    const ZarvelScene left(1, 1, 0, 0, 256, 256);
    ASSERT_EQ(layer.MakeSceneResident(left), 0);
    const ZarvelScene wide(1, 1, 0, 0, 600, 256);
    ShowScene(wide, 600, 256);
    EXPECT_EQ(layer.Draw(wide, GL_NEAREST), 0);
    EXPECT_NE(EventLog().find("ZarvelTexLayer::Draw> Missing tile for row:0, col:1"), std::string::npos);
    const PixelImage image = ReadPixels();
    EXPECT_EQ(At(image, 10, 10), (Rgba8{10, 10, 0, 255}));
    EXPECT_EQ(At(image, 300, 10), (Rgba8{0, 0, 0, 0}));
}

TEST_F(GLTexLayer, TexturesGoWithTheLayer)
{
    auto tile = coded::MakeTile(300, 300, 3, 1);
    ASSERT_TRUE(tile);
    std::vector<GLuint> names;
    {
        // The inner block destroys this layer while the fixture's GL context still exists, so the
        // names can be queried afterwards.
        ZarvelTexLayer dropped(nullptr);
        ASSERT_EQ(dropped.AttachImage(tile.get(), tile->m_rScene), 0);
        ASSERT_EQ(dropped.MakeSceneResident(tile->m_rScene), 0);
        for (const ZarvelTexTile& t : dropped.ResidentImageTiles())
            names.push_back(t.texName);
    }
    // 300 x 300 needs 2 x 2 tiles. Without this check an empty list would let the loop below pass
    // without testing anything.
    ASSERT_EQ(names.size(), 4u);
    for (GLuint name : names)
        EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GLTexLayer, SixteenBitImagesUploadSixteenBitTexturesWith32768AsFullIntensity)
{
    auto tile = coded::MakeTile(16, 16, 4, 2);
    ASSERT_TRUE(tile);
    auto* row = reinterpret_cast<uint16_t*>(tile->bits(0));
    row[0] = row[1] = row[2] = row[3] = 32768;
    row[4] = 1; // one step of the host range survives
    ASSERT_EQ(layer.AttachImage(tile.get(), tile->m_rScene), 0);
    ASSERT_EQ(layer.MakeSceneResident(tile->m_rScene), 0);
    const GLuint name = layer.FindImageTile(0, 0, 0)->texName;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint bits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &bits);
    EXPECT_EQ(bits, 16);
    // glGetTexImage writes the whole level, so the buffer must hold the full 256 x 256 texture
    // even though the image is 16 x 16.
    std::vector<uint16_t> texels(256 * 256 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, texels.data());
    // By the 2v - 1 rule, 32768 becomes 65535, the top of the unsigned 16-bit range.
    EXPECT_EQ(texels[0], 65535);
    EXPECT_EQ(texels[3], 65535);
    EXPECT_EQ(texels[4], 1); // 2v - 1, the project's full range
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(GLTexLayer, FourBytePlanesAndTwoPlanesAreRefused)
{
    for (const auto& [planes, planeBytes] : {std::pair{3, 4}, std::pair{2, 1}}) {
        ZarvelImageTile tile;
        tile.m_rScene = ZarvelScene(1, 1, 0, 0, 8, 8);
        // alloc takes the bytes per plane first and then the plane count, the reverse of
        // coded::MakeTile.
        ASSERT_EQ(tile.alloc(planeBytes, planes), 0);
        tile.zero();
        EXPECT_EQ(layer.AttachImage(&tile, tile.m_rScene), kZarvelBadArgument);
        EXPECT_FALSE(layer.HasImage());
        GLuint name = 0;
        // A generated name is used so that the refusals below cannot be put down to a zero texture
        // name.
        glGenTextures(1, &name);
        EXPECT_EQ(layer.WriteToVRAM(&tile, 0, 0, name), kZarvelBadArgument);
        EXPECT_EQ(layer.ReadFromVRAM(&tile, 0, 0, name), kZarvelBadArgument);
        glDeleteTextures(1, &name);
    }
}

TEST_F(GLTexLayer, ShortTilesRepeatTheirLastPixelOnceAndZeroTheRest)
{
    auto tile = AttachCoded(257, 1, 3, 1);
    ASSERT_TRUE(tile);
    ASSERT_EQ(layer.MakeSceneResident(tile->m_rScene), 0);
    glBindTexture(GL_TEXTURE_2D, layer.FindImageTile(0, 1, 0)->texName);
    std::vector<uint8_t> texels(256 * 256 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const Rgba8 pixel{0, 0, 1, 255}; // x = 256, tile 1
    // The tile holds a single image pixel. Its copies are the next texel to the right (bytes 4..7)
    // and the one below (byte 1024 onwards).
    EXPECT_EQ((Rgba8{texels[0], texels[1], texels[2], texels[3]}), pixel);
    EXPECT_EQ((Rgba8{texels[4], texels[5], texels[6], texels[7]}), pixel);
    const size_t secondRow = 256 * 4;
    EXPECT_EQ((Rgba8{texels[secondRow], texels[secondRow + 1], texels[secondRow + 2], texels[secondRow + 3]}), pixel);
    EXPECT_EQ(texels[8], 0);
    EXPECT_EQ(texels[2 * secondRow], 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(GLTexLayer, ReplaceImageKeepsTheMipMapAndRemakesReducedLevels)
{
    auto first = AttachCoded(600, 300, 3, 1);
    ASSERT_TRUE(first);
    ASSERT_EQ(layer.MakeSceneResident(ZarvelScene(0.5f, 0.5f, 0, 0, 600, 300)), 0);
    const ZarvelImageMipMap* mipMap = layer.ImageMipMap();
    auto second = coded::MakeTile(600, 300, 3, 1);
    // In a uniform image, averaging neighbours gives 200 again, so the reduced level can be
    // checked without knowing the filter.
    second->fill(static_cast<char>(200));
    ASSERT_EQ(layer.ReplaceImage(second.get(), second->m_rScene), 0);
    EXPECT_EQ(layer.ImageMipMap(), mipMap);
    EXPECT_TRUE(layer.ResidentImageTiles().empty());
    const ZarvelImageTile* level = layer.ImageMipMap()->GetImageAtLevel(1);
    ASSERT_NE(level, nullptr);
    // With 3 bytes per pixel, byte 30 is the first plane of pixel 10.
    EXPECT_EQ(level->bits(10)[30], 200);
    EXPECT_EQ(layer.ReplaceImage(nullptr, ZarvelScene()), kZarvelBadArgument);
}

// Upload then read back gives the image back, for every size, plane count
// and depth; 16-bit 32768 comes back as 32768.
struct RoundTripCase {
    int columns, rows, planes, planeBytes;
    // Expected number of level 0 tiles, each dimension divided by 256 and rounded up: 1000 x 600
    // gives 4 x 3 = 12.
    size_t tiles;
};

class GLTexLayerRoundTrip : public GLTexLayer, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(GLTexLayerRoundTrip, UploadThenReadBackIsEqual)
{
    const RoundTripCase c = GetParam();
    auto tile = coded::MakeTile(c.columns, c.rows, c.planes, c.planeBytes);
    ASSERT_TRUE(tile);
    if (c.planeBytes == 2) {
        // Puts full intensity in the first and last plane of the first pixel; with one plane both
        // writes hit the same sample.
        auto* first = reinterpret_cast<uint16_t*>(tile->bits(0));
        first[0] = 32768;
        first[c.planes - 1] = 32768;
    }
    ASSERT_EQ(layer.AttachImage(tile.get(), tile->m_rScene), 0);
    ASSERT_EQ(layer.MakeSceneResident(tile->m_rScene), 0);
    ASSERT_EQ(layer.ResidentImageTiles().size(), c.tiles);

    ZarvelImageTile back;
    back.m_rScene = tile->m_rScene;
    back.m_bHasTransparency = tile->m_bHasTransparency;
    ASSERT_EQ(back.alloc(c.planeBytes, c.planes), 0);
    // Starting from zero means that a tile which is not read back shows up as differing rows
    // instead of leftover memory.
    back.zero();
    for (const ZarvelTexTile& t : layer.ResidentImageTiles())
        ASSERT_EQ(layer.ReadFromVRAM(&back, t.tileRow, t.tileCol, t.texName), 0);
    const size_t rowBytes = static_cast<size_t>(c.columns) * static_cast<size_t>(c.planes * c.planeBytes);
    int differentRows = 0;
    for (int y = 0; y < c.rows; ++y) {
        const bool differs = std::memcmp(back.bits(y), tile->bits(y), rowBytes) != 0;
        // Only the first differing row is reported in detail, so differentRows must be raised
        // after this test.
        if (differs && differentRows == 0 && c.planeBytes == 2) {
            const auto* a = reinterpret_cast<const uint16_t*>(back.bits(y));
            const auto* b = reinterpret_cast<const uint16_t*>(tile->bits(y));
            for (size_t i = 0; i < rowBytes / 2; ++i)
                if (a[i] != b[i]) {
                    ADD_FAILURE() << "row " << y << " sample " << i << ": " << a[i] << " for " << b[i];
                    break;
                }
        }
        differentRows += differs;
    }
    EXPECT_EQ(differentRows, 0);
}

std::vector<RoundTripCase> RoundTripCases()
{
    struct Size {
        int columns, rows;
        size_t tiles;
    };
    std::vector<RoundTripCase> cases;
    // The sizes cover partly filled edge tiles, one column past a tile edge, an exact fit and a
    // single pixel. With 3 plane counts and 2 depths that makes 24 cases.
    for (const Size s : {Size{1000, 600, 12}, Size{257, 1, 2}, Size{256, 256, 1}, Size{1, 1, 1}})
        for (int planes : {1, 3, 4})
            for (int planeBytes : {1, 2})
                cases.push_back({s.columns, s.rows, planes, planeBytes, s.tiles});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, GLTexLayerRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, so all four values go in, as in 257x1x3planes16bit.
                             const RoundTripCase& c = info.param;
                             return std::to_string(c.columns) + "x" + std::to_string(c.rows) + "x" +
                                    std::to_string(c.planes) + "planes" + std::to_string(c.planeBytes * 8) + "bit";
                         });

} // namespace
