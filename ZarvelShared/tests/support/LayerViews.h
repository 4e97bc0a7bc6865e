#pragma once

#include <memory>
#include <vector>

#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelImageTile.h"
#include "ZarvelNavView.h"
#include "ZarvelPreviewView.h"
#include "ZarvelRenderer.h"
#include "ZarvelTexLayer.h"

// A preview and a navigator that draw one layer of a renderer, as the work
// modes' views do: the preview gets each viewport's visible scene at the
// view magnification, the navigator its whole image scene on a projection
// scaled to image coordinates. Fixed-function texturing (no program), so
// the read-back shows the image bytes as they are. The renderer must be
// made while the view's context is current.
namespace layerviews {

constexpr int kLayerID = 1;

inline int DrawLayerAsIs(ZarvelRenderer& renderer, const ZarvelScene& scene)
{
    return renderer.DrawLayer(scene, kLayerID, GL_NEAREST);
}

} // namespace layerviews

class LayerPreviewView : public ZarvelPreviewView {
public:
    void DrawScene(ZarvelScene& scene) override
    {
        ZarvelPreviewView::DrawScene(scene);
        drawnScenes.push_back(scene);
        lastStatus = layerviews::DrawLayerAsIs(renderer, scene);
    }

    ZarvelRenderer renderer;
    std::vector<ZarvelScene> drawnScenes;
    int lastStatus = 0;
};

class LayerNavView : public ZarvelNavView {
public:
    void DrawScene(ZarvelScene& scene) override
    {
        ZarvelNavView::DrawScene(scene);
        // Back from image coordinates to view pixels at the magnification.
        ZarvelGLMatrixScope projection(GL_PROJECTION);
        glScalef(1.0f / Magnification(), 1.0f / Magnification(), 1.0f);
        ZarvelScene atView = scene;
        atView.m_hMag = atView.m_vMag = Magnification();
        lastStatus = layerviews::DrawLayerAsIs(renderer, atView);
    }

    ZarvelRenderer renderer;
    int lastStatus = 0;
};
