/*
 * Checks how KVProEffects does its tile arithmetic: which tiles count as having the effect, which
 * tiles a scene touches and which mip level suits its magnification. Applied tiles and the current
 * level are state of one object, and one clear resets both. The tile rectangle is static and needs
 * no object, while choosing a level needs a layer with an attached image.
 */
#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <memory>

#include "ZarvelImageTile.h"
#include "ZarvelTexLayer.h"

namespace {

TEST(ProEffectsTiles, AppliedTilesAreKeyedByRowColumnAndLevel)
{
    KVProEffects effects;
    EXPECT_FALSE(effects.IsEffectAppliedToTile(0, 0, 0));
    effects.SetEffectAppliedToTile(2, 3, 1);
    effects.SetCurrentEffectMipLevel(1);
    EXPECT_TRUE(effects.IsEffectAppliedToTile(2, 3, 1));
    EXPECT_FALSE(effects.IsEffectAppliedToTile(3, 2, 1));
    EXPECT_FALSE(effects.IsEffectAppliedToTile(2, 3, 0));
    effects.ClearEffectAppliedToTiles();
    EXPECT_FALSE(effects.IsEffectAppliedToTile(2, 3, 1));
    EXPECT_EQ(effects.CurrentEffectMipLevel(), -1);
}

TEST(ProEffectsTiles, SceneToTileIndexes)
{
    struct Case {
        ZarvelScene scene;
        VRect tiles;
    };
    // Tile bounds are inclusive and ordered top, left, bottom, right. In the third case 600 to
    // 1199 halves to 300 to 599, so with 256-pixel tiles it touches columns 1 and 2.
    const Case cases[] = {
        {ZarvelScene(1, 1, 0, 0, 512, 300), {0, 0, 1, 1}},
        {ZarvelScene(1, 1, 256, 255, 256, 2), {0, 1, 1, 1}},
        {ZarvelScene(0.5f, 0.5f, 600, 0, 600, 100), {0, 1, 0, 2}},
        {ZarvelScene(2, 1, 100, 0, 28, 256), {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KVProEffects::SceneToTexTileRect(c.scene), c.tiles) << c.scene.m_left << " " << c.scene.m_hMag;
}

TEST(ProEffectsTiles, MipLevelFollowsTheLargerMagnification)
{
    KVProEffects effects;
    int level = -5;
    EXPECT_EQ(effects.MipLevelForScene(ZarvelScene(0.25f, 0.25f, 0, 0, 10, 10), level), 1002);

    ZarvelTexLayer layer(nullptr);
    effects.SetEffectLayer(&layer);
    // A layer without an image fails just as no layer does, and the output keeps its -5.
    EXPECT_EQ(effects.MipLevelForScene(ZarvelScene(0.25f, 0.25f, 0, 0, 10, 10), level), 1002);
    EXPECT_EQ(level, -5);

    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, 64, 64);
    ASSERT_EQ(tile->alloc(1, 4), 0);
    ASSERT_EQ(layer.AttachImage(tile.get(), tile->m_rScene), 0);
    struct Case {
        float h, v;
        int level;
    };
    // Each halving adds a level: 0.25 gives 2, but 0.5 on the other axis wins and gives 1.
    // Enlargement stays at 0 and tiny scales stop at 19.
    const Case cases[] = {{0.25f, 0.25f, 2}, {0.25f, 0.5f, 1}, {1, 1, 0}, {4, 0.1f, 0}, {1e-9f, 1e-9f, 19}};
    for (const Case& c : cases) {
        ASSERT_EQ(effects.MipLevelForScene(ZarvelScene(c.h, c.v, 0, 0, 10, 10), level), 0);
        EXPECT_EQ(level, c.level) << c.h << " " << c.v;
    }
}

}  // namespace
