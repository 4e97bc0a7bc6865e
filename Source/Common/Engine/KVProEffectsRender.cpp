// The engine's life cycle and the decisions of a render: which mip level,
// whether the compressed effect image must be made again, and when the
// processed tiles are stale.
#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "KVProEffects.h"
#include "KVWorkBeside.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelTexLayer.h"

KVProEffects::KVProEffects() { Reset(); }

KVProEffects::KVProEffects(std::string dravikLibraryPath) : m_dravikSession(std::move(dravikLibraryPath))
{
    Reset();
}

// The work mip map, which may share the own effect image's rows, is
// declared after it and so goes first.
KVProEffects::~KVProEffects() { Reset(); }

void KVProEffects::Reset()
{
    // What was made from the bound image goes with the binding: the next
    // Init may bind this image read again or another one, and a render
    // must start from its pixels, not from a compressed copy or an
    // analysis of the last ones.
    ReleaseWorkImages();
    m_compressionFailure = 0;
    m_dravikSession.ForgetAnalysis();
    m_Histograms = nullptr;
    mEffectLayer = nullptr;
    m_origTile = nullptr;
    m_effectTile = nullptr;
    m_sharpenKernel = nullptr;
    m_bIsDravikActive = false;
    m_layerCopyPending = false;
    m_isAnyChangeInData = false;
    m_isValidMapTable = false;
    std::fill(std::begin(mCurveMapTableValid), std::end(mCurveMapTableValid), false);
    m_DynamicRange = tagDynamicRange{};
    mEffectPreviewData.ClearAll();
    ClearEffectAppliedToTiles();
}

int KVProEffects::Init(ZarvelTexLayer* layer, ZarvelImageTile* tile, tagHistogramData* histogram)
{
    if (layer == nullptr || tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    m_Histograms = histogram;
    mEffectLayer = layer;
    m_origTile = tile;
    m_effectTile = tile;
    if (const int status = ShowEffectImage(); status != 0)
        return status;
    if (const int status = m_workMIP.Init(tile); status != 0)
        return status;
    findCastValues(m_effectTile, mCastValues);
    return 0;
}

int KVProEffects::ApplyEffects(const ZarvelScene& scene, const ProStateData& shown)
{
    int level = 0;
    if (const int status = MipLevelForScene(scene, level); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (m_origTile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    // The unedited stand-in serves the settings it was shown for; other
    // settings, and a single render, need the compressed copy itself.
    if (m_pendingCompression.valid() && (m_singleRender || !(shown == m_standInFor)))
        (void)TakeInCompression(true);
    const bool changes = WillCurrentEffectChangeImageData();
    const int previous = m_curEffectMipLevel;
    const bool redo = m_isAnyChangeInData ? changes && level != previous : changes;
    const ProToneData& tone = shown.mToneData;

    const bool sameCompression =
        tone.m_bDravikEnabled == m_bIsDravikActive && tone.mDREStrength == m_dravikSession.Strength();
    // A single render without the compressed copy it shows would save the
    // image without the compression.
    if (sameCompression && m_singleRender && m_bIsDravikActive && m_compressionFailure != 0)
        return m_compressionFailure; // logged when found
    if (sameCompression) {
        // Settings that change nothing show the effect image itself, not
        // the tiles processed for the settings before them. A window's
        // layer gets its copy only when a render writes its level 0
        // (ApplyEffectToLayer).
        if ((m_isAnyChangeInData && !changes) || (m_layerCopyPending && changes && m_singleRender)) {
            ClearEffectAppliedToTiles();
            const bool overUnedited = changes && level == 0 && MayRenderOverUnedited();
            const int status = overUnedited     ? RenderOverUnedited()
                               : m_singleRender ? HandOverEffectImage()
                                                : ShowEffectImage();
            if (status != 0)
                return status;
        }
        m_isAnyChangeInData = changes;
    } else if (const int status = RedoCompression(shown); status != 0) {
        return status;
    }
    if (!sameCompression || redo)
        if (const int status = RestartLevel(level); status != 0)
            return status;
    if (!m_isAnyChangeInData)
        return 0;
    const int status = ApplyEffectToLayer(scene);
    // The result went over the work images: nothing renders from them again.
    if (m_rendersInPlace)
        ReleaseWorkImages();
    return status;
}

int KVProEffects::RedoCompression(const ProStateData& settings)
{
    (void)TakeInCompression(true);
    m_compressionFailure = 0;
    const ProToneData& tone = settings.mToneData;
    m_bIsDravikActive = tone.m_bDravikEnabled;
    m_dravikSession.SetStrength(tone.mDREStrength);
    m_rendersInPlace = false;
    // Without a compressed copy of its own the engine starts from the
    // unedited pixels.
    if (!m_ownEffectTile)
        m_effectTile = m_origTile;
    // A later change of strength renders again from the unedited pixels.
    if (m_ownEffectTile)
        if (const int status = m_ownEffectTile->clone(m_origTile, 0); status != 0)
            return status;
    if (m_bIsDravikActive) {
        int status = 0;
        bool compressedInPlace = false;
        // The layer's copy of the unedited pixels is replaced by the
        // compressed ones: a single render lets it go first.
        if (!m_ownEffectTile && m_singleRender)
            ReleaseLayerImage();
        if (!m_ownEffectTile && m_uneditedRead) {
            status = CompressUneditedInPlace();
            compressedInPlace = true;
        } else if (!m_ownEffectTile) {
            const bool background = m_compressInBackground && !m_singleRender;
            status = CompressIntoOwnCopy(background);
            if (background && status == 0)
                m_standInFor = settings;
        } else {
            status = m_dravikSession.ProcessImage(m_effectTile);
        }
        if (m_singleRender)
            m_dravikSession.ForgetAnalysis();
        if (status != 0) {
            // The settings stay bound: a later render of them would show
            // the image without the compression.
            m_compressionFailure = status;
            return status;
        }
        // Nothing reads the compressed pixels after this render: its result
        // goes over them.
        m_rendersInPlace = compressedInPlace;
    }
    return ShowNewEffectImage();
}

int KVProEffects::CompressIntoOwnCopy(bool background)
{
    // The compression renders the unedited pixels into rows of the
    // engine's own, which it is the first to touch: they take no memory
    // while the library's analysis planes do.
    auto compressed = std::unique_ptr<ZarvelImageTile>(new (std::nothrow) ZarvelImageTile);
    if (!compressed || compressed->clone(m_origTile, 3) != 0 || compressed->alloc() != 0) { // layout only
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    auto compress = [this, image = std::move(compressed)]() mutable {
        Compressed made;
        try {
            made.status = m_dravikSession.ProcessImage(m_origTile, image.get());
        } catch (...) {
            made.status = kZarvelOutOfMemory;
        }
        // Rows a failed render never reached hold nothing to show.
        if (made.status == 0)
            made.image = std::move(image);
        return made;
    };
    if (background) {
        m_pendingCompression = KVStartBeside(std::move(compress));
        return 0;
    }
    Compressed made = compress();
    if (made.status != 0)
        return made.status;
    m_ownEffectTile = std::move(made.image);
    m_effectTile = m_ownEffectTile.get();
    return 0;
}

bool KVProEffects::CompressionUnderWay() const
{
    return m_pendingCompression.valid() &&
           m_pendingCompression.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool KVProEffects::TakeInCompression(bool wait)
{
    if (!m_pendingCompression.valid() || (!wait && CompressionUnderWay()))
        return false;
    Compressed made = m_pendingCompression.get();
    if (made.status != 0) {
        // The stand-in stays in the preview; a single render fails.
        m_compressionFailure = made.status; // logged by the compression
        return false;
    }
    m_ownEffectTile = std::move(made.image);
    m_effectTile = m_ownEffectTile.get();
    int status = ShowNewEffectImage();
    if (status == 0 && m_curEffectMipLevel >= 0)
        status = RestartLevel(m_curEffectMipLevel);
    if (status != 0) {
        m_compressionFailure = status;
        ZARVEL_LOG_EVENT(status);
    }
    return true;
}

int KVProEffects::ShowNewEffectImage()
{
    if (m_singleRender && m_ownEffectTile) {
        // A single render keeps the compressed pixels only in the layer's
        // copy and in the work mip map, which takes the engine's own over.
        if (const int status = m_workMIP.AdoptTopLevelImage(*m_ownEffectTile); status != 0)
            return status;
        m_effectTile = m_workMIP.GetImageAtLevel(0);
        m_ownEffectTile.reset();
        // Nothing of the render reads the unedited pixels again: they may
        // go before the layer's copy comes.
        LetUneditedGo();
        if (const int status = HandOverEffectImage(); status != 0)
            return status;
    } else if (!m_bIsDravikActive && MayRenderOverUnedited()) {
        if (const int status = RenderOverUnedited(); status != 0)
            return status;
    } else {
        if (const int status = m_workMIP.ReplaceTopLevelImage(m_effectTile); status != 0)
            return status;
        const int status = m_rendersInPlace ? LendEffectImageToLayer()
                           : m_singleRender ? HandOverEffectImage()
                                            : ShowEffectImage();
        if (status != 0)
            return status;
    }
    findCastValues(m_effectTile, mCastValues);
    // The map tables follow the new cast values.
    ProStateData shown = mEffectPreviewData;
    mEffectPreviewData.mColorData.mAutoCastRemoval = false;
    GenerateMapTables(shown);
    m_isAnyChangeInData = true;
    return 0;
}

int KVProEffects::CompressUneditedInPlace()
{
    // The unedited pixels are compressed where they are, and the work mip
    // map reads them there. While the library works out its gain map they
    // are not read: when memory is short and they can be read again they
    // go, the work mip map's view of them too, and come back for the
    // compression's render.
    int status = m_workMIP.ReplaceTopLevelImage(m_origTile);
    if (status == 0) {
        m_effectTile = m_workMIP.GetImageAtLevel(0);
        if (m_uneditedReadAgain && !KVDravik::RoomToKeepImage(*m_effectTile))
            status = m_dravikSession.ProcessImage(
                m_effectTile,
                [this] {
                    (void)m_effectTile->dealloc();
                    m_uneditedRead();
                },
                [this] {
                    const int again = m_uneditedReadAgain();
                    return again != 0 ? again : m_workMIP.ReplaceTopLevelImage(m_origTile);
                });
        else
            status = m_dravikSession.ProcessImage(m_effectTile);
    }
    // Their owner lets them go as unedited ones (also after a failure, which
    // may have changed some of them).
    LetUneditedGo();
    return status;
}

bool KVProEffects::MayRenderOverUnedited() const
{
    return m_singleRender && m_uneditedRead && !m_ownEffectTile && m_effectTile == m_origTile;
}

int KVProEffects::RenderOverUnedited()
{
    // Without a copy for the layer the peak is the unedited image and the
    // render's scratch rows: the work mip map reads the pixels, the layer
    // shows them, and the render writes its result over them.
    if (const int status = m_workMIP.ReplaceTopLevelImage(m_origTile); status != 0)
        return status;
    m_effectTile = m_workMIP.GetImageAtLevel(0);
    // Their owner's references go now, so the result is the layer's alone.
    LetUneditedGo();
    m_rendersInPlace = true;
    return LendEffectImageToLayer();
}

void KVProEffects::LetUneditedGo()
{
    if (!m_uneditedRead)
        return;
    const std::function<void()> read = std::move(m_uneditedRead);
    m_uneditedRead = nullptr;
    read();
}

void KVProEffects::ReleaseWorkImages()
{
    // A copy under way reads the image and the session: it ends first.
    if (m_pendingCompression.valid())
        (void)m_pendingCompression.get();
    for (int level = 0; level < ZarvelImageMipMap::kLevels; ++level) {
        if (ZarvelImageTile* image = m_workMIP.m_mipMapList[level]; image != nullptr)
            (void)image->dealloc();
        (void)m_workMIP.ReleaseImageAtLevel(level);
    }
    m_ownEffectTile.reset();
    m_effectTile = m_origTile;
    m_rendersInPlace = false;
    ClearEffectAppliedToTiles();
    // A whole-image render leaves its scratch rows at the image's size.
    m_scratch = decltype(m_scratch){};
}

void KVProEffects::ReleaseLayerImage()
{
    ZarvelImageMipMap* shown = mEffectLayer != nullptr ? mEffectLayer->ImageMipMap() : nullptr;
    if (shown == nullptr || shown->m_mipMapList[0] == nullptr)
        return;
    (void)mEffectLayer->RemoveAllResidentImageTile();
    (void)shown->m_mipMapList[0]->dealloc();
}

int KVProEffects::RestartLevel(int level)
{
    // Every visible tile is processed again from the work mip map, whose
    // levels change only with the effect image (RedoCompression). The
    // layer's level images only receive processed tiles: tiles not in the
    // processed list are rewritten before they are shown, so the textures
    // are all that must go.
    ClearEffectAppliedToTiles();
    if (const int status = mEffectLayer->RemoveAllResidentImageTile(); status != 0)
        return status;
    m_curEffectMipLevel = level;
    return 0;
}

int KVProEffects::HandOverEffectImage()
{
    // The layer's level 0 receives the processed tiles and the work mip
    // map's level 0 is their source. A shared level 0 would make them one
    // memory (as with a tile that reads the image cache): every render
    // would start from the last one, and the parallel passes would read
    // pixels other strips are writing. So the layer owns its copy, but for
    // a last render (LendEffectImageToLayer).
    if (const int status = ShowEffectImage(); status != 0)
        return status;
    ZarvelImageTile* output = mEffectLayer->ImageMipMap() != nullptr ? mEffectLayer->ImageMipMap()->m_mipMapList[0]
                                                                    : nullptr;
    if (output == nullptr)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    if (output->borrowsStorage())
        if (const int status = output->clone(m_effectTile, 1); status != 0) {
            ZARVEL_LOG_EVENT(status);
            return status;
        }
    m_layerCopyPending = false;
    return 0;
}

int KVProEffects::ShowEffectImage()
{
    // The layer takes a view of the rows, which it shares whatever holds
    // them; given the effect image itself it would copy rows it owns.
    ZarvelImageTile rows;
    if (const int status = rows.clone(m_effectTile, 2); status != 0)
        return ZARVEL_LOGGED(status);
    if (const int status = mEffectLayer->ReplaceImage(&rows, m_effectTile->m_rScene); status != 0)
        return status;
    m_layerCopyPending = true;
    return 0;
}

int KVProEffects::LendEffectImageToLayer()
{
    // One memory for the effect image and the result: the tile renderer
    // writes over its input band by band, keeping the rows a later band
    // still reads. Rows the work mip map owns go to the layer, which
    // outlives the work images, and the work mip map reads them there.
    ZarvelImageMipMap* shown = mEffectLayer->ImageMipMap();
    ZarvelImageTile* work = m_workMIP.GetImageAtLevel(0);
    if (shown == nullptr || work == nullptr)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    m_layerCopyPending = false;
    if (work->borrowsStorage())
        return mEffectLayer->ReplaceImage(work, work->m_rScene);
    (void)mEffectLayer->RemoveAllResidentImageTile();
    if (const int status = shown->AdoptTopLevelImage(*work); status != 0)
        return status;
    return work->clone(shown->GetImageAtLevel(0), 2);
}
