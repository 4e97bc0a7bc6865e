#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KVProRenderer.h"
#include "ZarvelPreviewView.h"
#include "ZarvelTexLayer.h"

class KVProDialogModel;
class ZarvelPSImageCache;

// The colours of one image point on both sides: R, G, B in the first three
// bytes of each.
struct tagBeforeAfterColorInfo {
    uint8_t before[5] = {};
    uint8_t after[5] = {};
};

// The large preview of the full-control mode: the image through its
// renderer in one of five view modes (0 after side alone; 1 before left,
// after right; 2 one view split left before, right after; 3 before above,
// after below; 4 one view split top before, bottom after), with the
// 4-pixel strip between halves left in the clear colour, the sides'
// clickable title boxes, colour queries for the droppers and the readout,
// and the full-resolution render of the accepted settings (ReadImage), which
// needs no GL context: it runs on the CPU through the same effects engine
// as the preview's tiles, so both give the same pixels.
//
// Model: a KVProDialogModel (SetModel). Statuses as the renderer's; colour
// queries answer false instead of failing. Main thread only.
class KVProPreviewView : public ZarvelPreviewView {
public:
    KVProPreviewView();
    // Compression through a library at a path (tools and tests).
    explicit KVProPreviewView(const std::string& dravikLibraryPath);
    ~KVProPreviewView() override;

    [[nodiscard]] int Init(ZarvelGLViewPlatform* view, ZarvelScene& image) override;
    [[nodiscard]] int RefreshFromModel() override;
    void Dispose() override;
    void DrawScene(ZarvelScene& scene) override;
    void DrawBeforeAfterDecals() override;

    // Whether a point of the current viewport (viewport-local, y down) lies
    // in a decal; isBefore tells which side's.
    bool IsPointInBeforeAfterDecals(VPoint p, bool& isBefore);
    // The viewport under a local point (-1 for none), p made local to it.
    int LocalToViewport(VPoint& p);
    bool IsPointInImage(VPoint local);
    bool ColorAt(VPoint local, uint8_t rgb[3]);
    bool GetColorAt(VPoint local, uint8_t rgb[3]) { return ColorAt(local, rgb); }
    // The mean of the good samples of a 5 x 5 block.
    bool GetAvgColorAt(VPoint local, uint8_t rgb[3]);
    bool ColorInfoAt(VPoint local, tagBeforeAfterColorInfo& info);

    // The after side at full resolution. A null out becomes a new cache (the
    // caller's, also after a failure) holding a copy of the unedited image,
    // rendered; a given out must have the unedited image's layout. 1005 for
    // an image the effects do not take, before any memory is touched.
    // unedited: as for KVProRenderer::RenderFullResolution.
    [[nodiscard]] int ReadImage(ZarvelPSImageCache*& out,
                                KVProRenderer::UneditedUse unedited = KVProRenderer::UneditedUse::kKeep);
    // Lets go of the renderer's layers and the images its engines bound
    // (the next refresh builds them again): for a window that shows
    // nothing more once its image is read.
    void ReleaseRenderer();
    // Lets go of the layers' textures only (their pixels stay): before a
    // render on another thread, which could not reach their context.
    void ReleaseTextures();
    // On a timer tick: redraws once a compressed copy made in the
    // background is taken in.
    void UpdateSelf();

    KVProRenderer& Renderer() { return m_renderer; }
    KVProDialogModel* ProModel() const;

private:
    // The sample scene of a local point, or false when it is outside.
    bool SampleSceneAt(VPoint local, ZarvelScene& sample, VPoint& viewportLocal, int& viewport);
    // The after side shows at this local point of that viewport.
    bool ShowsAfterSide(int viewport, VPoint local) const;
    void DrawOneSide(const ZarvelScene& scene, int filter, bool after);
    [[nodiscard]] int MakeDisclosureImageResident();
    [[nodiscard]] int InitDisclosureImage();
    void DrawDisclosure(int top, int left, int bottom, int right);
    void DeleteDisclosureTexture();

    KVProRenderer m_renderer;
    ZarvelTexTile m_disclosureTexture;
    std::unique_ptr<ZarvelImageTile> m_disclosureImage;
    bool m_disclosureLookedFor = false;
    ZarvelGLContext m_disclosureContext;
};
