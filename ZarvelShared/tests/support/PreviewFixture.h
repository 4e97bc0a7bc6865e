#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LayerViews.h"
#include "ScopedTestHome.h"
#include "ZarvelModel.h"
#include "ZarvelOffscreenGLView.h"

// Read-back of a platform view's framebuffer, top row first (the views'
// own y-down coordinates), RGBA bytes.
struct ViewPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 3> rgb(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {bytes[at], bytes[at + 1], bytes[at + 2]};
    }
};

// A window-less preview of a coded image (see CodedImage.h) in a pane of
// the given size: model, offscreen view, preview with one renderer layer.
class PreviewFixture : public ::testing::Test {
protected:
    void MakePreview(int imageWidth, int imageHeight, int paneWidth, int paneHeight, int viewMode = 0);
    ViewPixels ReadView() const;
    std::string EventLog() const;

    ScopedTestHome home;
    ZarvelModel model;
    std::unique_ptr<ZarvelOffscreenGLView> view;
    std::unique_ptr<LayerPreviewView> preview;
};
