/*
 * Keeps an ordered list of texture layers and draws one per call through the current GL program,
 * with an optional 3D colour lookup bound beside the image. A layer starts from a tile, an image
 * cache turned into a tile, or nothing, and each of these paths ends in AddMadeLayer, which
 * attaches before it inserts, so a failed attach leaves the list unchanged. Colour set-up runs
 * from SetColorProfile, through SetICCProfile if there is no usable table, to SetICCLookUpTable.
 * That last step turns on m_bICCProfileValid after a good upload, and DrawLayer binds the lookup
 * only while the flag is set.
 */
#include "ZarvelRenderer.h"

#include <algorithm>
#include <new>

#include "ZarvelBlitter.h"
#include "ZarvelErrors.h"
#include "ZarvelGLErrors.h"
#include "ZarvelGLScopes.h"
#include "ZarvelICCLookupTable.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelTexLayer.h"

// Inside a destructor the virtual call resolves to this class's own Dispose, even when a subclass
// overrides it.
ZarvelRenderer::~ZarvelRenderer()
{
    (void)Dispose();
    m_iccLut.Release();
    m_bICCProfileValid = false;
}

int ZarvelRenderer::Dispose()
{
    int status = 0;
    for (std::unique_ptr<ZarvelTexLayer>& layer : m_layerList) {
        status = layer->Release();
        if (status != 0)
            ZARVEL_LOG_EVENT(status);
    }
    // The layers are destroyed even when a release failed, so pointers obtained from FindLayer
    // dangle from here on.
    m_layerList.clear();
    return status;
}

void ZarvelRenderer::InsertLayer(std::unique_ptr<ZarvelTexLayer> layer, int position)
{
    // Starting from the end lets an id that find_if does not match fall back to appending. With
    // ids 5, 7, 9, position 7 gives 5, new, 7, 9 and position 8 gives 5, 7, 9, new.
    auto at = m_layerList.end();
    if (position == kInsertLayerAtFront)
        at = m_layerList.begin();
    else if (position != kInsertLayerAtEnd)
        at = std::find_if(m_layerList.begin(), m_layerList.end(),
                          [position](const std::unique_ptr<ZarvelTexLayer>& l) { return l->LayerID() == position; });
    m_layerList.insert(at, std::move(layer));
}

// A null tile makes a blank layer. The id is not checked against the list, so a duplicate is
// accepted and FindLayer then returns whichever comes first.
int ZarvelRenderer::AddMadeLayer(int id, ZarvelImageTile* tile, const ZarvelScene& scene, int position)
{
    // The layer is handed the address of m_shaderManager, which is declared before m_layerList and
    // so outlives the layers in it.
    std::unique_ptr<ZarvelTexLayer> layer(new (std::nothrow) ZarvelTexLayer(&m_shaderManager));
    if (!layer) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    layer->SetLayerID(id);
    layer->SetVisible(true);
    if (const int status = layer->AttachImage(tile, scene); status != 0)
        return status; // the layer goes with its textures
    InsertLayer(std::move(layer), position);
    return 0;
}

int ZarvelRenderer::AddLayer(int id, ZarvelImageTile& tile, int position)
{
    return AddMadeLayer(id, &tile, tile.m_rScene, position);
}

int ZarvelRenderer::AddBlankLayer(int id, const ZarvelScene& scene, int position)
{
    return AddMadeLayer(id, nullptr, scene, position);
}

int ZarvelRenderer::AddLayerFromImageCache(int id, ZarvelPSImageCache* cache, int position)
{
    // This tile is destroyed when the method returns, while the layer made from it lives on in the
    // list.
    ZarvelImageTile tile;
    if (const int status = ImageCacheToImageTile(cache, tile); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    const int status = AddLayer(id, tile, position);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

// The renderer keeps ownership of the returned layer; callers must not delete it.
ZarvelTexLayer* ZarvelRenderer::FindLayer(int id) const
{
    for (const std::unique_ptr<ZarvelTexLayer>& layer : m_layerList)
        if (layer->LayerID() == id)
            return layer.get();
    return nullptr;
}

std::vector<int> ZarvelRenderer::LayerIDs() const
{
    std::vector<int> ids;
    for (const std::unique_ptr<ZarvelTexLayer>& layer : m_layerList)
        ids.push_back(layer->LayerID());
    return ids;
}

int ZarvelRenderer::SetLayerVisible(int id, bool visible)
{
    ZarvelTexLayer* layer = FindLayer(id);
    if (layer == nullptr)
        return kZarvelMissingFile;
    layer->SetVisible(visible);
    return 0;
}

int ZarvelRenderer::SetLayerOpacity(int id, float opacity)
{
    ZarvelTexLayer* layer = FindLayer(id);
    if (layer == nullptr)
        return kZarvelMissingFile;
    // Values outside the range are pulled in rather than refused: 1.5 is stored as 1.0 and still
    // returns 0.
    layer->SetOpacity(std::clamp(opacity, 0.0f, 1.0f));
    return 0;
}

int ZarvelRenderer::ImageCacheToImageTile(ZarvelPSImageCache* cache, ZarvelImageTile& tile) const
{
    if (cache == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Extra channels count as one more plane: three colours and one extra give 4, while grey with
    // one extra gives 2, which the check below refuses.
    const int planes = cache->m_channels + (cache->m_extraChannels > 0 ? 1 : 0);
    const int planeBytes = cache->m_bytesPerChannel;
    // Wider samples do not upload, and a second extra channel would leave
    // the cache's pixels longer than the tile's.
    if (!cache->IsComplete() || (planeBytes != 1 && planeBytes != 2) || cache->m_extraChannels > 1 ||
        (planes != 1 && planes != 3 && planes != 4) || !(m_renderMag > 0.0f)) {
        // A NaN magnification also ends here, because the negated comparison is true for it.
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    tile.m_rScene = ZarvelScene(m_renderMag, m_renderMag, 0, 0, static_cast<float>(cache->m_width),
                                static_cast<float>(cache->m_height));
    tile.m_planes = planes;
    tile.m_planeBytes = planeBytes;
    tile.m_colBytes = planes * planeBytes;
    // Needs m_rScene to be set already, since the width comes from it. Three planes of 2 bytes
    // over 500 columns make a row of 3000 bytes, without padding.
    tile.m_rowBytes = planes * planeBytes * tile.m_rScene.columns();
    tile.m_bHasTransparency = cache->m_extraChannels > 0;
    // The comparison is exact, so even 0.999 takes the path that allocates and resamples.
    if (m_renderMag == 1.0f) {
        tile.attachImageCache(cache);
        return 0;
    }
    const int columns = tile.m_rScene.columns();
    const int rows = tile.m_rScene.rows();
    if (columns < 1 || rows < 1) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (const int status = tile.alloc(); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    tile.zero();
    // Both rectangles take the vertical extent before the horizontal one.
    const VRect dst{0, 0, rows, columns};
    const VRect src{0, 0, cache->m_height, cache->m_width};
    if (const int status = ZarvelBlitter::blit(kBlitBilinear, &tile, cache, dst, src); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // The pixels now carry the reduction, so the scene is restated at 1.0 over the reduced size.
    // Otherwise AddLayer would pass on a scene that still describes the cache at m_renderMag.
    tile.m_rScene = ZarvelScene(1.0f, 1.0f, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
    return 0;
}

int ZarvelRenderer::SetColorProfile(const ZarvelPSImageCache* cache)
{
    if (cache == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    int gridSize = 0;
    int status = 0;
    // Only a table of three colour axes is a cube; a grey cache's table
    // is far shorter than the texture would read.
    const unsigned char* table = cache->GetDisplayPixelsLUT(gridSize);
    // Each factor is widened first so that the product is not computed in int. A 64-point table
    // needs 3 * 64 * 64 * 64 = 786432 bytes.
    const size_t cubeBytes = size_t{3} * static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize) *
                             static_cast<size_t>(gridSize);
    if (table != nullptr && cache->m_channels == 3 && cache->m_displayLUTSize >= cubeBytes) {
        status = SetICCLookUpTable(table, GL_RGB, gridSize);
    } else {
        size_t size = 0;
        const char* profile = cache->GetICCProfile(size);
        // Returning here keeps an earlier lookup; passing an empty profile on to SetICCProfile
        // would turn it off.
        if (profile == nullptr || size == 0)
            return 0;
        status = SetICCProfile(profile, size);
    }
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int ZarvelRenderer::SetICCProfile(const char* profile, size_t length)
{
    if (profile == nullptr || length == 0 || !ZarvelGLShaderManager::ShadersAvailable()) {
        m_bICCProfileValid = false;
        return 0;
    }
    // Cleared before the table is generated, so a failure there cannot leave the previous
    // profile's lookup in use.
    m_bICCProfileValid = false;
    std::vector<uint8_t> table;
    if (const int status = GenerateICCLookupTable(profile, length, table); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // The table must hold 32 * 32 * 32 * 4 = 131072 bytes to match this format and grid size.
    return SetICCLookUpTable(table.data(), GL_RGBA, kICCGridSize);
}

int ZarvelRenderer::GenerateICCLookupTable(const char* profile, size_t length, std::vector<uint8_t>& table)
{
    return ZarvelICCLookupTable::Generate(profile, length, kICCGridSize, table);
}

int ZarvelRenderer::SetICCLookUpTable(const void* data, unsigned int format, int gridSize)
{
    // The upload targets the same m_iccLut that draws bind, so validity is dropped first and
    // returns only on success.
    m_bICCProfileValid = false;
    const int status = m_iccLut.Upload(data, format, gridSize);
    if (status != 0)
        return status; // logged by the upload
    m_bICCProfileValid = true;
    return 0;
}

int ZarvelRenderer::LoadICCProfile() const
{
    if (!m_bICCProfileValid)
        return 0;
    // Drops errors left by earlier GL calls, so that the check at the end reports on this
    // sequence.
    ZarvelGLErrors::ClearGLError();
    glActiveTexture(ZarvelGLLookupTexture::kTextureUnit);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, m_iccLut.Name());
    // Texture enables and binds act on the active unit, so unit 0 is made active again for the
    // image texture that the layer draws with.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    return ZARVEL_GL_CHECK();
}

int ZarvelRenderer::UnloadICCProfile() const
{
    // Tests the same flag as LoadICCProfile. If the flag were cleared between the two calls, the
    // lookup would stay bound.
    if (!m_bICCProfileValid)
        return 0;
    ZarvelGLErrors::ClearGLError();
    glActiveTexture(ZarvelGLLookupTexture::kTextureUnit);
    glBindTexture(GL_TEXTURE_3D, 0);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_2D);
    // Unit 0 is left active with both targets off, so later fixed-pipeline texturing has to enable
    // GL_TEXTURE_2D itself.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    return ZARVEL_GL_CHECK();
}

int ZarvelRenderer::SetUniform(const char* name, int value)
{
    const int status = m_shaderManager.SetUniformVariable(name, value);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int ZarvelRenderer::UVarEnableCheckerboard(bool enable) { return SetUniform("u_bEnableCheckerboard", enable ? 1 : 0); }
int ZarvelRenderer::UVarEnableICCSupport(bool enable) { return SetUniform("u_bEnableICCSupport", enable ? 1 : 0); }
// The unit is a plain index such as 1, not an enum such as GL_TEXTURE1, because GLSL samplers take
// the index.
int ZarvelRenderer::UVarSetICCLUTSampler(int unit) { return SetUniform("u_iccLUTSampler", unit); }
int ZarvelRenderer::UVarSetInputSampler(int unit) { return SetUniform("u_inputSampler", unit); }

int ZarvelRenderer::DrawLayer(const ZarvelScene& scene, int id, int filter)
{
    ZarvelTexLayer* layer = FindLayer(id);
    if (layer == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    // Tested before residency, so a hidden layer loads no tiles for the scene.
    if (!layer->IsVisible())
        return 0;
    if (const int status = layer->MakeSceneResident(scene); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    // A fragment alpha of 0.25 puts a quarter of the layer over three quarters of what is already
    // there, so the result depends on drawing order. Blending is not switched off again here.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, layer->Opacity());
    // Only a program applies the lookup; the fixed pipeline would
    // modulate the image by a texel of it.
    const bool withProgram = m_shaderManager.CurrentProgram() != 0;
    // The uniforms are written on each draw because the current program, the lookup's validity and
    // the ICC switch may all have changed since the last one.
    if (withProgram) {
        if (const int status = LoadICCProfile(); status != 0)
            return status;
        // Programs without one of these uniforms still draw; the missing
        // uniform is logged once by the manager.
        (void)UVarSetInputSampler(0);
        (void)UVarSetICCLUTSampler(1);
        (void)UVarEnableICCSupport(m_bICCProfileValid && m_bEnableICCSupport);
    }
    const int status = layer->Draw(scene, filter);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    // Runs even when the draw failed, so the lookup does not stay bound; the draw's own status
    // then takes precedence over this one.
    const int unloaded = withProgram ? UnloadICCProfile() : 0;
    return status != 0 ? status : unloaded;
}

ZarvelRenderer::Statistics ZarvelRenderer::GetStatistics() const
{
    Statistics statistics;
    for (const std::unique_ptr<ZarvelTexLayer>& layer : m_layerList) {
        // Hidden layers count too, since their tiles may still be resident from an earlier draw.
        statistics.tileCount += layer->ResidentImageTiles().size();
        statistics.byteCount += layer->GetResidentTileByteCount();
    }
    return statistics;
}

void ZarvelRenderer::DebugDumpLayers() const
{
    ZarvelErrors::LogEntry("ZarvelRenderer::DebugDumpLayers>\n");
    if (m_layerList.empty())
        ZarvelErrors::LogEntry("ZarvelRenderer::DebugDumpLayers> no layers\n");
    for (const std::unique_ptr<ZarvelTexLayer>& layer : m_layerList)
        layer->DebugDumpLayer();
}
