// The effects on one whole tile: the plain forms of what the tile renderer
// does with borders, and the one-pixel stages.
#include <algorithm>

#include "KVEffectsColourPass.h"
#include "KVEffectsDetailPass.h"
#include "KVProEffects.h"
#include "KVSharpenKernel.h"
#include "ZarvelConvolution.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelImageUtils.h"

namespace {

// Applies colour, clarity or sharpening to one whole tile, and forwards the one-pixel stages to
// KVEffectsPixel. Each tile method checks its arguments, takes the current settings from the
// object and picks the 8-bit or 16-bit template by the tile's sample size. Colour works in place.
// Clarity and sharpening need two tiles: the result ends up in the output, and the input is used
// as working space and loses its original pixels.
bool Usable(const ZarvelImageTile* tile)
{
    return tile != nullptr && tile->m_planes >= 3 && tile->rows() >= 1 && tile->columns() >= 1;
}

// 1005 (logged) unless both tiles hold samples of one supported size.
int CheckPair(const ZarvelImageTile* in, const ZarvelImageTile* out)
{
    // The same tile twice is refused because the detail stages keep the original in one tile and
    // its filtered form in the other.
    if (!Usable(in) || !Usable(out) || in == out || in->m_planeBytes != out->m_planeBytes ||
        in->m_planes != out->m_planes || (in->m_planeBytes != 1 && in->m_planeBytes != 2)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    return 0;
}

// The cast is unchecked, so Sample has to match the tile's m_planeBytes; the callers choose it
// from that field.
template <class Sample>
Sample* Row(const ZarvelImageTile* tile, int y)
{
    return reinterpret_cast<Sample*>(tile->bits(y));
}

// Works in place, row by row. A missing row ends it with an error, and the rows above it stay
// processed.
template <class Sample>
int ColourTile(ZarvelImageTile* tile, const KVEffectsColourSettings& settings)
{
    const KVEffectsColourPass<Sample> pass(settings);
    for (int y = 0; y < tile->rows(); ++y) {
        Sample* row = Row<Sample>(tile, y);
        if (row == nullptr)
            return ZARVEL_LOGGED(kZarvelMissingObject);
        pass.Row(row, row, tile->columns(), tile->m_planes);
    }
    return 0;
}

// The original is copied to out, then in is blurred in place, and each row of out is combined with
// its blurred counterpart. The copy has to come first, since the blur destroys the only other
// original.
template <class Sample>
int ClarityTile(ZarvelImageTile* in, ZarvelImageTile* out, const KVEffectsDetailSettings& settings)
{
    if (const int status = out->clone(in, 0); status != 0)
        return status;
    // The radius never exceeds the tile's smaller side, so a tile three rows high is blurred with
    // a radius of at most 3.
    const int radius = std::min({in->columns(), in->rows(), KVProEffects::kClarityBorder});
    if (const int status = ZarvelImageUtils::BoxBlur(radius, in); status != 0)
        return status;
    // Only the clarity rows of this pass are used, so it gets no sharpening kernel.
    const KVEffectsDetailPass<Sample> pass(settings, nullptr);
    for (int y = 0; y < in->rows(); ++y)
        pass.ClarityRow(Row<Sample>(out, y), Row<Sample>(in, y), Row<Sample>(out, y), out->columns(), out->m_planes);
    return 0;
}

// Follows the same exchange as ClarityTile: out holds the original, the convolution writes its
// filtered form over in, and the rows are combined into out.
template <class Sample>
int SharpenTile(ZarvelImageTile* in, ZarvelImageTile* out, const KVEffectsDetailSettings& settings,
                ZarvelKernel* kernel)
{
    if (const int status = out->clone(in, 0); status != 0)
        return status;
    ZarvelConvolution convolution;
    convolution.m_kernel = kernel;
    convolution.m_source = out;
    convolution.m_destination = in;
    // The limit goes with the sample type, so the filtered values and the pass that reads them
    // share one top value.
    convolution.m_maxValue = KVEffectsDetailPass<Sample>::kTop;
    if (const int status = convolution.convolve(); status != 0)
        return status;
    const KVEffectsDetailPass<Sample> pass(settings, kernel);
    for (int y = 0; y < in->rows(); ++y)
        pass.SharpenRow(Row<Sample>(out, y), Row<Sample>(in, y), Row<Sample>(out, y), out->columns(), out->m_planes);
    return 0;
}

}  // namespace

// Needs no second tile, so it makes its own checks rather than using CheckPair. A null or empty
// tile, fewer than three planes or another sample size is logged and refused before any pixel
// changes.
int KVProEffects::ApplyColorEffectsOnTile(ZarvelImageTile* tile)
{
    if (!Usable(tile) || (tile->m_planeBytes != 1 && tile->m_planeBytes != 2)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const KVEffectsColourSettings settings = ColourSettings();
    return tile->m_planeBytes == 1 ? ColourTile<uint8_t>(tile, settings) : ColourTile<uint16_t>(tile, settings);
}

// Callers that still need the original must keep their own copy, since in comes back blurred.
int KVProEffects::ApplyClarity(ZarvelImageTile* in, ZarvelImageTile* out)
{
    if (const int status = CheckPair(in, out); status != 0)
        return status;
    const KVEffectsDetailSettings settings = DetailSettings();
    return in->m_planeBytes == 1 ? ClarityTile<uint8_t>(in, out, settings) : ClarityTile<uint16_t>(in, out, settings);
}

int KVProEffects::ApplySharpness(ZarvelImageTile* in, ZarvelImageTile* out)
{
    if (const int status = CheckPair(in, out); status != 0)
        return status;
    // The same choice as in CurrentPasses: a kernel set on the object wins over the shared
    // default, so whole tiles and rendered tiles are sharpened alike.
    ZarvelKernel* kernel = m_sharpenKernel != nullptr ? m_sharpenKernel : KVSharpenKernel();
    const KVEffectsDetailSettings settings = DetailSettings();
    return in->m_planeBytes == 1 ? SharpenTile<uint8_t>(in, out, settings, kernel)
                                 : SharpenTile<uint16_t>(in, out, settings, kernel);
}

// Changes the three channels through the references. The overload follows the channel type, while
// the amount stays a signed 8-bit value in both.
void KVProEffects::_Saturation(uint8_t& r, uint8_t& g, uint8_t& b, int8_t amount)
{
    KVEffectsPixel::Saturation(r, g, b, amount);
}

void KVProEffects::_Saturation(uint16_t& r, uint16_t& g, uint16_t& b, int8_t amount)
{
    KVEffectsPixel::Saturation(r, g, b, amount);
}

void KVProEffects::_GrayPurity(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t amount, uint8_t threshold)
{
    KVEffectsPixel::GrayPurity(r, g, b, amount, threshold);
}

// Here amount and threshold widen with the channels, unlike the saturation amount.
void KVProEffects::_GrayPurity(uint16_t& r, uint16_t& g, uint16_t& b, uint16_t amount, uint16_t threshold)
{
    KVEffectsPixel::GrayPurity(r, g, b, amount, threshold);
}
