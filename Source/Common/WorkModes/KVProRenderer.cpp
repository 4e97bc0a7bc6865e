#include "KVProRenderer.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <utility>

#include "KVLookupData.h"
#include "KVProDialogModel.h"
#include "KVRememberedContext.h"
#include "ZarvelErrors.h"
#include "ZarvelFragmentShaders.h"
#include "ZarvelGL.h"
#include "ZarvelParallel.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelTexLayer.h"

namespace {

// Rows per strip when the render is copied out: enough to be worth a hand-over.
constexpr int kMinRowsPerCopyStrip = 64;

// A full-resolution render's image layout, kept apart from the image,
// which may go during the render.
struct RenderLayout {
    int mode, width, height, bytes, channels, extra;

    static RenderLayout Of(const ZarvelPSImageCache& image)
    {
        return {image.m_imageMode, image.m_width,    image.m_height,
                image.m_bytesPerChannel, image.m_channels, image.m_extraChannels};
    }
    // The same pixels in memory, whatever the mode says of them.
    bool SamePixels(const RenderLayout& other) const
    {
        return width == other.width && height == other.height && bytes == other.bytes &&
               channels == other.channels && extra == other.extra;
    }
};

} // namespace

KVProRenderer::KVProRenderer() = default;

KVProRenderer::KVProRenderer(const std::string& dravikLibraryPath)
    : mAfterPreviewEffect(dravikLibraryPath), mBeforePreviewEffect(dravikLibraryPath)
{
}

KVProRenderer::~KVProRenderer() { (void)Dispose(); }

int KVProRenderer::Init(KVProDialogModel* model)
{
    m_pModel = model;
    return 0;
}

bool KVProRenderer::IsSupportedLayout(int channels, int extraChannels, int bytesPerChannel)
{
    return channels == 3 && (extraChannels == 0 || extraChannels == 1) && (bytesPerChannel == 1 || bytesPerChannel == 2);
}

int KVProRenderer::Dispose()
{
    // The engines point at the layers: they forget them before the layers go.
    mAfterPreviewEffect.Reset();
    mBeforePreviewEffect.Reset();
    m_bBeforeSideBound = false;
    const int status = ZarvelRenderer::Dispose();
    DeleteProgram();
    m_layersAbove.reset();
    m_layersBelow.reset();
    m_bLayersBuilt = false;
    m_bNeedsInit = true;
    return status;
}

void KVProRenderer::DeleteProgram()
{
    if (m_shaderProg == 0)
        return;
    const GLuint program = m_shaderProg;
    m_shaderProg = 0;
    (void)KVRunInContext(m_programContext, [&] {
        if (m_shaderManager.CurrentProgram() == program)
            (void)m_shaderManager.UseShaderProgram(0);
        (void)m_shaderManager.DeleteProgram(program);
    });
}

int KVProRenderer::Refresh(bool withSurroundings)
{
    if (m_bNeedsInit) {
        if (const int status = PrepareLayers(withSurroundings); status != 0) {
            ZARVEL_LOG_EVENT(status);
            return status;
        }
        if (const int status = BindBeforeSide(); status != 0)
            return status;
        if (const int status = InitShaders(); status != 0) {
            ZARVEL_LOG_EVENT(status);
            return status;
        }
        m_bNeedsInit = false;
    }
    GenerateMapTables();
    return 0;
}

int KVProRenderer::PrepareLayers(bool withSurroundings)
{
    if (m_bLayersBuilt)
        return 0;
    m_layersWithSurroundings = withSurroundings;
    const int status = InitLayers(withSurroundings);
    if (status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    m_bLayersBuilt = true;
    return 0;
}

int KVProRenderer::InitLayers(bool withSurroundings)
{
    if (m_pModel == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    // A build that failed half way starts again from nothing.
    mAfterPreviewEffect.Reset();
    mBeforePreviewEffect.Reset();
    m_bBeforeSideBound = false;
    (void)ZarvelRenderer::Dispose();

    if (withSurroundings) {
        ZarvelPSImageCache* above = nullptr;
        ZarvelPSImageCache* below = nullptr;
        if (const int status = m_pModel->GetSurroundingLayers(above, below); status != 0) {
            ZARVEL_LOG_EVENT(status);
            return status;
        }
        m_layersBelow = ZarvelCacheRef::Retain(below);
        m_layersAbove = ZarvelCacheRef::Retain(above);
        if (below != nullptr)
            if (const int status = AddLayerFromImageCache(kLayerBelow, below, kInsertLayerAtEnd); status != 0)
                return status;
        if (above != nullptr)
            if (const int status = AddLayerFromImageCache(kLayerAbove, above, kInsertLayerAtFront); status != 0)
                return status;
    }

    ZarvelPSImageCache* original = nullptr;
    if (const int status = m_pModel->GetOriginalImage(original); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (!IsSupportedLayout(original->m_channels, original->m_extraChannels, original->m_bytesPerChannel))
        return ZARVEL_LOGGED(kZarvelBadArgument);
    if (const int status = BindOriginalTile(original); status != 0)
        return status;
    const ZarvelScene& scene = mOriginalImageTile.m_rScene;
    if (const int status = AddBlankLayer(kLayerBefore, scene, kLayerBelow); status != 0)
        return ZARVEL_LOGGED(status);
    if (const int status = AddBlankLayer(kLayerAfter, scene, kLayerBefore); status != 0)
        return ZARVEL_LOGGED(status);
    if (const int status = InitHistogram(); status != 0)
        return status;

    // The side a render always needs; the before side of a preview is bound
    // on first use, so a full-resolution render alone never copies the
    // image for it.
    if (const int status = mNavRenderer ? BindBeforeSide() : BindEngine(mAfterPreviewEffect, kLayerAfter); status != 0)
        return status;
    try {
        KVLookupData::LoadLookupTables();
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelInvalidState);
    }
    GenerateMapTables();
    return 0;
}

int KVProRenderer::BindOriginalTile(ZarvelPSImageCache* original)
{
    ZarvelImageTile tile;
    if (const int status = ImageCacheToImageTile(original, tile); status != 0)
        return status;
    // At scale 1 the tile reads the model's cache, which the model keeps
    // for the renderer's life: the engines read it in place, no copy of a
    // whole photograph is made. A reduced tile is the renderer's own.
    if (const int status = mOriginalImageTile.clone(&tile, tile.borrowsStorage() ? 2 : 1); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    return 0;
}

int KVProRenderer::BindEngine(KVProEffects& engine, int layerID)
{
    if (const int status = engine.Init(FindLayer(layerID), &mOriginalImageTile, &m_Histograms); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    engine.SetSharpenKernel(m_pModel->GetSharpenKernel());
    // A window's first frame does not wait for the compression of the side
    // it shows.
    engine.SetCompressInBackground(&engine == &ShownEngine() && m_pModel->CompressesInBackground());
    return 0;
}

int KVProRenderer::BindBeforeSide()
{
    if (m_bBeforeSideBound)
        return 0;
    if (const int status = BindEngine(mBeforePreviewEffect, kLayerBefore); status != 0)
        return status;
    m_bBeforeSideBound = true;
    GenerateMapTables();
    return 0;
}

int KVProRenderer::InitHistogram()
{
    const int status = KVHistogramGen::CalculateHistograms(&mOriginalImageTile, m_Histograms);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int KVProRenderer::InitShaders()
{
    DeleteProgram();
    const auto sources = MainProgramSources(KalvaneProDefaultMainFragShader);
    m_shaderProg = m_shaderManager.CreateShaderProgram(nullptr, sources.data());
    if (m_shaderProg == 0)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    m_programContext = ZarvelGLContext::Current();
    // Without colour management the image shows in its own colours.
    ZarvelPSImageCache* original = nullptr;
    if (m_pModel->GetOriginalImage(original) == 0)
        (void)SetColorProfile(original);
    return 0;
}

const ProStateData& KVProRenderer::AfterState() const { return m_pModel->mCurrentPreviewData; }

const ProStateData& KVProRenderer::BeforeState() const
{
    return mNavRenderer ? m_pModel->mHoverPreviewData : m_pModel->mBeforePreviewData;
}

void KVProRenderer::GenerateMapTables()
{
    if (m_pModel == nullptr)
        return;
    ProStateData before = BeforeState();
    mBeforePreviewEffect.GenerateMapTables(before);
    if (!mNavRenderer) {
        ProStateData after = AfterState();
        mAfterPreviewEffect.GenerateMapTables(after);
    }
    mGrayScalePreview = mNavRenderer ? before.mColorData.mEnableColors : AfterState().mColorData.mEnableColors;
}

int KVProRenderer::ApplyEffects(const ZarvelScene& scene, bool fullResolution)
{
    if (m_pModel == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    // A full-resolution render lets go of the engine's work images.
    if (const int status = PrepareLayers(m_layersWithSurroundings); status != 0)
        return status;
    if (mNavRenderer || !fullResolution) {
        if (const int status = BindBeforeSide(); status != 0)
            return status;
        if (const int status = mBeforePreviewEffect.ApplyEffects(scene, BeforeState()); status != 0) {
            ZARVEL_LOG_EVENT(status);
            return status;
        }
    }
    if (mNavRenderer)
        return 0;
    const int status = mAfterPreviewEffect.ApplyEffects(scene, AfterState());
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int KVProRenderer::UVarEnableGraySacle(bool enable)
{
    const int status = m_shaderManager.SetUniformVariable("u_bEnableGrayScale", enable ? 1 : 0);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int KVProRenderer::Draw(const ZarvelScene& scene, int filter)
{
    if (const int status = m_shaderManager.UseShaderProgram(m_shaderProg); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    int status = UVarEnableGraySacle(mGrayScalePreview);
    // The checkerboard shows under the bottom image only: the composite
    // below when there is one, else the image itself.
    const bool withBelow = FindLayer(kLayerBelow) != nullptr;
    for (auto layer = m_layerList.rbegin(); layer != m_layerList.rend() && status == 0; ++layer) {
        const int id = (*layer)->LayerID();
        const bool bottom = withBelow ? id == kLayerBelow : (id == kLayerBefore || id == kLayerAfter);
        status = UVarEnableCheckerboard(m_bEnableCheckerboard && bottom);
        if (status != 0)
            break;
        glColor4f(1.0f, 1.0f, 1.0f, (*layer)->Opacity());
        status = DrawLayer(scene, id, filter);
    }
    const int unbound = m_shaderManager.UseShaderProgram(0);
    if (unbound != 0)
        ZARVEL_LOG_EVENT(unbound);
    return status != 0 ? status : unbound;
}

bool KVProRenderer::GetColorAt(const ZarvelScene& scene, uint8_t rgb[3], bool after)
{
    if (!m_bLayersBuilt || (!after && BindBeforeSide() != 0))
        return false;
    KVProEffects& engine = after ? mAfterPreviewEffect : mBeforePreviewEffect;
    if (&engine == &ShownEngine() && engine.TakeInCompression(true))
        m_bCompressionTakenIn = true;
    // The tiles are processed when they are drawn: the one under the point
    // is brought up to date first when a change has not been drawn yet.
    if (engine.ApplyEffects(scene, after ? AfterState() : BeforeState()) != 0)
        return false;
    return engine.EffectsValueAt(scene, rgb) == 0;
}

bool KVProRenderer::UpdateSelf()
{
    const bool taken = ShownEngine().TakeInCompression(false) || m_bCompressionTakenIn;
    m_bCompressionTakenIn = false;
    return taken;
}

int KVProRenderer::RenderFullResolution(ZarvelPSImageCache& out, UneditedUse unedited)
{
    // A navigator's layers are reduced copies.
    if (mNavRenderer || m_renderMag != 1.0f || m_pModel == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    ZarvelPSImageCache* original = nullptr;
    if (const int status = m_pModel->GetOriginalImage(original); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // The unedited image may go during the render: its layout is taken first.
    const RenderLayout layout = RenderLayout::Of(*original);
    original = nullptr;
    const bool madeHere = !out.IsComplete();
    if (!madeHere && (!RenderLayout::Of(out).SamePixels(layout) ||
                      !IsSupportedLayout(out.m_channels, out.m_extraChannels, out.m_bytesPerChannel)))
        return ZARVEL_LOGGED(kZarvelBadArgument);
    std::function<void()> letUneditedGo;
    std::function<int()> readUneditedAgain;
    if (unedited == UneditedUse::kLastUse) {
        letUneditedGo = [this] {
            (void)mOriginalImageTile.dealloc();
            m_pModel->ForgetOriginalImage();
        };
        // The same image again, from the host.
        if (m_pModel->CanReadOriginalImage())
            readUneditedAgain = [this, layout] {
                ZarvelPSImageCache* again = nullptr;
                if (const int status = m_pModel->GetOriginalImage(again); status != 0)
                    return status;
                if (!RenderLayout::Of(*again).SamePixels(layout))
                    return ZARVEL_LOGGED(kZarvelInvalidState);
                return BindOriginalTile(again);
            };
    }
    // A compressed copy still being made is the one the render shows.
    (void)mAfterPreviewEffect.TakeInCompression(true);
    // Set before the layers are built: the engine then hands its layer the
    // render's result only, not a copy of the unedited image first.
    mAfterPreviewEffect.SetSingleRender(true, std::move(letUneditedGo), std::move(readUneditedAgain));
    int rendered = PrepareLayers(true);
    if (rendered == 0) {
        GenerateMapTables();
        const ZarvelScene scene = mOriginalImageTile.m_rScene;
        rendered = mAfterPreviewEffect.ApplyEffects(scene, AfterState());
        if (rendered != 0)
            ZARVEL_LOG_EVENT(rendered);
    }
    mAfterPreviewEffect.SetSingleRender(false);
    if (rendered != 0)
        return rendered;
    // The layer holds the result: the engine's work images go before the
    // target's pages are filled, and a later use builds the layers again.
    mAfterPreviewEffect.ReleaseWorkImages();
    m_bLayersBuilt = false;
    m_bNeedsInit = true;
    const ZarvelTexLayer* layer = FindLayer(kLayerAfter);
    const ZarvelImageTile* result = layer != nullptr && layer->ImageMipMap() != nullptr
                                        ? layer->ImageMipMap()->GetImageAtLevel(0)
                                        : nullptr;
    if (result == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    if (madeHere) {
        // A render over the unedited pixels leaves its result in the cache
        // they were read into, which nothing else holds any more: its rows
        // become the target's.
        if (ZarvelPSImageCache* held = result->soleImageCache();
            held != nullptr && RenderLayout::Of(*held).SamePixels(layout)) {
            if (const int status = out.TakeImageBands(*held); status != 0)
                return status; // logged by the cache
            out.m_imageMode = layout.mode;
            return 0;
        }
        if (const int status =
                out.Create(layout.mode, layout.width, layout.height, layout.bytes, layout.channels, layout.extra, 0, 0);
            status != 0)
            return ZARVEL_LOGGED(status);
    }
    if (result->rows() != out.m_height || result->columns() != out.m_width ||
        static_cast<int64_t>(result->m_rowBytes) != out.m_rowBytes)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    const size_t rowBytes = static_cast<size_t>(out.m_rowBytes);
    std::atomic<bool> complete = true;
    (void)ZarvelParallel::ForRows(out.m_height, kMinRowsPerCopyStrip, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const unsigned char* from = result->bits(y);
            unsigned char* to = out.GetData(y);
            if (from == nullptr || to == nullptr) {
                complete = false;
                continue;
            }
            std::memcpy(to, from, rowBytes);
        }
    });
    if (!complete)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    return 0;
}
