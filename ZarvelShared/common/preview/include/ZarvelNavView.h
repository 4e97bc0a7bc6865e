#pragma once

#include "ZarvelExport.h"
#include "ZarvelGLView.h"

// The navigator: the whole image fitted into a small pane (at most 100 %,
// centred), with the region the preview shows outlined in red. The image
// is drawn by the subclass's DrawScene with the navigator's image scene,
// on a projection with (0, 0) at the top left, scaled by the
// magnification and translated by the draw origin (image coordinates).
class ZARVEL_EXPORT ZarvelNavView : public ZarvelGLView {
public:
    ZarvelNavView() = default;
    ~ZarvelNavView() override;

    [[nodiscard]] int Init(ZarvelGLViewPlatform* view, ZarvelScene& scene) override;
    [[nodiscard]] int RefreshFromModel() override;
    void OnDraw() override;

    // The preview's visible region, kept at the navigator image scene's
    // magnifications.
    void SetROI(ZarvelScene& scene);
    const ZarvelScene& ROI() const { return m_roi; }
    // An empty region.
    void Reset();

private:
    ZarvelScene m_roi;
};
