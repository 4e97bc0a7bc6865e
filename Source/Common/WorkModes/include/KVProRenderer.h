#pragma once

#include <cstdint>
#include <string>

#include "KVHistogramGen.h"
#include "KVProEffects.h"
#include "ZarvelCacheRef.h"
#include "ZarvelGLContext.h"
#include "ZarvelImageTile.h"
#include "ZarvelRenderer.h"

class KVProDialogModel;
class ZarvelPSImageCache;

// The layer stack of one full-control preview and the effects behind it:
// the composite of the host layers below the target (layer 1), the image as
// the before side (3), as the after side (4) and the composite of the layers
// above (0), bottom to top. Two effects engines turn the unedited image into
// the processed sides: the after engine follows the model's current
// settings, the before engine its before settings (a navigator's renderer:
// its hover settings, and no after side at all).
//
// The layers and engines are plain memory and need no GL context, so the
// full-resolution render (RenderFullResolution) runs on the CPU in silent
// replays and batch work; the program, the colour lookup and the textures
// need the owning view's context current. At layer scale 1 the engines read
// the model's image cache directly and write their output into layer
// images of their own.
//
// Statuses: 0; 1002 no program or memory, 1005 an image the effects do not
// take (not three colour channels of 8 or 16 bits with at most one extra
// channel) or a render target of another layout, 1006 no lookup tables;
// the codes of the model, the layers, the engines and the shader manager
// pass through. Failures are logged where found. Main thread only.
class KVProRenderer : public ZarvelRenderer {
public:
    enum LayerID : int { kLayerAbove = 0, kLayerBelow = 1, kLayerBefore = 3, kLayerAfter = 4 };

    // Compression through the filter bundle's library, or one at a path.
    KVProRenderer();
    explicit KVProRenderer(const std::string& dravikLibraryPath);
    ~KVProRenderer();

    // Keeps the model (not owned). 0.
    int Init(KVProDialogModel* model);
    // Builds the layers and the program on first use (a failed build is
    // tried again by the next call), then regenerates the map tables.
    [[nodiscard]] int Refresh(bool withSurroundings);
    // The layers, engines and tables without anything of GL: what a
    // render of the pixels needs. Built once.
    [[nodiscard]] int PrepareLayers(bool withSurroundings);
    // Brings the processed tiles of the scene up to date: both sides, or
    // the after side only for a full-resolution render.
    [[nodiscard]] int ApplyEffects(const ZarvelScene& scene, bool fullResolution);
    // Draws the layers back to front through the program; filter is
    // GL_LINEAR or GL_NEAREST.
    [[nodiscard]] int Draw(const ZarvelScene& scene, int filter);
    // The processed colour at a one-pixel scene, after or before side; the
    // shown side waits for a compressed copy made in the background.
    bool GetColorAt(const ZarvelScene& scene, uint8_t rgb[3], bool after);
    // On a timer tick: true when a compressed copy made in the background
    // was taken in since the last tick (the shown side is then stale).
    bool UpdateSelf();
    [[nodiscard]] int UVarEnableGraySacle(bool enable);
    // The engines' tables from the model's settings: the current and before
    // settings, or a navigator's hover settings.
    void GenerateMapTables();
    // Releases the layers and the program; the next Refresh builds again.
    int Dispose() override;

    // The after side of the current settings at full resolution into out,
    // which must have the unedited image's layout (out may be the unedited
    // image itself) or be empty: an empty out is made once the engine's
    // work images are gone. Every sample is the one the preview's tiles hold at
    // magnification 1; extra channels come through unchanged. With
    // kLastUse the render is the last use of the model's unedited image
    // (which nothing else may hold): the compression works in its pixels,
    // and the renderer and the model let it go as the unedited image
    // before the effects' full-size images come (a later use reads it
    // again from the host).
    enum class UneditedUse { kKeep, kLastUse };
    [[nodiscard]] int RenderFullResolution(ZarvelPSImageCache& out, UneditedUse unedited = UneditedUse::kKeep);

    void SetNavRenderer(bool navigator) { mNavRenderer = navigator; }
    bool IsNavRenderer() const { return mNavRenderer; }
    void EnableCheckerboard(bool enable) { m_bEnableCheckerboard = enable; }
    bool CheckerboardEnabled() const { return m_bEnableCheckerboard; }
    bool GrayScalePreview() const { return mGrayScalePreview; }
    bool NeedsInit() const { return m_bNeedsInit; }
    GLuint ShaderProgram() const { return m_shaderProg; }
    const ZarvelImageTile& OriginalImageTile() const { return mOriginalImageTile; }
    KVProEffects& AfterEffect() { return mAfterPreviewEffect; }
    KVProEffects& BeforeEffect() { return mBeforePreviewEffect; }

    // Whether the effects take an image of this layout.
    static bool IsSupportedLayout(int channels, int extraChannels, int bytesPerChannel);

private:
    [[nodiscard]] int InitLayers(bool withSurroundings);
    [[nodiscard]] int InitShaders();
    // mOriginalImageTile on the model's image: its pixels at scale 1.
    [[nodiscard]] int BindOriginalTile(ZarvelPSImageCache* original);
    [[nodiscard]] int BindEngine(KVProEffects& engine, int layerID);
    // Binds the before engine once (its layer gets its copy of the image).
    [[nodiscard]] int BindBeforeSide();
    [[nodiscard]] int InitHistogram();
    // The engine of the side a window shows first, whose compression is
    // made in the background: a preview's after side, a navigator's only
    // side.
    KVProEffects& ShownEngine() { return mNavRenderer ? mBeforePreviewEffect : mAfterPreviewEffect; }
    // The settings each engine shows.
    const ProStateData& AfterState() const;
    const ProStateData& BeforeState() const;
    void DeleteProgram();

    bool m_bNeedsInit = true;
    bool m_bLayersBuilt = false;
    bool m_layersWithSurroundings = true;  // as the layers were last built
    bool m_bBeforeSideBound = false;
    bool m_bEnableCheckerboard = false;
    tagHistogramData m_Histograms{};
    ZarvelImageTile mOriginalImageTile;
    ZarvelCacheRef m_layersAbove;  // one reference each, or none
    ZarvelCacheRef m_layersBelow;
    GLuint m_shaderProg = 0;
    ZarvelGLContext m_programContext;
    KVProDialogModel* m_pModel = nullptr;
    KVProEffects mAfterPreviewEffect;
    KVProEffects mBeforePreviewEffect;
    bool mGrayScalePreview = false;
    bool mNavRenderer = false;
    bool m_bCompressionTakenIn = false; // by a readout, for the next tick
};
