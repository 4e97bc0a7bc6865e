// ZarvelPSImageCache: the blend of two caches into this one.

#include <cstdint>

#include "ZarvelCacheBlend.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

// Rows per strip: one strip of a 6000-pixel RGB row set is about 1 MB at
// 8 bits, enough to outweigh the hand-over to a pool thread.
constexpr int kMinRowsPerStrip = 16;

// Extra channels are left out of the comparison because the row layout carries a separate count
// for each cache.
bool SameGeometry(const ZarvelPSImageCache& a, const ZarvelPSImageCache& b)
{
    return a.m_width == b.m_width && a.m_height == b.m_height && a.m_bytesPerChannel == b.m_bytesPerChannel &&
           a.m_channels == b.m_channels;
}

void BlendPixelRows(ZarvelPSImageCache& out, const ZarvelPSImageCache& a, const ZarvelPSImageCache& b,
                    uint32_t weightA, int firstRow, int endRow)
{
    ZarvelCacheBlend::PixelRowLayout layout;
    layout.width = a.m_width;
    layout.colourChannels = a.m_channels;
    layout.aExtraChannels = a.m_extraChannels;
    layout.bExtraChannels = b.m_extraChannels;
    layout.outExtraChannels = out.m_extraChannels;
    for (int row = firstRow; row < endRow; ++row) {
        // Create has already refused depths other than 1 and 2, so the other branch can treat
        // samples as 16-bit.
        if (out.m_bytesPerChannel == 1)
            ZarvelCacheBlend::PixelRow8(out.GetData(row), a.GetData(row), b.GetData(row), layout, weightA);
        else
            ZarvelCacheBlend::PixelRow16(reinterpret_cast<uint16_t*>(out.GetData(row)),
                                         reinterpret_cast<const uint16_t*>(a.GetData(row)),
                                         reinterpret_cast<const uint16_t*>(b.GetData(row)), layout, weightA);
    }
}

// A cache without a given plane yields null rows here, so the row blends are called with null
// pointers when one side, or the output, lacks a mask.
void BlendMaskRows(ZarvelPSImageCache& out, const ZarvelPSImageCache& a, const ZarvelPSImageCache& b,
                   int percent, int firstRow, int endRow)
{
    for (int row = firstRow; row < endRow; ++row)
        ZarvelCacheBlend::Blend8Bit(out.GetMask(row), a.GetMask(row), b.GetMask(row), percent, out.m_width);
    for (int row = firstRow; row < endRow; ++row) {
        if (out.m_bytesPerChannel == 1)
            ZarvelCacheBlend::Blend8Bit(out.GetLayerMaskData(row), a.GetLayerMaskData(row),
                                        b.GetLayerMaskData(row), percent, out.m_width);
        else
            ZarvelCacheBlend::Blend16Bit(reinterpret_cast<uint16_t*>(out.GetLayerMaskData(row)),
                                         reinterpret_cast<const uint16_t*>(a.GetLayerMaskData(row)),
                                         reinterpret_cast<const uint16_t*>(b.GetLayerMaskData(row)), percent,
                                         out.m_width);
    }
}

} // namespace

// Fills this cache with a mix of a and b. Refusals return kBlendRefused before anything here
// changes, but a failed allocation comes after the old image may already be gone.
int ZarvelPSImageCache::Create(const ZarvelPSImageCache* a, const ZarvelPSImageCache* b, int percent)
{
    percent = ZarvelCacheBlend::ClampPercent(percent);
    // The second source may be missing only at full weight for a; a then stands in for both sides
    // below.
    if (a == nullptr || (b == nullptr && percent <= 99))
        return kBlendRefused;
    if (b == nullptr)
        b = a;
    // Re-creating this cache frees its planes, so it cannot also be a source;
    // sources must be whole and of one geometry, or rows would be read out
    // of bounds.
    if (a == this || b == this || !a->IsComplete() || !b->IsComplete() || !SameGeometry(*a, *b))
        return kBlendRefused;
    if (a->m_bytesPerChannel != 1 && a->m_bytesPerChannel != 2)
        return kBlendRefused;

    // The output gets a plane if either source has one. Extra channels collapse to at most one:
    // sources with 2 and 0 extras give an output with 1.
    const bool anyExtra = a->m_extraChannels > 0 || b->m_extraChannels > 0;
    const bool anyMask = a->m_maskBands[0] != nullptr || b->m_maskBands[0] != nullptr;
    const bool anyLayerMask = a->m_layerMaskBands[0] != nullptr || b->m_layerMaskBands[0] != nullptr;
    // The image mode comes from a, as SameGeometry does not compare modes. If this cache already
    // has the same layout, its bands are reused and overwritten.
    const int created = Create(a->m_imageMode, a->m_width, a->m_height, a->m_bytesPerChannel, a->m_channels,
                               anyExtra ? 1 : 0, anyMask ? 1 : 0, anyLayerMask ? 1 : 0);
    if (created != 0)
        return created;

    // Computed once for all pixel rows, while the mask rows take the percentage itself. The strips
    // capture these locals by reference, so ForRows has to finish them before it returns.
    const uint32_t weightA = ZarvelCacheBlend::WeightOfA(percent);
    (void)ZarvelParallel::ForRows(m_height, kMinRowsPerStrip, [&](int firstRow, int endRow) {
        BlendPixelRows(*this, *a, *b, weightA, firstRow, endRow);
        BlendMaskRows(*this, *a, *b, percent, firstRow, endRow);
    });
    return 0;
}
