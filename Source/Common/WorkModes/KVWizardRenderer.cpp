/*
 * Keeps the wizard's stack of texture layers and draws it with GL, each variation with its own
 * colour maps and sharpening. Refresh builds layers and shaders on its first run and later takes
 * in only what the model has changed. Maps act while tiles are uploaded, so changed maps mean that
 * the uploaded tiles must go. A shader sharpens the variation until the background sharpener is
 * done, and then its result takes over in a layer of its own; m_bSharpenSwapped and
 * m_bCompressedPending record which background results are in place. Refresh, Draw and Dispose
 * need the GL context to be current.
 */
#include "KVWizardRenderer.h"

#include <array>

#include "KVLookupData.h"
#include "KVWizardDialogModel.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelException.h"
#include "ZarvelFragmentShaders.h"
#include "ZarvelGeometry.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelScene.h"
#include "ZarvelTexLayer.h"

namespace {

// Three by three neighbours. The offsets and the kernel weights are both stored row by row under
// this count, and the two must keep the same order.
constexpr int kSharpenTaps = 9;
constexpr float kTileTexel = 1.0f / 256.0f;

// The pixel-transfer maps of one variation, alpha left as it is.
void LoadPixelMaps(const KVWizardColorMaps& maps)
{
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, KVWizardColorMaps::kEntries, maps.red.data());
    glPixelMapfv(GL_PIXEL_MAP_G_TO_G, KVWizardColorMaps::kEntries, maps.green.data());
    glPixelMapfv(GL_PIXEL_MAP_B_TO_B, KVWizardColorMaps::kEntries, maps.blue.data());
    // Alpha needs a map of its own: GL's initial map has a single entry of zero, which would clear
    // alpha as soon as colour mapping is on.
    glPixelMapfv(GL_PIXEL_MAP_A_TO_A, KVWizardColorMaps::kEntries, KVWizardColorMaps::IdentityMap().data());
}

} // namespace

KVWizardRenderer::~KVWizardRenderer()
{
    // The worker must not go on after the renderer that owns it.
    m_sharpener.Cancel();
    // Without a Dispose the programs went with their context; only the
    // names are forgotten here.
    m_shaderManager.Reset();
}

int KVWizardRenderer::Init(KVWizardDialogModel* model)
{
    // The model is only remembered, not owned. Layers and programs wait for the first Refresh,
    // when there is a context to make them in.
    m_model = model;
    return 0;
}

int KVWizardRenderer::Dispose()
{
    m_sharpener.Cancel();
    // The base status is kept for the end, so that the programs and caches are given up even when
    // the base reports a failure.
    const int status = ZarvelRenderer::Dispose();
    (void)m_shaderManager.UseShaderProgram(0);
    // No program is in use by now; GL would put off deleting one that was. The names are zeroed
    // because InitShaders makes only programs whose name is 0.
    for (GLuint* program : {&m_defaultProgram, &m_sharpenProgram})
        if (*program != 0) {
            (void)m_shaderManager.DeleteShaderProgram(*program);
            *program = 0;
        }
    m_aboveCache.reset();
    m_belowCache.reset();
    m_bNeedsInit = true;
    m_bSharpenSwapped = false;
    return status;
}

int KVWizardRenderer::Refresh(bool withSurroundings)
{
    if (m_model == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The flag falls only after layers and shaders have both been made, so a failed start is tried
    // again from the beginning at the next Refresh.
    if (m_bNeedsInit) {
        if (const int status = InitLayers(withSurroundings); status != 0)
            return status;
        if (const int status = InitShaders(); status != 0)
            return status;
        m_bNeedsInit = false;
    }
    if (m_model->leftImageChanged) {
        if (m_model->currentStep == kWizardStepBrightness)
            (void)SetColorProfile(m_model->leftImage());
        (void)ReplaceLayerFromImageCache(kWizardLayerLeft, m_model->leftImage());
    }
    // Remembered here because the model's flag is cleared before the sharpener is asked about the
    // new image.
    const bool rightReplaced = m_model->rightImageChanged;
    if (rightReplaced)
        (void)ReplaceLayerFromImageCache(kWizardLayerRight, m_model->rightImage());
    m_model->leftImageChanged = false;
    m_model->rightImageChanged = false;
    // This may itself restart the sharpener, and by then with the new right image. The IsFor test
    // below then finds the run fitting and does not start it twice.
    GenerateMapTables();
    // The worker sharpens the right base image: a new one needs a new run.
    if (rightReplaced && !m_sharpener.IsFor(m_model->rightImage(), m_rightMaps, m_rightData.sharpnessAmount))
        RestartSharpening();
    return LoadSharpenUniforms();
}

int KVWizardRenderer::InitLayers(bool withSurroundings)
{
    // Drops the existing layers, so that a second attempt does not add the same ones again.
    ZarvelRenderer::Dispose();
    m_aboveCache.reset();
    m_belowCache.reset();
    if (withSurroundings) {
        ZarvelPSImageCache* above = nullptr;
        ZarvelPSImageCache* below = nullptr;
        if (const int status = m_model->GetSurroundingLayers(above, below); status != 0)
            return status;
        m_aboveCache = ZarvelCacheRef::Retain(above);
        m_belowCache = ZarvelCacheRef::Retain(below);
    }
    // While the compression is still running its image is not asked for. TakeInCompressedImage
    // puts it in later.
    m_bCompressedPending = m_model->CompressionUnderWay();
    ZarvelPSImageCache* compressed = m_bCompressedPending ? nullptr : m_model->dravikImage();
    struct Made {
        int id;
        ZarvelPSImageCache* image;
        int position;
        bool shown;
    };
    // The order of the rows matters: a position is either an end of the list or the id of a layer
    // that an earlier row has added.
    const Made layers[] = {
        {kWizardLayerBelow, m_belowCache.get(), kInsertLayerAtEnd, true},
        {kWizardLayerAbove, m_aboveCache.get(), kInsertLayerAtFront, true},
        {kWizardLayerLeft, m_model->leftImage(), kWizardLayerBelow, true},
        {kWizardLayerRight, m_model->rightImage(), kWizardLayerLeft, true},
        // Until the compressed copy is made the layer holds the right
        // image: under it at any opacity, that shows the right image.
        {kWizardLayerCompressed, compressed != nullptr ? compressed : m_model->rightImage(), kWizardLayerRight, false},
        {kWizardLayerSharpened, m_model->rightImage(), kWizardLayerRight, false},
    };
    for (const Made& layer : layers) {
        if (layer.image == nullptr) {
            // A document layer may have nothing above or below it, so these two may be absent. The
            // other images are required.
            if (layer.id == kWizardLayerAbove || layer.id == kWizardLayerBelow)
                continue;
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
        if (const int status = AddLayerFromImageCache(layer.id, layer.image, layer.position); status != 0)
            return status;
        (void)SetLayerVisible(layer.id, layer.shown);
    }
    // The layers have just been made from the current images, so Refresh must not load them a
    // second time.
    m_model->leftImageChanged = false;
    m_model->rightImageChanged = false;
    m_bSharpenSwapped = false;
    try {
        // The tables have to be loaded before GenerateMapTables, which builds the maps from them.
        // The exception ends here and goes on as a status.
        KVLookupData::LoadLookupTables();
    } catch (const ZarvelException& missing) {
        return missing.m_code; // logged where thrown
    }
    GenerateMapTables();
    return SetColorProfile(m_model->leftImage());
}

int KVWizardRenderer::InitShaders()
{
    for (auto [program, main] : {std::pair{&m_defaultProgram, ZarvelDefaultMainFragShader},
                                 std::pair{&m_sharpenProgram, KVWizardSharpenMainFragShader}}) {
        // A program left from an earlier attempt is kept, so a retry makes only the missing one.
        if (*program != 0)
            continue;
        const auto sources = MainProgramSources(main);
        *program = m_shaderManager.CreateShaderProgram(nullptr, sources.data());
        if (*program == 0) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
    }
    if (const int status = LoadSharpenUniforms(); status != 0)
        return status;
    if (const int status = UVarEnableCheckerboard(false); status != 0)
        return status;
    return m_shaderManager.UseShaderProgram(0);
}

// Uniforms belong to the program in use, so the sharpening program is selected first, and it is
// still selected on return. The amount is not set here, as it differs between the variations;
// PrepareVariation sets it for each draw.
int KVWizardRenderer::LoadSharpenUniforms()
{
    if (const int status = m_shaderManager.UseShaderProgram(m_sharpenProgram); status != 0)
        return status;
    if (const int status = UVarSetSharpenOffset(); status != 0)
        return status;
    if (const int status = UVarSetSharpenKernel(); status != 0)
        return status;
    return UVarSetSharpenThreshold(0.0f);
}

int KVWizardRenderer::UVarSetSharpenOffset()
{
    std::array<Vec2, kSharpenTaps> offsets{};
    // Entry 3 * i + j is the neighbour j - 1 texels across and i - 1 down: entry 0 is (-1/256,
    // -1/256), entry 4 the pixel itself and entry 5 (1/256, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            offsets[static_cast<size_t>(3 * i + j)] =
                Vec2{static_cast<float>(j - 1) * kTileTexel, static_cast<float>(i - 1) * kTileTexel};
    return m_shaderManager.SetUniformVariable("u_sharpenOffset", kSharpenTaps, offsets.data());
}

int KVWizardRenderer::UVarSetSharpenKernel()
{
    // The weights would otherwise be sent to whichever program happens to be in use.
    if (m_shaderManager.CurrentProgram() != m_sharpenProgram || m_sharpenProgram == 0)
        return kZarvelShaderVariableMissing;
    if (m_model == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelKernel* kernel = m_model->GetSharpenKernel();
    // The shader takes exactly nine taps, so no other kernel size can be loaded.
    if (kernel == nullptr || kernel->m_size != 3) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    std::array<float, kSharpenTaps * 4> weights{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float w = kernel->element(j, i);
            // Each tap fills a vector of four floats, with the weight in the first three and 0 for
            // alpha. The tap at i 1, j 2 is number 5 and starts at float 20.
            float* entry = &weights[static_cast<size_t>(4 * (3 * i + j))];
            entry[0] = entry[1] = entry[2] = w;
        }
    return m_shaderManager.SetUniformVec4Array("u_sharpenKernel", kSharpenTaps, weights.data());
}

int KVWizardRenderer::UVarSetSharpenAmount(float amount)
{
    return m_shaderManager.SetUniformVariable("u_sharpenAmount", amount);
}

int KVWizardRenderer::UVarSetSharpenThreshold(float threshold)
{
    return m_shaderManager.SetUniformVariable("u_sharpenThreshold", threshold);
}

// Compares in two stages: a changed record is always copied, but maps are made again and tiles
// dropped only when the settings behind the maps differ. A change of sharpness alone thus keeps
// the uploaded tiles.
void KVWizardRenderer::GenerateMapTables()
{
    if (m_model == nullptr)
        return;
    const tagWizardData& left = m_model->leftData;
    if (!(left == m_leftData)) {
        if (!KVWizardColorMaps::isEqualInTermsOfMapTable(left, m_leftData)) {
            m_leftMaps = KVWizardColorMaps::Generate(left);
            ReleaseResidentTiles(kWizardLayerLeft);
        }
        m_leftData = left;
    }
    const tagWizardData& right = m_model->rightData;
    if (!(right == m_rightData)) {
        // Both answers are worked out before m_rightData is overwritten, since they compare
        // against the old record.
        const bool mapsChanged = !KVWizardColorMaps::isEqualInTermsOfMapTable(right, m_rightData);
        const bool sharpnessChanged = right.sharpnessAmount != m_rightData.sharpnessAmount;
        // The worker has its own copy of the maps; it is stopped first all
        // the same, so that no result for the old maps can come in.
        if (mapsChanged || sharpnessChanged)
            m_sharpener.Cancel();
        if (mapsChanged) {
            m_rightMaps = KVWizardColorMaps::Generate(right);
            ReleaseResidentTiles(kWizardLayerRight);
        }
        // Must come before the restart, which reads the sharpness from m_rightData and the maps
        // from m_rightMaps.
        m_rightData = right;
        if (mapsChanged || sharpnessChanged)
            RestartSharpening();
    }
}

// Gives the worker a counted reference to the image and copies of the maps and kernel, so that
// later changes here do not reach a run under way. Clearing the flag first marks the layer's
// present content as outdated.
void KVWizardRenderer::RestartSharpening()
{
    m_bSharpenSwapped = false;
    KVWizardSharpener::Input input;
    input.image = ZarvelCacheRef::Retain(m_model->rightImage());
    input.maps = m_rightMaps;
    input.sharpness = m_rightData.sharpnessAmount;
    if (const ZarvelKernel* kernel = m_model->GetSharpenKernel(); kernel != nullptr)
        input.kernel = *kernel;
    (void)m_sharpener.Restart(std::move(input));
}

// Tiles carry the maps they were uploaded with. Once dropped, they are uploaded again through the
// new maps at the next draw. A layer that does not exist is passed over.
void KVWizardRenderer::ReleaseResidentTiles(int id)
{
    if (ZarvelTexLayer* layer = FindLayer(id); layer != nullptr)
        (void)layer->RemoveAllResidentImageTile();
}

int KVWizardRenderer::ReplaceLayerFromImageCache(int id, ZarvelPSImageCache* cache)
{
    if (cache == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    // The tile is only a wrapper that lives as long as this call; what the layer keeps is settled
    // when it is attached.
    ZarvelImageTile tile;
    if (const int status = ImageCacheToImageTile(cache, tile); status != 0)
        return status;
    return ReplaceLayerFromImageTile(id, &tile);
}

int KVWizardRenderer::ReplaceLayerFromImageTile(int id, const ZarvelImageTile* tile)
{
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kZarvelErrPARM;
    }
    ZarvelTexLayer* layer = FindLayer(id);
    // The layer must have been added before; this changes its picture and adds none.
    if (layer == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The layer keeps its own copy of a tile with its own rows, and a
    // counted reference to a cache's.
    const int status = layer->AttachImage(const_cast<ZarvelImageTile*>(tile), tile->m_rScene);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

// Shows either the sharpened layer or the right one, never both, once it succeeds. DrawScene calls
// it for each right or bottom viewport, after making the right layer visible.
int KVWizardRenderer::SetupAfterLayer()
{
    if (m_sharpener.IsDone()) {
        // The result is loaded once for each run, not for each frame. UpdateSelf may already have
        // done it.
        if (!m_bSharpenSwapped) {
            if (const int status = ReplaceLayerFromImageTile(kWizardLayerSharpened, m_sharpener.Result()); status != 0)
                return status;
            m_bSharpenSwapped = true;
        }
        (void)SetLayerVisible(kWizardLayerSharpened, true);
        (void)SetLayerVisible(kWizardLayerRight, false);
    } else {
        (void)SetLayerVisible(kWizardLayerSharpened, false);
        (void)SetLayerVisible(kWizardLayerRight, true);
    }
    return 0;
}

bool KVWizardRenderer::TakeInCompressedImage()
{
    // Before the first Refresh there is no layer to fill, and while the compression runs there is
    // no image to take; the flag stays set in both cases.
    if (!m_bCompressedPending || m_model == nullptr || m_bNeedsInit || m_model->CompressionUnderWay())
        return false;
    // Cleared whatever comes of it, so that a finished compression is looked at once and not at
    // each update.
    m_bCompressedPending = false;
    // A compression that failed leaves the stand-in; its failure is logged
    // and reported when the result is rendered.
    ZarvelPSImageCache* compressed = m_model->dravikImage();
    return compressed != nullptr && ReplaceLayerFromImageCache(kWizardLayerCompressed, compressed) == 0;
}

// Returns true when a redraw is due. The compressed image is taken in first and separately, so it
// is not held up by a sharpening that still runs.
bool KVWizardRenderer::UpdateSelf()
{
    const bool compressed = TakeInCompressedImage();
    if (!m_sharpener.IsDone() || m_bSharpenSwapped)
        return compressed;
    if (ReplaceLayerFromImageTile(kWizardLayerSharpened, m_sharpener.Result()) == 0)
        m_bSharpenSwapped = true;
    return true;
}

// Only brings the sharpening to its end. The result enters its layer with the next UpdateSelf or
// SetupAfterLayer.
int KVWizardRenderer::CompleteAfterLayer()
{
    m_sharpener.Complete();
    return 0;
}

int KVWizardRenderer::PrepareVariation(const KVWizardColorMaps& maps, const tagWizardData& data, bool& sharpened)
{
    LoadPixelMaps(maps);
    // Mapping acts on pixels as they are transferred, so it reaches the tiles that the coming
    // DrawLayer uploads and not those already resident.
    glPixelTransferi(GL_MAP_COLOR, data.bypassColorMaps == 0 ? GL_TRUE : GL_FALSE);
    sharpened = data.sharpnessAmount != 0;
    if (!sharpened)
        return 0;
    if (const int status = m_shaderManager.UseShaderProgram(m_sharpenProgram); status != 0)
        return status;
    // The amount is a percentage: 150 reaches the shader as 1.5.
    return UVarSetSharpenAmount(static_cast<float>(data.sharpnessAmount) / 100.0f);
}

int KVWizardRenderer::Draw(const ZarvelScene& scene, int filter)
{
    if (const int status = m_shaderManager.UseShaderProgram(m_defaultProgram); status != 0)
        return status;
    int status = 0;
    const bool belowShown = m_belowCache.get() != nullptr;
    // The front of the list is the topmost layer, so it is walked backwards to draw from the
    // bottom up. The first failure ends the walk.
    for (auto it = m_layerList.rbegin(); it != m_layerList.rend() && status == 0; ++it) {
        const ZarvelTexLayer& layer = **it;
        const int id = layer.LayerID();
        bool sharpened = false;
        if (layer.IsVisible() && id == kWizardLayerRight)
            status = PrepareVariation(m_rightMaps, m_rightData, sharpened);
        else if (layer.IsVisible() && id == kWizardLayerLeft)
            status = PrepareVariation(m_leftMaps, m_leftData, sharpened);
        if (status == 0) {
            // The checkerboard belongs behind the lowest picture: the layer below if there is one,
            // else the variation itself. It is set after PrepareVariation, which may have changed
            // the program that the uniform goes to.
            const bool checkered =
                belowShown ? id == kWizardLayerBelow
                           : id == kWizardLayerLeft || id == kWizardLayerRight || id == kWizardLayerSharpened;
            (void)UVarEnableCheckerboard(checkered && m_bCheckerboard);
            status = DrawLayer(scene, id, filter);
        }
        // Switched off after each layer, so that the maps of one variation do not colour the tiles
        // uploaded for the next layer. The sharpened layer already has them in its pixels.
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
        // Layers drawn after a sharpened variation are not sharpened.
        if (sharpened && status == 0)
            status = m_shaderManager.UseShaderProgram(m_defaultProgram);
    }
    (void)m_shaderManager.UseShaderProgram(0);
    return status;
}
