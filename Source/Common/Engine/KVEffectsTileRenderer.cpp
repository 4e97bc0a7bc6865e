#include "KVEffectsTileRenderer.h"

#include <algorithm>
#include <cstring>

#include "ZarvelBoxBlur.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"
#include "ZarvelTexTileGrid.h"

namespace {

// Rows per strip of the region passes: enough work to be worth a hand-over.
constexpr int kMinRowsPerStrip = 8;
// Tile rows that share a region of a wide border: the scratch rows stay
// within this height and the border, whatever the image's size. Two keep
// the two scratch images at 512 rows and the border (a 16-bit 24-megapixel
// render's largest buffer at eight) for a border read about a third of the
// band instead of a twelfth; the colour pass and the blur are cheap beside
// the full-size planes they save.
constexpr int kRegionTileRows = 2;

// Grows a scratch buffer to exactly count samples, keeping nothing: the
// old rows go before the new ones come, and no growth policy rounds the
// size up.
template <class Sample> void GrowScratchRows(ZarvelUninitialisedVector<Sample>& buffer, size_t count)
{
    if (buffer.size() >= count)
        return;
    buffer = ZarvelUninitialisedVector<Sample>();
    buffer.resize(count);
}

// Whether b's rows are a's: the first row a has decides (a band storage
// may lack the bands a render does not reach).
bool TilesShareRows(const ZarvelImageTile& a, const ZarvelImageTile& b)
{
    if (&a == &b)
        return true;
    for (int row = 0; row < a.rows(); row += ZarvelImageTile::kBandRows)
        if (const unsigned char* first = a.bits(row); first != nullptr)
            return first == b.bits(row);
    return false;
}

}  // namespace

template <class Sample>
KVEffectsTileRenderer<Sample>::KVEffectsTileRenderer(const KVEffectsColourPass<Sample>& colour,
                                                     const KVEffectsDetailPass<Sample>& detail,
                                                     const ZarvelImageTile& source, ZarvelImageTile& destination,
                                                     Scratch& scratch)
    : m_colour(colour),
      m_detail(detail),
      m_source(source),
      m_destination(destination),
      m_scratch(scratch),
      m_width(source.columns()),
      m_height(source.rows()),
      m_planes(source.m_planes),
      m_clarityRadius(std::min({source.columns(), source.rows(), KVEffectsDetailPass<Sample>::kClarityRadius})),
      m_inPlace(TilesShareRows(source, destination))
{
}

template <class Sample>
int KVEffectsTileRenderer<Sample>::Border() const
{
    return (m_detail.Clarifies() ? m_clarityRadius : 0) + (m_detail.Sharpens() ? 1 : 0);
}

template <class Sample>
VRect KVEffectsTileRenderer<Sample>::TileRect(const VPoint& tile) const
{
    constexpr int size = ZarvelTexTileGrid::kTileSize;
    const int top = tile.v * size;
    const int left = tile.h * size;
    return VRect{top, left, std::min(top + size, m_height), std::min(left + size, m_width)};
}

template <class Sample>
const Sample* KVEffectsTileRenderer<Sample>::SourceRow(int row) const
{
    if (row >= m_savedTop && row < m_savedBottom)
        return m_scratch.saved.data() +
               static_cast<size_t>(row - m_savedTop) * static_cast<size_t>(m_width) * static_cast<size_t>(m_planes);
    return reinterpret_cast<const Sample*>(m_source.bits(row));
}

template <class Sample>
void KVEffectsTileRenderer<Sample>::SaveRowsBelowReads(const VRect& bounds) const
{
    // A band's border never reaches past the band above it.
    static_assert(KVEffectsDetailPass<Sample>::kClarityRadius + 1 <= ZarvelTexTileGrid::kTileSize);
    const int top = std::max(bounds.bottom - Border(), bounds.top);
    const size_t rowSamples = static_cast<size_t>(m_width) * static_cast<size_t>(m_planes);
    GrowScratchRows(m_scratch.saved, rowSamples * static_cast<size_t>(bounds.bottom - top));
    for (int y = top; y < bounds.bottom; ++y)
        std::memcpy(m_scratch.saved.data() + static_cast<size_t>(y - top) * rowSamples, m_source.bits(y),
                    rowSamples * sizeof(Sample));
    m_savedTop = top;
    m_savedBottom = bounds.bottom;
}

template <class Sample>
Sample* KVEffectsTileRenderer<Sample>::DestinationRow(int row) const
{
    return reinterpret_cast<Sample*>(m_destination.bits(row));
}

template <class Sample>
template <class Work>
void KVEffectsTileRenderer<Sample>::ForTiles(const std::vector<VPoint>& tiles, const Work& tileWork) const
{
    const bool ran = ZarvelParallel::ForRows(static_cast<int>(tiles.size()), 1, [&](int first, int end) {
        for (int i = first; i < end; ++i)
            tileWork(TileRect(tiles[static_cast<size_t>(i)]));
    });
    (void)ran;  // no cancel flag: every strip ran
}

template <class Sample>
void KVEffectsTileRenderer<Sample>::ColourTiles(const std::vector<VPoint>& tiles) const
{
    ForTiles(tiles, [&](const VRect& inner) {
        const size_t offset = static_cast<size_t>(inner.left) * static_cast<size_t>(m_planes);
        for (int y = inner.top; y < inner.bottom; ++y)
            m_colour.Row(SourceRow(y) + offset, DestinationRow(y) + offset, inner.right - inner.left, m_planes);
    });
}

template <class Sample>
int KVEffectsTileRenderer<Sample>::Render(const std::vector<VPoint>& tiles) const
{
    if (tiles.empty())
        return 0;
    const int border = Border();
    if (border == 0) {
        ColourTiles(tiles);
        return 0;
    }
    // In place, tiles as their own regions would read pixels their
    // neighbours are writing.
    if (border > kSharedRegionBorder || m_inPlace)
        return RenderBands(tiles);
    // A thin border costs little: each tile is its own region, small enough
    // to stay in the worker's cache.
    std::vector<int> status(tiles.size(), 0);
    const bool ran = ZarvelParallel::ForRows(static_cast<int>(tiles.size()), 1, [&](int first, int end) {
        thread_local Scratch scratch;
        for (int i = first; i < end; ++i)
            status[static_cast<size_t>(i)] = RenderRegion({tiles[static_cast<size_t>(i)]}, scratch);
    });
    (void)ran;  // no cancel flag: every strip ran
    for (const int s : status)
        if (s != 0)
            return s;
    return 0;
}

template <class Sample>
int KVEffectsTileRenderer<Sample>::RenderBands(const std::vector<VPoint>& tiles) const
{
    // Top down: in place, the rows above a band are the ones the band
    // before it saved.
    std::vector<VPoint> ordered(tiles);
    std::stable_sort(ordered.begin(), ordered.end(), [](const VPoint& a, const VPoint& b) { return a.v < b.v; });
    m_savedTop = m_savedBottom = 0;
    std::vector<VPoint> band;
    for (size_t i = 0; i < ordered.size();) {
        const int bandIndex = ordered[i].v / kRegionTileRows;
        band.clear();
        for (; i < ordered.size() && ordered[i].v / kRegionTileRows == bandIndex; ++i)
            band.push_back(ordered[i]);
        if (const int status = RenderRegion(band, m_scratch); status != 0)
            return status;
    }
    return 0;
}

template <class Sample>
int KVEffectsTileRenderer<Sample>::RenderRegion(const std::vector<VPoint>& tiles, Scratch& scratch) const
{
    const int border = Border();
    const int planes = m_planes;
    VRect bounds = TileRect(tiles.front());
    for (const VPoint& tile : tiles) {
        const VRect r = TileRect(tile);
        bounds = VRect{std::min(bounds.top, r.top), std::min(bounds.left, r.left), std::max(bounds.bottom, r.bottom),
                       std::max(bounds.right, r.right)};
    }
    // The work region: the tiles and their border, inside the image.
    const VRect work{std::max(bounds.top - border, 0), std::max(bounds.left - border, 0),
                     std::min(bounds.bottom + border, m_height), std::min(bounds.right + border, m_width)};
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const size_t rowSamples = static_cast<size_t>(workWidth) * static_cast<size_t>(planes);
    const size_t samples = rowSamples * static_cast<size_t>(workHeight);
    GrowScratchRows(scratch.effected, samples);
    Sample* const effectedBase = scratch.effected.data();
    auto effected = [&](int y) { return effectedBase + static_cast<size_t>(y - work.top) * rowSamples; };
    auto inWork = [&](const VRect& r) { return static_cast<size_t>(r.left - work.left) * static_cast<size_t>(planes); };
    auto inImage = [&](const VRect& r) { return static_cast<size_t>(r.left) * static_cast<size_t>(planes); };

    const size_t workOffset = inImage(work);
    bool ran = ZarvelParallel::ForRows(workHeight, kMinRowsPerStrip, [&](int first, int end) {
        for (int y = work.top + first; y < work.top + end; ++y)
            m_colour.Row(SourceRow(y) + workOffset, effected(y), workWidth, planes);
    });
    // The region's input is all read: from here on only its tiles are
    // written.
    if (m_inPlace)
        SaveRowsBelowReads(bounds);

    if (m_detail.Clarifies()) {
        GrowScratchRows(scratch.blurred, samples);
        Sample* const blurredBase = scratch.blurred.data();
        auto blurred = [&](int y) { return blurredBase + static_cast<size_t>(y - work.top) * rowSamples; };
        ran = ZarvelParallel::ForRows(workHeight, kMinRowsPerStrip, [&](int first, int end) {
            std::memcpy(blurred(work.top + first), effected(work.top + first),
                        static_cast<size_t>(end - first) * rowSamples * sizeof(Sample));
        });
        ZarvelRowImage image = ZarvelRowImage::ofBuffer(reinterpret_cast<unsigned char*>(blurredBase),
                                                        static_cast<long>(rowSamples * sizeof(Sample)), workHeight,
                                                        workWidth, sizeof(Sample), planes);
        image.hasTransparency = m_source.m_bHasTransparency;
        const auto r = static_cast<int16_t>(m_clarityRadius);
        if (const int status = ZarvelBoxBlur::run(image, Rect{static_cast<int16_t>(-r), static_cast<int16_t>(-r), r, r});
            status != 0)
            return status;
        if (!m_detail.Sharpens()) {
            ForTiles(tiles, [&](const VRect& inner) {
                for (int y = inner.top; y < inner.bottom; ++y)
                    m_detail.ClarityRow(effected(y) + inWork(inner), blurred(y) + inWork(inner),
                                        DestinationRow(y) + inImage(inner), inner.right - inner.left, planes);
            });
            return 0;
        }
        // Sharpening reads one pixel around the tiles: clarity covers that ring.
        const VRect ring{std::max(bounds.top - 1, work.top), std::max(bounds.left - 1, work.left),
                         std::min(bounds.bottom + 1, work.bottom), std::min(bounds.right + 1, work.right)};
        ran = ZarvelParallel::ForRows(ring.bottom - ring.top, kMinRowsPerStrip, [&](int first, int end) {
            for (int y = ring.top + first; y < ring.top + end; ++y)
                m_detail.ClarityRow(effected(y) + inWork(ring), blurred(y) + inWork(ring), effected(y) + inWork(ring),
                                    ring.right - ring.left, planes);
        });
    }
    (void)ran;  // no cancel flag: every strip ran

    ForTiles(tiles, [&](const VRect& inner) {
        const int innerWidth = inner.right - inner.left;
        std::vector<Sample> rowBlur(static_cast<size_t>(innerWidth) * static_cast<size_t>(planes));
        for (int y = inner.top; y < inner.bottom; ++y) {
            const int local = y - work.top;
            const Sample* rows[3] = {effected(work.top + KVEffectsDetailPass<Sample>::Reflect(local - 1, workHeight)),
                                     effected(y),
                                     effected(work.top + KVEffectsDetailPass<Sample>::Reflect(local + 1, workHeight))};
            m_detail.BlurRow(rows, workWidth, inner.left - work.left, innerWidth, planes, rowBlur.data());
            m_detail.SharpenRow(effected(y) + inWork(inner), rowBlur.data(), DestinationRow(y) + inImage(inner),
                                innerWidth, planes);
        }
    });
    return 0;
}

template class KVEffectsTileRenderer<uint8_t>;
template class KVEffectsTileRenderer<uint16_t>;
