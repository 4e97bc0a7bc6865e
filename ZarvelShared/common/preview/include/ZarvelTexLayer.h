#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "ZarvelExport.h"
#include "ZarvelGL.h"
#include "ZarvelGLContext.h"
#include "ZarvelScene.h"
#include "ZarvelTexTileGrid.h"

class ZarvelGLShaderManager;
class ZarvelImageMipMap;
class ZarvelImageTile;

// One resident texture tile of a layer.
struct ZarvelTexTile {
    GLuint texName = 0;
    int tileRow = 0;  // in 256-pixel units at its mip level
    int tileCol = 0;
    int mipLevel = 0;
    int refCount = 1;
    bool invalid = false; // uploaded again by the next MakeSceneResident
};

// One image of the preview on the GPU. The image is kept as a mip map; the
// level that suits a scene's magnification is cut into 256 x 256 textures
// (ZarvelTexTileGrid), of which only those the visible scene touches are
// resident at that level. Tiles are uploaded on demand, kept while the
// view stays on them, and drawn as textured quads through whatever
// program is current.
//
// Textures hold 8-bit images as RGBA8 and 16-bit images as RGBA16, so a
// 16-bit preview keeps its precision; 16-bit samples (0..32768) are taken
// to the full range on upload and back on read-back by the project's
// conversions (ZarvelDepthKernels), so 32768 is full intensity and comes
// back as 32768. Images of 1 (alpha), 3 (RGB) or 4 (RGBA) planes of
// 1 or 2 bytes are accepted; others are refused with 1005.
//
// Texture names are made and deleted in the GL context that was current
// when the tiles were made resident; the layer deletes its textures when
// released or destroyed (while that context lives). Statuses: 0, the
// system's codes (1002, 1003, 1005) or GL errors, logged where found.
// Main thread only; a GL context must be current when a layer is made.
class ZARVEL_EXPORT ZarvelTexLayer {
public:
    static constexpr int kTileSize = ZarvelTexTileGrid::kTileSize;
    // A layer's write answers this when the tile could not be filled yet:
    // the tile stays resident, marked invalid, and is written again later.
    static constexpr int kTileNotReady = 1023;

    // The shader manager is the renderer's (not owned; may be null).
    explicit ZarvelTexLayer(ZarvelGLShaderManager* shaderManager);
    ZarvelTexLayer(const ZarvelTexLayer&) = delete;
    ZarvelTexLayer& operator=(const ZarvelTexLayer&) = delete;
    // Deletes what Release has not.
    virtual ~ZarvelTexLayer();

    // Deletes every resident texture and the mip map (level back to 0).
    virtual int Release();

    // The image at the current level, or at a given level, as a scene.
    virtual ZarvelScene GetFullScene() const;
    virtual ZarvelScene GetFullSceneAtLevel(int level) const;

    // Uploads the tiles of the scene's level that the scene touches and
    // evicts the tiles of that level that it no longer touches; other
    // levels stay resident.
    [[nodiscard]] virtual int MakeSceneResident(const ZarvelScene& scene);
    // A new texture name, recorded at the front of the resident list.
    virtual GLuint AddResidentImageTile(int row, int col, int level);
    virtual bool IsImageTileResident(int row, int col, int level) const;

    // The layer scene becomes scene; resident tiles and the old mip map go;
    // a tile (8 or 16 bits, 1, 3 or 4 planes) becomes the new mip map's
    // level 0, a null tile leaves a blank layer. 1002, 1005 or the mip
    // map's code.
    [[nodiscard]] virtual int AttachImage(ZarvelImageTile* tile, const ZarvelScene& scene);
    // New pixels for the same layer: the textures go, the mip map keeps
    // its object and remakes reduced levels on demand. 1005 for a null tile.
    [[nodiscard]] int ReplaceImage(ZarvelImageTile* tile, const ZarvelScene& scene);

    // Draws the resident tiles of the scene's level at the scene's
    // magnification, under the caller's projection (image pixels at that
    // magnification to the viewport). filter: GL_NEAREST or GL_LINEAR.
    // Missing tiles are logged (1003) and skipped.
    [[nodiscard]] virtual int Draw(const ZarvelScene& scene, int filter);
    virtual void Invalidate(int /*row*/, int /*col*/, int /*level*/) {}

    // Uploads tile (row, col) of a level image into the texture; short
    // tiles fill the top left, their last column and row repeated once
    // (so linear filtering does not bleed) and the rest zero.
    [[nodiscard]] virtual int WriteToVRAM(ZarvelImageTile* levelImage, int row, int col, GLuint texName);
    // The inverse: the texture's tile part into the level image.
    [[nodiscard]] virtual int ReadFromVRAM(ZarvelImageTile* levelImage, int row, int col, GLuint texName);

    // Deletes every resident texture (the mip map stays); the status of
    // the last deletion.
    virtual int RemoveAllResidentImageTile();
    // Deletes the resident tiles of a level; a level above 0 is also
    // dropped from the mip map.
    int ReleaseResidentTilesAtLevel(int level);

    // 256 x 256 x planes x plane bytes of the level image, per resident tile.
    uint64_t GetResidentTileByteCount() const;
    const std::list<ZarvelTexTile>& ResidentImageTiles() const { return m_imageTiles; }
    const ZarvelTexTile* FindImageTile(int row, int col, int level) const;
    // The tiles of scene at the scene's level.
    ZarvelTexTileRect SceneToTexTileRect(const ZarvelScene& scene) const;

    void DebugDumpLayer() const;

    int LayerID() const { return m_layerID; }
    void SetLayerID(int id) { m_layerID = id; }
    float Opacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int CurrentMipLevel() const { return m_currentMipLevel; }
    bool HasImage() const { return m_imageMipMap != nullptr; }
    ZarvelImageMipMap* ImageMipMap() const { return m_imageMipMap.get(); }
    const ZarvelScene& LayerScene() const { return m_layerScene; }

protected:
    // One quad of tile (row, col) of the current level with its texture
    // bound on unit 0.
    [[nodiscard]] int DrawOneTexTile(GLuint texName, int row, int col, int filter) const;
    // Deletes a texture in the layer's context; a name that is no longer a
    // texture is logged and skipped.
    int ReleaseResidentTile(GLuint texName) const;

    ZarvelGLShaderManager* m_shaderManager;

private:
    struct PixelLayout;

    int EvictOutside(const ZarvelTexTileRect& rect, int level);
    // Writes (row, col) of the image, making it resident first when needed.
    int UploadTile(ZarvelImageTile* image, int row, int col, int level);
    // Copies a short or scattered tile into the staging buffer.
    const unsigned char* StageTile(const ZarvelImageTile& image, int row, int col, const PixelLayout& layout);
    unsigned char* StagingBuffer();

    int m_layerID = -1;
    float m_opacity = 1.0f;
    bool m_visible = true;
    std::list<ZarvelTexTile> m_imageTiles; // newest first
    ZarvelScene m_layerScene;
    std::unique_ptr<ZarvelImageMipMap> m_imageMipMap;
    int m_currentMipLevel = 0;
    std::unique_ptr<unsigned char[]> m_staging; // 256 x 256 x 4 planes x 2 bytes
    ZarvelGLContext m_glContext;
};
