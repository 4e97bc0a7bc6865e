/*
 * Blends one row of samples from two sources into an output row with fixed-point weights, for
 * pixel rows with or without alpha and for mask rows. The pixel entry points cap the weight and
 * hand it to a row routine picked by sample type and layout: without alpha that is a multiply and
 * a shift, with alpha the weight and both alphas are first turned into shares per pixel. The mask
 * entry points take a percent and scale it themselves. Nothing is kept between calls, and results
 * are rounded down.
 */
#include "ZarvelCacheBlend.h"

#include <algorithm>

namespace {

template <typename Sample>
constexpr uint32_t kFullAlpha = sizeof(Sample) == 1 ? 255u : 32768u;

// A source pixel's alpha: its first extra channel, else full.
template <typename Sample>
uint64_t AlphaOf(const Sample* pixel, int colourChannels, int extraChannels)
{
    return extraChannels > 0 ? pixel[colourChannels] : kFullAlpha<Sample>;
}

// The alpha-weighted shares of a and b and their sum; two fully
// transparent pixels share equally.
struct PixelWeights {
    uint64_t a, b, sum;
};

// Weight times alpha, so a transparent pixel adds no colour. With weightA 32768, alphaA 255 and
// alphaB 0 the shares are 8355840 and 0: the colour is all a's and the output alpha is 8355840 >>
// 16 = 127. The sum of 2 for two transparent pixels avoids a division by zero and still shifts
// down to alpha 0.
PixelWeights WeighPixel(uint64_t weightA, uint64_t alphaA, uint64_t alphaB)
{
    const uint64_t shareA = weightA * alphaA;
    const uint64_t shareB = (65536u - weightA) * alphaB;
    if (shareA + shareB == 0)
        return {1, 1, 2};
    return {shareA, shareB, shareA + shareB};
}

// Without alpha on either side s = full * 65536, and
// (b * wb * full + a * wa * full) / (full * 65536) == (b * wb + a * wa) >> 16
// exactly; the sums stay below 2^32 for any 16-bit sample.
template <typename Sample>
inline Sample OpaqueSample(Sample a, Sample b, uint32_t weightA, uint32_t weightB)
{
    // With a 200, b 100 and weightA 16384 this is (100 * 49152 + 200 * 16384) >> 16 = 125.
    return static_cast<Sample>((b * weightB + a * weightA) >> 16);
}

// Blocks of a fixed length let the compiler vectorise at -O2 (its cheap
// cost model takes only loops with a known trip count); the tail is scalar.
constexpr int kVectorBlock = 32;

template <typename Sample>
void OpaqueRow(Sample* __restrict out, const Sample* __restrict a, const Sample* __restrict b, int samples,
               uint32_t weightA)
{
    // Relies on the callers' cap at 65536; a larger weightA would wrap this unsigned difference.
    const uint32_t weightB = 65536u - weightA;
    int i = 0;
    for (; i + kVectorBlock <= samples; i += kVectorBlock)
        for (int k = 0; k < kVectorBlock; ++k)
            out[i + k] = OpaqueSample(a[i + k], b[i + k], weightA, weightB);
    // A row of 70 samples runs as two blocks of 32 and six single samples here.
    for (; i < samples; ++i)
        out[i] = OpaqueSample(a[i], b[i], weightA, weightB);
}

// The general row. Quotients go through double division, which is exact
// here: numerators stay below 2^49 and divisors below 2^33, so the
// rounded quotient never reaches the next integer.
template <typename Sample>
void AlphaRow(Sample* __restrict out, const Sample* __restrict a, const Sample* __restrict b,
              const ZarvelCacheBlend::PixelRowLayout& layout, uint32_t weightA)
{
    const int channels = layout.colourChannels;
    const int aStride = channels + layout.aExtraChannels;
    const int bStride = channels + layout.bExtraChannels;
    const int outStride = channels + layout.outExtraChannels;
    for (int x = 0; x < layout.width; ++x) {
        // The index is widened before the multiplication, so the offset is not limited to the
        // range of int.
        const Sample* pa = a + static_cast<int64_t>(x) * aStride;
        const Sample* pb = b + static_cast<int64_t>(x) * bStride;
        Sample* po = out + static_cast<int64_t>(x) * outStride;
        const PixelWeights w = WeighPixel(weightA, AlphaOf(pa, channels, layout.aExtraChannels),
                                          AlphaOf(pb, channels, layout.bExtraChannels));
        const double divisor = static_cast<double>(w.sum);
        for (int c = 0; c < channels; ++c) {
            const uint64_t numerator = pb[c] * w.b + pa[c] * w.a;
            po[c] = static_cast<Sample>(static_cast<uint64_t>(static_cast<double>(numerator) / divisor));
        }
        // The sum is 65536 times the weighted mean of both alphas, so the shift gives that mean:
        // two alphas of 255 give 255 at any weight.
        if (layout.outExtraChannels > 0)
            po[channels] = static_cast<Sample>(w.sum >> 16);
    }
}

// The weights add up to 257, and v * 257 >> 8 is v for any byte, so equal inputs come through
// unchanged. The __restrict pointers mean that out must not overlap a or b.
void MaskRow(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b, int weightA,
             int count)
{
    const int weightB = 257 - weightA;
    int i = 0;
    for (; i + kVectorBlock <= count; i += kVectorBlock)
        for (int k = 0; k < kVectorBlock; ++k)
            out[i + k] = static_cast<uint8_t>((b[i + k] * weightB + a[i + k] * weightA) >> 8);
    for (; i < count; ++i)
        out[i] = static_cast<uint8_t>((b[i] * weightB + a[i] * weightA) >> 8);
}

// The opaque row walks all three buffers with one index, which only works when none has an extra
// channel. A single extra channel on any side needs the separate strides of AlphaRow.
template <typename Sample>
void FastRow(Sample* out, const Sample* a, const Sample* b, const ZarvelCacheBlend::PixelRowLayout& layout,
             uint32_t weightA)
{
    if (layout.aExtraChannels == 0 && layout.bExtraChannels == 0 && layout.outExtraChannels == 0)
        OpaqueRow(out, a, b, layout.width * layout.colourChannels, weightA);
    else
        AlphaRow(out, a, b, layout, weightA);
}

// Uses the same shares and numerators as AlphaRow but divides in integers, so the two can be
// compared bit for bit. A change to the formula has to be made in both.
template <typename Sample>
void ReferenceRow(Sample* out, const Sample* a, const Sample* b, const ZarvelCacheBlend::PixelRowLayout& layout,
                  uint32_t weightA)
{
    const int channels = layout.colourChannels;
    for (int x = 0; x < layout.width; ++x) {
        const Sample* pa = a + static_cast<int64_t>(x) * (channels + layout.aExtraChannels);
        const Sample* pb = b + static_cast<int64_t>(x) * (channels + layout.bExtraChannels);
        Sample* po = out + static_cast<int64_t>(x) * (channels + layout.outExtraChannels);
        const PixelWeights w = WeighPixel(weightA, AlphaOf(pa, channels, layout.aExtraChannels),
                                          AlphaOf(pb, channels, layout.bExtraChannels));
        for (int c = 0; c < channels; ++c)
            po[c] = static_cast<Sample>((pb[c] * w.b + pa[c] * w.a) / w.sum);
        if (layout.outExtraChannels > 0)
            po[channels] = static_cast<Sample>(w.sum >> 16);
    }
}

} // namespace

int ZarvelCacheBlend::ClampPercent(int percent)
{
    return std::clamp(percent, 0, 100);
}

// Rounded down: 50 gives 32768, 33 gives 21626, and 100 gives exactly 65536, which leaves b no
// weight.
uint32_t ZarvelCacheBlend::WeightOfA(int percent)
{
    return static_cast<uint32_t>(ClampPercent(percent)) * 65536u / 100u;
}

void ZarvelCacheBlend::PixelRow8(uint8_t* out, const uint8_t* a, const uint8_t* b, const PixelRowLayout& layout,
                                 uint32_t weightA)
{
    FastRow(out, a, b, layout, std::min(weightA, 65536u));
}

void ZarvelCacheBlend::PixelRow16(uint16_t* out, const uint16_t* a, const uint16_t* b,
                                  const PixelRowLayout& layout, uint32_t weightA)
{
    FastRow(out, a, b, layout, std::min(weightA, 65536u));
}

void ZarvelCacheBlend::PixelRowReference(void* out, const void* a, const void* b, const PixelRowLayout& layout,
                                         int bytesPerChannel, uint32_t weightA)
{
    weightA = std::min(weightA, 65536u);
    // Any other sample size leaves out untouched.
    if (bytesPerChannel == 1)
        ReferenceRow(static_cast<uint8_t*>(out), static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(b),
                     layout, weightA);
    else if (bytesPerChannel == 2)
        ReferenceRow(static_cast<uint16_t*>(out), static_cast<const uint16_t*>(a),
                     static_cast<const uint16_t*>(b), layout, weightA);
}

void ZarvelCacheBlend::Blend8Bit(uint8_t* out, const uint8_t* a, const uint8_t* b, int percent, int count)
{
    if (out == nullptr)
        return;
    // 50 percent gives w 128 and wb 129, so a 200 over b 100 becomes (100 * 129 + 200 * 128) >> 8
    // = 150.
    const int w = ClampPercent(percent) * 257 / 100;
    const int wb = 257 - w;
    if (a != nullptr && b != nullptr) {
        MaskRow(out, a, b, w, count);
        return;
    }
    // At least one row is missing here and counts as fully selected; with both missing the output
    // is 255 throughout.
    for (int i = 0; i < count; ++i) {
        const int va = a != nullptr ? a[i] : 255;
        const int vb = b != nullptr ? b[i] : 255;
        out[i] = static_cast<uint8_t>((vb * wb + va * w) >> 8);
    }
}

void ZarvelCacheBlend::Blend16Bit(uint16_t* out, const uint16_t* a, const uint16_t* b, int percent, int count)
{
    if (out == nullptr)
        return;
    // The weights add up to 256, so full 32768 stays 32768, and even 65535 * 256 fits an int. 33
    // percent gives p 84.
    const int p = ClampPercent(percent) * 256 / 100;
    const int pb = 256 - p;
    for (int i = 0; i < count; ++i) {
        const int va = a != nullptr ? a[i] : 32768;
        const int vb = b != nullptr ? b[i] : 32768;
        out[i] = static_cast<uint16_t>((vb * pb + va * p) >> 8);
    }
}
