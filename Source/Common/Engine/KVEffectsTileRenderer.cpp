#include "KVEffectsTileRenderer.h"

#include <algorithm>
#include <cstring>

#include "ZarvelBoxBlur.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"

// A worker's two work images, rows of the work rectangle's width.
template <class Sample>
struct KVEffectsTileRenderer<Sample>::Buffers {
    std::vector<Sample> effected;  // colour pass, then clarity in place
    std::vector<Sample> blurred;
    std::vector<Sample> rowBlur;   // sharpening's 3 x 3 blur of one row
};

template <class Sample>
KVEffectsTileRenderer<Sample>::KVEffectsTileRenderer(const KVEffectsColourPass<Sample>& colour,
                                                     const KVEffectsDetailPass<Sample>& detail,
                                                     const ZarvelImageTile& source, ZarvelImageTile& destination)
    : m_colour(colour),
      m_detail(detail),
      m_source(source),
      m_destination(destination),
      m_width(source.columns()),
      m_height(source.rows()),
      m_planes(source.m_planes),
      m_clarityRadius(std::min({source.columns(), source.rows(), 80}))
{
}

template <class Sample>
int KVEffectsTileRenderer<Sample>::Border() const
{
    return (m_detail.Clarifies() ? m_clarityRadius : 0) + (m_detail.Sharpens() ? 1 : 0);
}

template <class Sample>
const Sample* KVEffectsTileRenderer<Sample>::SourceRow(int row) const
{
    return reinterpret_cast<const Sample*>(m_source.bits(row));
}

template <class Sample>
Sample* KVEffectsTileRenderer<Sample>::DestinationRow(int row) const
{
    return reinterpret_cast<Sample*>(m_destination.bits(row));
}

template <class Sample>
void KVEffectsTileRenderer<Sample>::Render(const std::vector<VPoint>& tiles, std::vector<int>& status) const
{
    status.assign(tiles.size(), 0);
    const bool ran = ZarvelParallel::ForRows(static_cast<int>(tiles.size()), 1, [&](int first, int end) {
        Buffers buffers;
        for (int i = first; i < end; ++i) {
            const int top = tiles[i].v * kTileSize;
            const int left = tiles[i].h * kTileSize;
            const VRect inner{top, left, std::min(top + kTileSize, m_height), std::min(left + kTileSize, m_width)};
            status[i] = RenderTile(inner, buffers);
        }
    });
    (void)ran;  // no cancel flag: every tile ran
}

template <class Sample>
int KVEffectsTileRenderer<Sample>::RenderTile(const VRect& inner, Buffers& buffers) const
{
    const int planes = m_planes;
    const int innerWidth = inner.right - inner.left;
    const size_t innerOffset = static_cast<size_t>(inner.left) * static_cast<size_t>(planes);
    const int border = Border();
    if (border == 0) {
        for (int y = inner.top; y < inner.bottom; ++y)
            m_colour.Row(SourceRow(y) + innerOffset, DestinationRow(y) + innerOffset, innerWidth, planes);
        return 0;
    }

    // The work rectangle: the tile and its border, inside the image.
    const VRect work{std::max(inner.top - border, 0), std::max(inner.left - border, 0),
                     std::min(inner.bottom + border, m_height), std::min(inner.right + border, m_width)};
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const size_t rowSamples = static_cast<size_t>(workWidth) * static_cast<size_t>(planes);
    buffers.effected.resize(rowSamples * static_cast<size_t>(workHeight));
    auto effected = [&](int y) { return buffers.effected.data() + static_cast<size_t>(y - work.top) * rowSamples; };
    const size_t workOffset = static_cast<size_t>(work.left) * static_cast<size_t>(planes);
    for (int y = work.top; y < work.bottom; ++y)
        m_colour.Row(SourceRow(y) + workOffset, effected(y), workWidth, planes);

    const size_t innerInWork = static_cast<size_t>(inner.left - work.left) * static_cast<size_t>(planes);
    if (m_detail.Clarifies()) {
        buffers.blurred = buffers.effected;
        ZarvelRowImage image = ZarvelRowImage::ofBuffer(reinterpret_cast<unsigned char*>(buffers.blurred.data()),
                                                        static_cast<long>(rowSamples * sizeof(Sample)), workHeight,
                                                        workWidth, sizeof(Sample), planes);
        image.hasTransparency = m_source.m_bHasTransparency;
        const auto r = static_cast<int16_t>(m_clarityRadius);
        if (const int status = ZarvelBoxBlur::run(image, Rect{static_cast<int16_t>(-r), static_cast<int16_t>(-r), r, r});
            status != 0)
            return status;
        auto blurred = [&](int y) { return buffers.blurred.data() + static_cast<size_t>(y - work.top) * rowSamples; };
        if (!m_detail.Sharpens()) {
            for (int y = inner.top; y < inner.bottom; ++y)
                m_detail.ClarityRow(effected(y) + innerInWork, blurred(y) + innerInWork,
                                    DestinationRow(y) + innerOffset, innerWidth, planes);
            return 0;
        }
        // Sharpening reads one pixel around the tile: clarity covers that ring.
        const int ringTop = std::max(inner.top - 1, work.top);
        const int ringBottom = std::min(inner.bottom + 1, work.bottom);
        const int ringLeft = std::max(inner.left - 1, work.left);
        const int ringWidth = std::min(inner.right + 1, work.right) - ringLeft;
        const size_t ringOffset = static_cast<size_t>(ringLeft - work.left) * static_cast<size_t>(planes);
        for (int y = ringTop; y < ringBottom; ++y)
            m_detail.ClarityRow(effected(y) + ringOffset, blurred(y) + ringOffset, effected(y) + ringOffset,
                                ringWidth, planes);
    }

    buffers.rowBlur.resize(static_cast<size_t>(innerWidth) * static_cast<size_t>(planes));
    for (int y = inner.top; y < inner.bottom; ++y) {
        const int local = y - work.top;
        const Sample* rows[3] = {effected(work.top + KVEffectsDetailPass<Sample>::Reflect(local - 1, workHeight)),
                                 effected(y),
                                 effected(work.top + KVEffectsDetailPass<Sample>::Reflect(local + 1, workHeight))};
        m_detail.BlurRow(rows, workWidth, inner.left - work.left, innerWidth, planes, buffers.rowBlur.data());
        m_detail.SharpenRow(effected(y) + innerInWork, buffers.rowBlur.data(), DestinationRow(y) + innerOffset,
                            innerWidth, planes);
    }
    return 0;
}

template class KVEffectsTileRenderer<uint8_t>;
template class KVEffectsTileRenderer<uint16_t>;
