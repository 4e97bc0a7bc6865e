#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

#include "KVCastRemoval.h"
#include "KVColourModel.h"
#include "KVDravik.h"
#include "KVEffectsProcessing.h"
#include "KVEffectsTileRenderer.h"
#include "KVHistogramGen.h"
#include "ProStateData.h"
#include "ZarvelGeometry.h"
#include "ZarvelImageMipMap.h"
#include "ZarvelScene.h"

class ZarvelImageTile;
class ZarvelKernel;
class ZarvelTexLayer;
struct ZarvelTexTile;

// The full-control image-effects engine. Everything decided once per
// settings record lives here: which tables a change rebuilds, the three
// channel map tables that fold every level-to-level setting together, the
// tone-curve and punch tables, the colour model of skin similarity and the
// record of which texture tiles are already processed.
//
// Rendering: the visible 256-pixel texture tiles of the effect layer's mip
// level are processed from the effect image (the unedited image, or a
// compressed copy of it) into the layer's level image. Tiles are rows and
// columns from the top left, edge tiles smaller. 8-bit samples are 0..255,
// 16-bit samples the host's 0..32768 (8-bit tables interpolated; neutral
// settings give back every 16-bit value). Only the first three samples of
// a pixel change. Each tile is read with the border its neighbourhood
// effects need (clarity 80 pixels, sharpening 1 more), so a tiled render
// equals a render of the whole image; tiles run in parallel on every core
// and the result does not depend on the thread count.
//
// Statuses: 0; 1002 a missing layer, mip map, level image or
// effect image; 1005 an unsupported sample size or a readout out of place;
// the codes of the tile, blur, convolution and compression operations
// pass through. Failures are logged where found. Main thread only; a
// compression made in the background (SetCompressInBackground) runs on a
// thread of its own and is taken in on the main thread.
class KVProEffects {
public:
    enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };
    static constexpr int kClarityBorder = KVEffectsDetailPass<uint8_t>::kClarityRadius;

    // Compression through the filter bundle's library, or one at a path.
    KVProEffects();
    explicit KVProEffects(std::string dravikLibraryPath);
    ~KVProEffects();
    KVProEffects(const KVProEffects&) = delete;
    KVProEffects& operator=(const KVProEffects&) = delete;

    // Forgets every binding and table state, and frees what was made from
    // the bound image: the compressed copy, the work images and the
    // compression's analysis.
    void Reset();
    // Binds the layer, the unedited image (not owned; it must outlive the
    // engine) and its histogram; the layer shows the image and the cast
    // values are measured. Once per engine: the compression's analysis
    // belongs to the first image.
    [[nodiscard]] int Init(ZarvelTexLayer* layer, ZarvelImageTile* tile, tagHistogramData* histogram);
    // A render made once (the full-resolution one) keeps no compression
    // analysis for later renders: it is freed as soon as the compressed
    // image exists, before the effects' own full-size images are made.
    // uneditedRead, when given, makes the render the last use of the
    // unedited pixels: the compression may change them in place (and the
    // render then writes its result over them: the layer shows them, and
    // the work images go after the render), and uneditedRead is called
    // once they are no longer the unedited image (compressed) or no longer
    // read: their owner lets them go as such.
    // With readAgain too, they also go while the compression works out its
    // gain map, and readAgain brings them back into the engine's tile for
    // its render (0, or the reader's code).
    void SetSingleRender(bool single, std::function<void()> uneditedRead = nullptr,
                         std::function<int()> readAgain = nullptr)
    {
        m_singleRender = single;
        m_uneditedRead = single ? std::move(uneditedRead) : nullptr;
        m_uneditedReadAgain = single && m_uneditedRead ? std::move(readAgain) : nullptr;
    }
    // With a window to show, the first compressed copy is made on a thread
    // of its own: until it is taken in, the tiles are processed from the
    // unedited image. Renders of other settings, readouts and a single
    // render wait for it; a failure to make it is returned by every render
    // that needs it, until the compression is asked for again.
    void SetCompressInBackground(bool background) { m_compressInBackground = background; }
    bool CompressionUnderWay() const;
    // Takes in a compressed copy made in the background: true when one was
    // taken in (the tiles are then stale), never waiting unless wait.
    bool TakeInCompression(bool wait);
    // Frees the work mip map's images, the compressed copy and the render's
    // scratch rows once the layer holds a render's result; the engine renders again only after
    // Init.
    void ReleaseWorkImages();
    // The 3 x 3 kernel of sharpening (not owned); the model's by default.
    void SetSharpenKernel(ZarvelKernel* kernel) { m_sharpenKernel = kernel; }

    // Brings the layer's tiles that the scene shows up to date with the
    // compression of the shown settings (the owner's current or before
    // settings) and the tables of the last GenerateMapTables.
    [[nodiscard]] int ApplyEffects(const ZarvelScene& scene, const ProStateData& shown);
    // Processes the tiles of the scene not yet done at the current level.
    [[nodiscard]] int ApplyEffectToLayer(const ZarvelScene& scene);
    [[nodiscard]] int TexRectForScene(const ZarvelScene& scene, VRect& rect) const;
    // Tile (row, col) of an image as a scene at magnification 1.
    static ZarvelScene TexTileCoordsToScene(const ZarvelImageTile* image, int row, int col);
    // The processed colour at the scene's top left (16-bit samples >> 7).
    [[nodiscard]] int EffectsValueAt(const ZarvelScene& scene, uint8_t* rgb);

    // The effects on one whole tile, as a plain form of what the render
    // does tile by tile: colour effects in place; clarity and sharpening
    // from in to out (in is left blurred). 1005 for other sample sizes.
    [[nodiscard]] int ApplyColorEffectsOnTile(ZarvelImageTile* tile);
    [[nodiscard]] int ApplyClarity(ZarvelImageTile* in, ZarvelImageTile* out);
    [[nodiscard]] int ApplySharpness(ZarvelImageTile* in, ZarvelImageTile* out);

    // Vibrance and gray purity of one pixel.
    static void _Saturation(uint8_t& r, uint8_t& g, uint8_t& b, int8_t amount);
    static void _Saturation(uint16_t& r, uint16_t& g, uint16_t& b, int8_t amount);
    static void _GrayPurity(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t amount, uint8_t threshold);
    static void _GrayPurity(uint16_t& r, uint16_t& g, uint16_t& b, uint16_t amount, uint16_t threshold);

    ZarvelImageTile* EffectTile() const { return m_effectTile; }
    bool IsDravikActive() const { return m_bIsDravikActive; }
    int DravikStrength() const { return m_dravikSession.Strength(); }
    bool IsCompressionAnalysed()
    {
        (void)TakeInCompression(true);
        return m_dravikSession.IsAnalysed();
    }
    // Whether the engine holds a compressed copy of the image besides the
    // work mip map's (a single render drops it).
    bool HoldsCompressedCopy()
    {
        (void)TakeInCompression(true);
        return m_ownEffectTile != nullptr;
    }

    // The histogram of the unedited image and the layer the processed tiles
    // go to; neither is owned. Tables are rebuilt only once both are set.
    void SetHistograms(tagHistogramData* histograms) { m_Histograms = histograms; }
    void SetEffectLayer(ZarvelTexLayer* layer) { mEffectLayer = layer; }
    void SetCastValues(const CastValues& values) { mCastValues = values; }

    // Rebuilds what a change of the shown settings needs rebuilt.
    void GenerateMapTables(ProStateData& settings);
    // Fills three 256-entry tables from the settings.
    void GenerateMapTable(ProStateData& settings, tagDynamicRange& range, uint8_t* red, uint8_t* green,
                          uint8_t* blue);
    void GenerateCurveMapTableIfRequired(ProStateData& settings);
    int GeneratePunchTable(int amount);
    int ApplyPunch(int amount, uint16_t* red, uint16_t* green, uint16_t* blue);

    // Whether the map and punch tables of a and b are built from the same
    // values (each as the builder reads it).
    static bool isMapTablesEqual(const ProStateData& a, const ProStateData& b);
    static bool isDynamicRangeEqual(ProStateData& a, ProStateData& b);
    static bool isCurveMapsEqual(ProStateData& a, ProStateData& b);

    // Whether the shown settings change the image, or tables exist (every
    // pixel then goes through them).
    bool WillCurrentEffectChangeImageData() const;

    // HSB: hue 0..360, saturation and brightness 0..100. 16-bit samples are
    // in the host's range 0..32768.
    static void RGBtoHSB(const uint8_t* pixel, int* hsb) { KVColourModel::RGBtoHSB(pixel, hsb); }
    static void RGBtoHSB(const uint16_t* pixel, int* hsb) { KVColourModel::RGBtoHSB(pixel, hsb); }
    // 0 for the same colour, 1 and above for unlike ones.
    static float GetColorDifference(const int* hsbA, const int* hsbB)
    {
        return KVColourModel::GetColorDifference(hsbA, hsbB);
    }

    bool IsEffectAppliedToTile(int row, int col, int level) const;
    void SetEffectAppliedToTile(int row, int col, int level);
    void ClearEffectAppliedToTiles();
    static VRect SceneToTexTileRect(const ZarvelScene& scene);
    [[nodiscard]] int MipLevelForScene(const ZarvelScene& scene, int& level) const;

    const uint8_t* MapTable(Channel channel) const { return mMapTable[channel]; }
    const uint8_t* CurveMapTable(Channel channel) const { return mCurveMapTable[channel]; }
    bool IsCurveMapTableValid(Channel channel) const { return mCurveMapTableValid[channel]; }
    const uint8_t* PunchTable() const { return m_punchTable; }
    bool IsValidMapTable() const { return m_isValidMapTable; }
    const ProStateData& EffectPreviewData() const { return mEffectPreviewData; }
    int CurrentEffectMipLevel() const { return m_curEffectMipLevel; }
    void SetCurrentEffectMipLevel(int level) { m_curEffectMipLevel = level; }

private:
    // What the per-pixel stages need of the shown settings.
    KVEffectsColourSettings ColourSettings() const;
    KVEffectsDetailSettings DetailSettings() const;
    // What a render of the shown settings does to the pixels.
    KVEffectsProcessing Processing() const;
    // Compression of a fresh copy of the unedited image by settings.
    [[nodiscard]] int RedoCompression(const ProStateData& settings);
    // The first compressed copy into rows of the engine's own, on a thread
    // of its own when background is true.
    [[nodiscard]] int CompressIntoOwnCopy(bool background);
    // The work mip map, the layer, the cast values and the tables follow a
    // new effect image.
    [[nodiscard]] int ShowNewEffectImage();
    // The layer shows a copy of the effect image of its own, apart from
    // the work mip map the tiles are processed from.
    [[nodiscard]] int HandOverEffectImage();
    // The layer shows the effect image's own rows; its copy comes when a
    // render writes to the layer (m_layerCopyPending).
    [[nodiscard]] int ShowEffectImage();
    // For a render whose result may go over the effect image: the layer
    // shows the work mip map's level 0 itself.
    [[nodiscard]] int LendEffectImageToLayer();
    // Frees the layer's level-0 rows until HandOverEffectImage fills it again.
    void ReleaseLayerImage();
    // Whether the render is the last use of the unedited pixels and the
    // engine holds nothing in their place, so it may write over them.
    bool MayRenderOverUnedited() const;
    // The result goes over the unedited pixels, which the layer shows.
    [[nodiscard]] int RenderOverUnedited();
    // Calls and forgets the single render's uneditedRead.
    void LetUneditedGo();
    // The last use's compression: the unedited pixels compressed where
    // they are, away while the gain map is worked out when they can be read
    // again.
    [[nodiscard]] int CompressUneditedInPlace();
    // Marks every tile of the layer stale and makes level current.
    [[nodiscard]] int RestartLevel(int level);
    template <class Sample>
    [[nodiscard]] int ProcessTiles(ZarvelImageTile* source, ZarvelImageTile* destination, const VRect& tiles,
                                   int level);

    // The colour and detail passes of one depth, made once for the
    // processing they were made for (their 16-bit tables alone are
    // hundreds of kilobytes) and kept while it stays the same.
    template <class Sample>
    struct Passes {
        KVEffectsProcessing madeFor;
        const ZarvelKernel* kernel = nullptr;
        bool lookupTables = false;
        std::optional<KVEffectsColourPass<Sample>> colour;
        std::optional<KVEffectsDetailPass<Sample>> detail;
    };
    template <class Sample>
    const Passes<Sample>& CurrentPasses();
    // A processed tile as one key: level, row and column.
    static uint64_t TileKey(int row, int col, int level);

    KVDravik m_dravikSession;
    ZarvelKernel* m_sharpenKernel = nullptr;
    tagHistogramData* m_Histograms = nullptr;
    ProStateData mEffectPreviewData;
    tagDynamicRange m_DynamicRange;
    CastValues mCastValues = CastValues::Neutral();
    uint8_t m_punchTable[256] = {};
    uint8_t mMapTable[3][256] = {};
    uint8_t mCurveMapTable[3][256] = {};
    bool mCurveMapTableValid[3] = {};
    bool m_bIsDravikActive = false;
    bool m_singleRender = false;
    // The layer reads the effect image's rows and gets its own copy only
    // when a render writes its level 0: a single render mostly hands it the
    // compressed image or its result instead, and a window's renders below
    // full size write the layer's own reduced levels, so a whole copy made
    // at Init would go unused.
    bool m_layerCopyPending = false;
    // The layer's level 0 is the work mip map's: the render writes over
    // the effect image, which then goes.
    bool m_rendersInPlace = false;
    std::function<void()> m_uneditedRead;
    std::function<int()> m_uneditedReadAgain;
    ZarvelTexLayer* mEffectLayer = nullptr;
    ZarvelImageTile* m_origTile = nullptr;
    // m_origTile, or m_ownEffectTile; after a single render, the work mip
    // map's level 0, which holds the compressed pixels then.
    ZarvelImageTile* m_effectTile = nullptr;
    std::unique_ptr<ZarvelImageTile> m_ownEffectTile;  // the compressed copy
    struct Compressed {
        std::unique_ptr<ZarvelImageTile> image;
        int status = 0;
    };
    bool m_compressInBackground = false;
    // The copy under way reads m_origTile and uses m_dravikSession, which
    // nothing else touches until it is taken in.
    std::future<Compressed> m_pendingCompression;
    // The settings the unedited stand-in is shown for.
    ProStateData m_standInFor;
    // The code the background compression failed with (logged), which the
    // renders of its settings return.
    int m_compressionFailure = 0;
    ZarvelImageMipMap m_workMIP;                   // level 0: the effect image
    // The tile renderer's work memory, kept between renders.
    std::tuple<KVEffectsTileRenderer<uint8_t>::Scratch, KVEffectsTileRenderer<uint16_t>::Scratch> m_scratch;
    std::tuple<Passes<uint8_t>, Passes<uint16_t>> m_passes;
    std::unordered_set<uint64_t> m_effectAppliedTiles;
    int m_curEffectMipLevel = -1;
    bool m_isAnyChangeInData = false;
    bool m_isValidMapTable = false;
};
