/*
 * Builds an offscreen preview whose one added layer is a coded image, and reads its pixels back
 * for tests to check. MakePreview must succeed first, because ReadView dereferences the view it
 * creates. ReadView requests no drawing itself and returns what the framebuffer holds.
 */
#include "PreviewFixture.h"

#include "CodedImage.h"
#include "ZarvelErrors.h"

void PreviewFixture::MakePreview(int imageWidth, int imageHeight, int paneWidth, int paneHeight, int viewMode)
{
    ZarvelErrors::ClearErrorLog();
    view = ZarvelOffscreenGLView::Create(paneWidth, paneHeight);
    // A failed ASSERT returns from MakePreview only; the calling test runs on unless it checks for
    // the failure.
    ASSERT_NE(view, nullptr) << "no window-less GL context; event log:\n" << EventLog();
    model.Init(imageWidth, imageHeight, 0);
    model.m_viewMode = viewMode;
    preview = std::make_unique<LayerPreviewView>();
    preview->SetModel(&model);
    std::unique_ptr<ZarvelImageTile> tile = coded::MakeTile(imageWidth, imageHeight, 3, 1);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(preview->renderer.AddLayer(layerviews::kLayerID, *tile, ZarvelRenderer::kInsertLayerAtEnd), 0);
}

ViewPixels PreviewFixture::ReadView() const
{
    ViewPixels pixels;
    pixels.width = view->PaneWidth();
    pixels.height = view->PaneHeight();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4);
    // On failure the size is set but bytes stays empty, so rgb must not be called.
    if (!view->GLHost().MakeCurrent())
        return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view->GLHost().DefaultFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 4;
    pixels.bytes.resize(bottomUp.size());
    // GL returns the bottom row first: with height 3, y = 0 copies row 2.
    for (int y = 0; y < pixels.height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(pixels.height - 1 - y) * rowBytes),
                    rowBytes, pixels.bytes.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
    return pixels;
}

std::string PreviewFixture::EventLog() const { return ReadFileText(ZarvelErrors::LogPath()); }
