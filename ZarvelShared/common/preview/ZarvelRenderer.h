#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "ZarvelExport.h"
#include "ZarvelGLLookupTexture.h"
#include "ZarvelGLShaderManager.h"

class ZarvelImageTile;
class ZarvelPSImageCache;
class ZarvelScene;
class ZarvelTexLayer;

// The layers a preview view draws and the colour management of the
// display. Layers (ZarvelTexLayer) are kept in drawing order and found by
// the caller's id; each is drawn with its opacity as the vertex alpha
// through the program the caller made current. The display's colour
// lookup is a 3D texture on unit 1 that maps image RGB to display RGB,
// from the host's display table (64 points, RGB) or from the image's ICC
// profile converted for the display profile (32 points, RGBA).
//
// Statuses: 0; 1002 no memory, 1005 a null or unsupported cache, 1016 no
// layer with the id, 'PARM' drawing a missing layer; GL errors and the
// colour engine's codes as they come. Failures are logged where found,
// except 1016 of visibility and opacity. A failed colour set-up leaves the
// lookup off, and the image is shown without colour management. Main
// thread only, in the GL context of the owning view (the caller makes it
// current).
class ZARVEL_EXPORT ZarvelRenderer {
public:
    static constexpr int kInsertLayerAtEnd = 0x7FFFFFFD;
    static constexpr int kInsertLayerAtFront = 0x7FFFFFFE;
    static constexpr int kICCGridSize = 32;

    struct Statistics {
        uint64_t tileCount = 0;
        uint64_t byteCount = 0;
    };

    ZarvelRenderer() = default;
    ZarvelRenderer(const ZarvelRenderer&) = delete;
    ZarvelRenderer& operator=(const ZarvelRenderer&) = delete;
    // Dispose, then the lookup texture goes.
    ~ZarvelRenderer();

    // Releases and deletes every layer (a failed release is logged and the
    // loop goes on); the release status of the last layer.
    virtual int Dispose();

    // position: kInsertLayerAtEnd, kInsertLayerAtFront, or the id of a
    // layer to insert before (first match); any other value appends.
    void InsertLayer(std::unique_ptr<ZarvelTexLayer> layer, int position);
    // A visible layer with the id showing the tile over the tile's scene.
    [[nodiscard]] int AddLayer(int id, ZarvelImageTile& tile, int position);
    [[nodiscard]] int AddLayerFromImageCache(int id, ZarvelPSImageCache* cache, int position);
    // A layer with the scene and no image.
    [[nodiscard]] int AddBlankLayer(int id, const ZarvelScene& scene, int position);

    ZarvelTexLayer* FindLayer(int id) const;
    bool LayerExists(int id) const { return FindLayer(id) != nullptr; }
    [[nodiscard]] int SetLayerVisible(int id, bool visible);
    [[nodiscard]] int SetLayerOpacity(int id, float opacity);
    // Layer ids in drawing order.
    std::vector<int> LayerIDs() const;

    // The cache as a tile at m_renderMag: at 1.0 the tile reads the cache's
    // rows (one reference); otherwise a bilinear reduction of its own at
    // magnification 1.0. 1-, 3- and 4-plane caches of 8 or 16 bits with at
    // most one extra channel; others 1005.
    [[nodiscard]] int ImageCacheToImageTile(ZarvelPSImageCache* cache, ZarvelImageTile& tile) const;

    // The cache's display table when it has one, else its ICC profile;
    // neither leaves the colour state as it is.
    [[nodiscard]] int SetColorProfile(const ZarvelPSImageCache* cache);
    // Without a profile or fragment programs the lookup is turned off.
    [[nodiscard]] int SetICCProfile(const char* profile, size_t length);
    // gridSize^3 points of unsigned bytes in format (GL_RGB or GL_RGBA).
    // Reuses the lookup texture of an earlier call.
    [[nodiscard]] int SetICCLookUpTable(const void* data, unsigned int format, int gridSize);
    // 32^3 RGBA bytes for the profile and the display profile.
    [[nodiscard]] static int GenerateICCLookupTable(const char* profile, size_t length, std::vector<uint8_t>& table);

    // Bind the lookup on unit 1 around a draw (nothing when not valid).
    [[nodiscard]] int LoadICCProfile() const;
    [[nodiscard]] int UnloadICCProfile() const;

    [[nodiscard]] int UVarEnableCheckerboard(bool enable);
    [[nodiscard]] int UVarEnableICCSupport(bool enable);
    [[nodiscard]] int UVarSetICCLUTSampler(int unit);
    [[nodiscard]] int UVarSetInputSampler(int unit);

    // Makes the layer's tiles for the scene resident and draws them with
    // the layer's opacity, the lookup bound; an invisible layer draws
    // nothing and succeeds. filter: GL_NEAREST or GL_LINEAR.
    [[nodiscard]] int DrawLayer(const ZarvelScene& scene, int id, int filter);

    Statistics GetStatistics() const;
    void DebugDumpLayers() const;

    ZarvelGLShaderManager& ShaderManager() { return m_shaderManager; }
    bool ICCProfileValid() const { return m_bICCProfileValid; }
    bool ICCSupportEnabled() const { return m_bEnableICCSupport; }
    void EnableICCSupport(bool enable) { m_bEnableICCSupport = enable; }
    GLuint ICCLutTextureName() const { return m_iccLut.Name(); }
    int ICCLutGridSize() const { return m_iccLut.GridSize(); }
    float RenderMag() const { return m_renderMag; }
    void SetRenderMag(float mag) { m_renderMag = mag; }

protected:
    bool m_bEnableICCSupport = true;
    bool m_bICCProfileValid = false;
    ZarvelGLShaderManager m_shaderManager;
    ZarvelGLLookupTexture m_iccLut;
    float m_renderMag = 1.0f;
    std::list<std::unique_ptr<ZarvelTexLayer>> m_layerList;

private:
    [[nodiscard]] int AddMadeLayer(int id, ZarvelImageTile* tile, const ZarvelScene& scene, int position);
    [[nodiscard]] int SetUniform(const char* name, int value);
};
