// Processing the visible texture tiles of the effect layer and reading the
// processed colour back.
#include <algorithm>
#include <vector>

#include "KVEffectsTileRenderer.h"
#include "KVLookupData.h"
#include "KVProEffects.h"
#include "KVSharpenKernel.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelTexLayer.h"
#include "ZarvelTexTileGrid.h"
#include "ZarvelUtils.h"

namespace {

// Brings the visible tiles of the effect layer up to date and reads processed colour back from it.
// ApplyEffectToLayer turns a scene into a rectangle of tiles at one mip level, matches the working
// image with the layer's image at that level, and passes both to ProcessTiles, which renders the
// tiles not yet marked and then marks them. The render uses the passes kept by CurrentPasses,
// built from the preview settings through ColourSettings and DetailSettings. EffectsValueAt
// renders nothing, so the layer has to be processed before its values reflect the settings.
bool SameLayout(const ZarvelImageTile& a, const ZarvelImageTile& b)
{
    return a.m_planes == b.m_planes && a.m_planeBytes == b.m_planeBytes && a.rows() == b.rows() &&
           a.columns() == b.columns() && a.m_planes >= 3;
}

}  // namespace

// The map and punch entries point at this object's own tables rather than at copies. Processing()
// copies their 256 entries and clears the pointers, so that comparisons see table contents and not
// addresses.
KVEffectsColourSettings KVProEffects::ColourSettings() const
{
    KVEffectsColourSettings s;
    const ProStateData& shown = mEffectPreviewData;
    if (m_isValidMapTable)
        for (int c = 0; c < 3; ++c)
            s.map[c] = mMapTable[c];
    if (static_cast<int8_t>(shown.mToneData.mPunchAmount) != 0)
        s.punch = m_punchTable;
    const ProEpiblendData& skin = shown.mEpiblendData;
    // The fade weakens the skin shift: with a fade of 25 and a difference of 40, both within their
    // limits, keep is 75 and the shift 40 * 75 / 100 = 30. The division drops the fraction towards
    // zero, so -7 at keep 50 gives -3.
    const int keep = 100 - ProEpiblendData::kFade.clamp(skin.mFadeAmount);
    const int diffs[3] = {skin.mRedColorDiff, skin.mGreenColorDiff, skin.mBlueColorDiff};
    for (int c = 0; c < 3; ++c)
        s.skinDifference[c] = ProEpiblendData::kColorDiff.clamp(diffs[c]) * keep / 100;
    // The skin stage runs only with optimisation on and a shift left after fading. With it off,
    // TableInputsOf counts the same shift among the map table inputs instead.
    s.skin = skin.mEnableCSO && (s.skinDifference[0] != 0 || s.skinDifference[1] != 0 || s.skinDifference[2] != 0);
    RGBtoHSB(skin.mAvgColor, s.skinReference);
    s.grayAmount = shown.mColorData.mGrayPurityAmount;
    s.grayThreshold = shown.mColorData.mGrayThresholdAmount;
    s.vibrance = shown.mColorData.mVibranceAmount;
    return s;
}

KVEffectsDetailSettings KVProEffects::DetailSettings() const
{
    KVEffectsDetailSettings s;
    const ProStateData& shown = mEffectPreviewData;
    s.clarity = shown.mToneData.mClarityAmount;
    const ProDetailData& detail = shown.mDetailData;
    // Turning detail mode off reads as zero sharpening, whatever amount is stored, while clarity
    // is unaffected by that switch.
    s.sharpening = detail.mEnableDetailMode ? detail.mSharpeningAmount : 0;
    s.protectShadows = detail.mEnableDSShadows;
    s.protectHighlights = detail.mEnableDSHighlights;
    s.protectSkin = detail.mEnableDSSkin;
    RGBtoHSB(shown.mEpiblendData.mAvgColor, s.skinReference);
    return s;
}

// Gives the tiles a scene covers, counted at the mip level that suits the scene. On failure the
// status is logged here and rect is left untouched, so callers only need to pass the status on.
int KVProEffects::TexRectForScene(const ZarvelScene& scene, VRect& rect) const
{
    int level = 0;
    if (const int status = MipLevelForScene(scene, level); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // Both magnifications are replaced in a copy by the level's own, so the rectangle is counted
    // in that level's tiles and not at the scene's display scale.
    ZarvelScene atLevel = scene;
    atLevel.m_hMag = atLevel.m_vMag = ZarvelUtils::levelToMag(level);
    rect = SceneToTexTileRect(atLevel);
    return 0;
}

// Tiles on the right and bottom edges are cut to the image: if it is one and a half tiles wide,
// column 1 gets half a tile's width. A column or row beyond the last tile would give a width or
// height of zero or less, so pass existing tiles only.
ZarvelScene KVProEffects::TexTileCoordsToScene(const ZarvelImageTile* image, int row, int col)
{
    constexpr int size = ZarvelTexTileGrid::kTileSize;
    const int left = col * size;
    const int top = row * size;
    const int width = std::min(size, image->columns() - left);
    const int height = std::min(size, image->rows() - top);
    return ZarvelScene(1, 1, static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                       static_cast<float>(height));
}

int KVProEffects::ApplyEffectToLayer(const ZarvelScene& scene)
{
    VRect rect{};
    if (const int status = TexRectForScene(scene, rect); status != 0)
        return status;
    // The rectangle was worked out for the scene's level, but the images and tile marks below use
    // this stored one, so the two have to agree before the call.
    const int level = m_curEffectMipLevel;
    // The layer reads the effect image's rows until a render writes over
    // them: only a full-size render does, the others write the layer's own
    // reduced levels. A first frame at Fit copies no whole photograph.
    if (level == 0 && m_layerCopyPending) {
        ClearEffectAppliedToTiles();
        // Written back so that the level stays what it was on entry, whatever clearing the marks
        // does to it.
        m_curEffectMipLevel = level;
        if (const int status = HandOverEffectImage(); status != 0)
            return status;
    }
    // Fetched after any hand-over, so neither pointer dates from before it. A negative level gives
    // null and ends in the error below.
    ZarvelImageTile* destination = level < 0 ? nullptr : mEffectLayer->ImageMipMap()->GetImageAtLevel(level);
    ZarvelImageTile* source = level < 0 ? nullptr : m_workMIP.GetImageAtLevel(level);
    if (destination == nullptr || source == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    // Tile coordinates and sample type are taken from the source alone and used on both images, so
    // size, planes and sample width must match, with at least three planes for colour.
    if (!SameLayout(*source, *destination)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The scene may reach past the image: only its tiles count.
    rect.top = std::max(rect.top, 0);
    rect.left = std::max(rect.left, 0);
    // The bounds are inclusive, hence the minus one. A scene wholly outside the image leaves
    // bottom above top or right before left, and ProcessTiles then finds nothing to do and returns
    // 0.
    rect.bottom = std::min(rect.bottom, ZarvelTexTileGrid::TileCount(source->rows()) - 1);
    rect.right = std::min(rect.right, ZarvelTexTileGrid::TileCount(source->columns()) - 1);
    if (source->m_planeBytes == 1)
        return ProcessTiles<uint8_t>(source, destination, rect, level);
    if (source->m_planeBytes == 2)
        return ProcessTiles<uint16_t>(source, destination, rect, level);
    return ZARVEL_LOGGED(kZarvelBadArgument);
}

// Renders the unmarked tiles of the rectangle in one go. Marks are set only once the whole render
// succeeds, so after a failure every pending tile is tried again by the next call.
template <class Sample>
int KVProEffects::ProcessTiles(ZarvelImageTile* source, ZarvelImageTile* destination, const VRect& tiles, int level)
{
    std::vector<VPoint> pending;
    for (int row = tiles.top; row <= tiles.bottom; ++row)
        for (int col = tiles.left; col <= tiles.right; ++col)
            if (!IsEffectAppliedToTile(row, col, level))
                pending.push_back(VPoint{row, col});
    // Leaves before the row checks and the pass comparison, which keeps repeated calls on a
    // finished view cheap.
    if (pending.empty())
        return 0;
    // Only the rows the tiles read (with the widest border) and write must
    // be there; band storage has them all or lacks whole bands, so the
    // first and last row of each band in reach tell.
    constexpr int size = ZarvelTexTileGrid::kTileSize;
    constexpr int border = kClarityBorder + 1;
    const int firstRow = std::max(tiles.top * size - border, 0);
    const int endRow = std::min((tiles.bottom + 1) * size + border, source->rows());
    // With bands of 64 rows, firstRow 100 and endRow 200, this tests rows 100 and 127, 128 and
    // 191, then 192 and 199.
    for (int band = firstRow / ZarvelImageTile::kBandRows; band * ZarvelImageTile::kBandRows < endRow; ++band) {
        const int first = std::max(band * ZarvelImageTile::kBandRows, firstRow);
        const int last = std::min((band + 1) * ZarvelImageTile::kBandRows, endRow) - 1;
        for (const int y : {first, last})
            if (source->bits(y) == nullptr || destination->bits(y) == nullptr)
                return ZARVEL_LOGGED(kZarvelMissingObject);
    }

    const Passes<Sample>& passes = CurrentPasses<Sample>();
    auto& scratch = std::get<typename KVEffectsTileRenderer<Sample>::Scratch>(m_scratch);
    const KVEffectsTileRenderer<Sample> renderer(*passes.colour, *passes.detail, *source, *destination, scratch);
    if (const int status = renderer.Render(pending); status != 0)
        return status;
    for (const VPoint& tile : pending)
        SetEffectAppliedToTile(tile.v, tile.h, level);
    return 0;
}

// Keeps one set of passes per sample type and rebuilds it only when the settings, table contents,
// kernel or lookup table state differ. The reference points into m_passes, so a later rebuild
// changes what it refers to.
template <class Sample>
const KVProEffects::Passes<Sample>& KVProEffects::CurrentPasses()
{
    Passes<Sample>& passes = std::get<Passes<Sample>>(m_passes);
    const KVEffectsProcessing processing = Processing();
    const ZarvelKernel* kernel = m_sharpenKernel != nullptr ? m_sharpenKernel : KVSharpenKernel();
    const bool lookupTables = KVLookupData::IsLoaded();  // skin correction needs them
    if (!passes.colour || !passes.detail || !(passes.madeFor == processing) || passes.kernel != kernel ||
        passes.lookupTables != lookupTables) {
        // Built from fresh settings and not from processing, whose table pointers have been
        // cleared for the comparison.
        passes.colour.emplace(ColourSettings());
        passes.detail.emplace(DetailSettings(), kernel);
        passes.madeFor = processing;
        passes.kernel = kernel;
        passes.lookupTables = lookupTables;
    }
    return passes;
}

int KVProEffects::EffectsValueAt(const ZarvelScene& scene, uint8_t* rgb)
{
    int level = 0;
    if (const int status = MipLevelForScene(scene, level); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // While changes are outstanding, only the level last worked on can hold current colour, so
    // other levels are refused.
    if (level != m_curEffectMipLevel && m_isAnyChangeInData) {
        ZarvelErrors::LogEntry("KVProEffects::EffectsValueAt> CAUTION! Effect data has not been applied to current MIP\n");
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelImageTile* image = mEffectLayer->ImageMipMap()->GetImageAtLevel(level);
    if (image == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    const float mag = ZarvelUtils::levelToMag(level);
    // Scene positions are scaled to the level and rounded: 101 at a magnification of 0.5 becomes
    // 50.5, plus 0.5 gives pixel 51.
    const int x = static_cast<int>(scene.m_left * mag + 0.5f);
    const int y = static_cast<int>(scene.m_top * mag + 0.5f);
    const unsigned char* row = x >= 0 && y >= 0 && x < image->columns() && y < image->rows() ? image->bits(y) : nullptr;
    if (row == nullptr || image->m_planes < 3) {
        ZarvelErrors::LogEntry("KVProEffects::EffectsValueAt> There is some problem asking for out of bound area\n");
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const size_t at = static_cast<size_t>(x) * static_cast<size_t>(image->m_planes);
    for (int c = 0; c < 3; ++c) {
        // Two-byte samples are brought to eight bits by dropping seven: 16384 gives 128, and 32768
        // gives 256, which is limited to 255.
        if (image->m_planeBytes == 2)
            rgb[c] = static_cast<uint8_t>(std::min(reinterpret_cast<const uint16_t*>(row)[at + c] >> 7, 255));
        else
            rgb[c] = row[at + c];
    }
    // A stale tile is only logged. The value already read is still returned with status 0.
    if (m_isAnyChangeInData) {
        VRect tiles{};
        if (TexRectForScene(scene, tiles) == 0)
            for (int r = tiles.top; r <= tiles.bottom; ++r)
                for (int c = tiles.left; c <= tiles.right; ++c)
                    if (!IsEffectAppliedToTile(r, c, level))
                        ZarvelErrors::LogEntry("KVProEffects::EffectsValueAt> Tile (r%d, c%d) not up to date!\n", r, c);
    }
    return 0;
}
