#pragma once

#include <string>

#include "KVProRenderer.h"
#include "ZarvelNavView.h"

// The full-control navigator: the whole image reduced to fit its pane,
// processed with the model's hover settings (a preset or sample under the
// pointer), under the frame of the region the preview shows. Its renderer
// builds its layers from copies scaled to the pane, so its effects cost
// stays small whatever the image size; it never processes an after side.
class KVProNavView : public ZarvelNavView {
public:
    KVProNavView();
    explicit KVProNavView(const std::string& dravikLibraryPath);
    ~KVProNavView() override;

    // The navigator magnification n = 0.99 x the fit of the image in the
    // pane (at most 1) becomes the image scene's and the layers' scale.
    [[nodiscard]] int Init(ZarvelGLViewPlatform* view, ZarvelScene& image) override;
    // Builds or refreshes the renderer and centres the reduced image.
    [[nodiscard]] int RefreshFromModel() override;
    void Dispose() override;
    void DrawScene(ZarvelScene& scene) override;
    // On the window's timer tick: takes in a compressed copy made in the
    // background and draws again with it.
    void UpdateSelf();

    KVProRenderer& Renderer() { return m_renderer; }
    // False for a pane with no pixels, which shows nothing.
    bool HasPane() const { return m_imageScene.m_hMag > 0.0f; }

private:
    KVProRenderer m_renderer;
};
