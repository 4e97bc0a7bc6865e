/*
 * Checks that the navigator draws the whole image fitted to its pane and outlines the visible
 * region in red. ShowNavigator sets up the model, a layer of coded pixels and the view, and the
 * tests then draw and read the pane back. The outline is found by counting pure red pixels.
 */
#include "ZarvelNavView.h"

#include <gtest/gtest.h>

#include "ZarvelEventCodes.h"
#include "support/CodedImage.h"
#include "support/PreviewFixture.h"

namespace {

class NavView : public PreviewFixture {
protected:
    void ShowNavigator(int imageWidth, int imageHeight, int paneWidth, int paneHeight)
    {
        MakePreview(imageWidth, imageHeight, paneWidth, paneHeight);
        nav = std::make_unique<LayerNavView>();
        nav->SetModel(&model);
        std::unique_ptr<ZarvelImageTile> tile = coded::MakeTile(imageWidth, imageHeight, 3, 1);
        // The layer is added before Init and the refresh, so the first OnDraw has an image to
        // show.
        ASSERT_EQ(nav->renderer.AddLayer(layerviews::kLayerID, *tile, ZarvelRenderer::kInsertLayerAtEnd), 0);
        ZarvelScene scene = model.m_imageScene;
        ASSERT_EQ(nav->Init(view.get(), scene), 0);
        ASSERT_EQ(nav->RefreshFromModel(), 0);
    }
    static int RedPixels(const ViewPixels& pixels)
    {
        int red = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                red += pixels.rgb(x, y) == std::array<uint8_t, 3>{255, 0, 0};
        return red;
    }
    // Declared in the derived fixture, so it is destroyed before the base fixture's model and
    // view.
    std::unique_ptr<LayerNavView> nav;
};

TEST_F(NavView, ShowsTheWholeImageFittedWithNoOutlineBeforeARegion)
{
    ShowNavigator(200, 100, 100, 100); // magnification 0.5, 100 x 50, origin v 25
    EXPECT_FLOAT_EQ(nav->Magnification(), 0.5f);
    nav->OnDraw();
    const ViewPixels pixels = ReadView();
    EXPECT_EQ(RedPixels(pixels), 0);
    // Row 10 lies above the image, which starts at row 25.
    EXPECT_EQ(pixels.rgb(50, 10), (std::array<uint8_t, 3>{0, 0, 0}));
    // Nearest sampling of a half-size level: each view pixel shows an image
    // pixel of its 2 x 2 block.
    const auto shown = pixels.rgb(30, 25 + 20);
    // Column 30 / 0.5 = 60 shows in red and row 20 / 0.5 = 40 in green.
    EXPECT_NEAR(shown[0], 60, 1);
    EXPECT_NEAR(shown[1], 40, 1);
}

TEST_F(NavView, ARegionIsOutlinedInRedAlongItsEdges)
{
    ShowNavigator(200, 100, 100, 100);
    ZarvelScene region(2.0f, 2.0f, 0, 0, 200, 100); // magnifications are the navigator's
    nav->SetROI(region);
    EXPECT_EQ(nav->ROI(), ZarvelScene(1, 1, 0, 0, 200, 100));
    nav->OnDraw();
    const ViewPixels pixels = ReadView();
    // The outline runs round 100 x 50 pixels, about 2 x 100 + 2 x 48 = 296; the limit leaves room
    // for missing corners.
    EXPECT_GT(RedPixels(pixels), 250);
    // Along the image's top and bottom edges, nothing in the middle.
    EXPECT_EQ(pixels.rgb(50, 25), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(pixels.rgb(50, 74), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_NE(pixels.rgb(50, 50), (std::array<uint8_t, 3>{255, 0, 0}));
    // Reset drops the region, so the next draw has no outline.
    nav->Reset();
    nav->OnDraw();
    EXPECT_EQ(RedPixels(ReadView()), 0);
}

TEST_F(NavView, AFailedInitIsReported)
{
    MakePreview(10, 10, 64, 64);
    // No model is set, which is what makes Init fail.
    ZarvelNavView empty;
    ZarvelScene scene = model.m_imageScene;
    EXPECT_EQ(empty.Init(view.get(), scene), kZarvelBadArgument);
}

} // namespace
