// The skin-tone and colour-dropper operations of the full-control model.
#include <algorithm>

#include "KVLookupData.h"
#include "KVProDialogModel.h"
#include "KVSkinToneMath.h"
#include "ZarvelErrors.h"

// Loads the shared tables first, then the library named by the current settings, so a caller
// working on a copy still gets the current record's library. Either failure comes back as false.
bool KVProDialogModel::LoadCurrentLibrary()
{
    try {
        KVLookupData::LoadLookupTables();
    } catch (const ZarvelException&) {
        return false;
    }
    return mSkinLibrary.LoadSkinLibrary(mCurrentPreviewData.mEpiblendData.mEthnicityLibrary) == 0;
}

bool KVProDialogModel::SetEpiblendAvgColor(const uint8_t rgb[3])
{
    // Stored before the lookup that reads it, and kept even when SetEpiblendHSB fails.
    std::copy(rgb, rgb + 3, mCurrentPreviewData.mEpiblendData.mAvgColor);
    return SetEpiblendHSB();
}

bool KVProDialogModel::SetEpiblendHSB()
{
    if (!LoadCurrentLibrary())
        return false;
    // Worked on a copy: a library whose groups break the record order throws,
    // and then nothing changes.
    ProEpiblendData skin = mCurrentPreviewData.mEpiblendData;
    try {
        const uint8_t* sample = skin.mAvgColor;
        const SkinColorRecord nearest = mSkinLibrary.GetNearestKey(sample[0], sample[1], sample[2], 0);
        skin.mValidEpiblendData = true;
        skin.mSaturation = nearest.saturation;
        skin.mHue = KVSkinToneMath::SampleHue(mSkinLibrary, nearest.hue);
        skin.mLibBrightness =
            KVSkinToneMath::ClampBrightness(mSkinLibrary, nearest.saturation, sample[0], nearest.brightness);
        // Has to follow the three assignments above, since the target colour is looked up by
        // saturation, brightness and hue.
        SetColorDiff(skin);
    } catch (const ZarvelException&) {
        return false;
    }
    mCurrentPreviewData.mEpiblendData = skin;
    return true;
}

// Lets a ZarvelException from the lookup pass to its callers, which work on a copy and drop it in
// that case.
void KVProDialogModel::SetColorDiff(ProEpiblendData& skin) const
{
    const SkinColorRecord target = mSkinLibrary.FindColorRecord(skin.mSaturation, skin.mLibBrightness, skin.mHue);
    skin.mRedColorDiff = KVSkinToneMath::GetColorDifference(skin.mAvgColor[0], target.red);
    skin.mGreenColorDiff = KVSkinToneMath::GetColorDifference(skin.mAvgColor[1], target.green);
    skin.mBlueColorDiff = KVSkinToneMath::GetColorDifference(skin.mAvgColor[2], target.blue);
}

// Keeps the chosen hue, saturation and brightness and renews only the three channel differences,
// which is what a hue or warmth change needs. Without a valid sample nothing is loaded or changed.
bool KVProDialogModel::SetEpiblendColorDiff()
{
    ProEpiblendData skin = mCurrentPreviewData.mEpiblendData;
    if (!skin.mValidEpiblendData || !LoadCurrentLibrary())
        return false;
    try {
        SetColorDiff(skin);
    } catch (const ZarvelException&) {
        return false;
    }
    mCurrentPreviewData.mEpiblendData = skin;
    return true;
}

void KVProDialogModel::GetEpiblendHueSliderRange(int& minimum, int& maximum)
{
    // The range 1 to 31 stands when there is no valid sample or the library fails to load.
    minimum = 1;
    maximum = 31;
    if (mCurrentPreviewData.mEpiblendData.mValidEpiblendData && LoadCurrentLibrary()) {
        minimum = mSkinLibrary.m_minHue;
        maximum = mSkinLibrary.m_maxHue;
    }
}

void KVProDialogModel::GetEpiblendWarmthSliderRange(int& minimum, int& maximum)
{
    minimum = 0;
    maximum = 100;
    if (mCurrentPreviewData.mEpiblendData.mValidEpiblendData && LoadCurrentLibrary())
        KVSkinToneMath::SaturationRange(mSkinLibrary, mCurrentPreviewData.mEpiblendData.mSaturation, minimum, maximum);
}

bool KVProDialogModel::GetEpiblendLibraryColorFor(int hue, uint8_t rgb[3])
{
    const ProEpiblendData& skin = mCurrentPreviewData.mEpiblendData;
    if (!skin.mValidEpiblendData || !LoadCurrentLibrary())
        return false;
    // Uses the current saturation and brightness with the hue asked for, so a colour can be shown
    // without changing the settings. rgb is written only when the result is true.
    const SkinColorRecord record =
        mSkinLibrary.FindColorRecord(skin.mSaturation, skin.mLibBrightness, static_cast<uint8_t>(hue));
    rgb[0] = record.red;
    rgb[1] = record.green;
    rgb[2] = record.blue;
    return true;
}

bool KVProDialogModel::SetNavEpiblendAvgColor(const uint8_t rgb[3], bool clear)
{
    ProEpiblendData& hover = mHoverPreviewData.mEpiblendData;
    if (clear) {
        if (hover == ProEpiblendData{})
            return false;
        hover.ClearAll();
        return true;
    }
    ProEpiblendData& current = mCurrentPreviewData.mEpiblendData;
    // The sampling code works only on the current settings, so they are lent to it: saved, sampled
    // into, copied out and put back before either return below.
    const ProEpiblendData kept = current;
    SetEpiblendAvgColor(rgb);
    ProEpiblendData sampled = current;
    current = kept;
    // Cleared before the comparison, because the hover record is stored with it off and would
    // otherwise look changed.
    sampled.mEnableCSO = false;
    if (sampled == hover)
        return false;
    hover = sampled;
    return true;
}

// --- Colour dropper ---

namespace {

// Each channel whose sample differs from the median of the three gets the
// point (sample -> median).
void AddNeutralPoints(ProColorData& color, uint8_t r, uint8_t g, uint8_t b)
{
    // The median is the neutral target, so the middle channel stays put. For 200, 180, 150 it is
    // max(180, min(200, 150)) = 180: red gets 200 -> 180, blue 150 -> 180, green nothing. A grey
    // sample adds no point.
    const int median = std::max(std::min<int>(r, g), std::min<int>(std::max<int>(r, g), b));
    KVCurvePoints* curves[3] = {&color.mRedChannelCurvePoint, &color.mGreenChannelCurvePoint,
                                &color.mBlueChannelCurvePoint};
    const int samples[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
        if (samples[c] != median)
            (*curves[c])[samples[c]] = median;
}

void ClearCurves(ProColorData& color)
{
    color.mRedChannelCurvePoint.clear();
    color.mGreenChannelCurvePoint.clear();
    color.mBlueChannelCurvePoint.clear();
}

} // namespace

void KVProDialogModel::SetupColorNaturalCorrection(uint8_t r, uint8_t g, uint8_t b)
{
    ProColorData& color = mCurrentPreviewData.mColorData;
    // With mEnableAMC on, points from earlier samples are kept and this one is added; otherwise
    // the new sample replaces them.
    if (!color.mEnableAMC)
        ClearCurves(color);
    AddNeutralPoints(color, r, g, b);
}

bool KVProDialogModel::SetupNavColorNaturalCorrection(uint8_t r, uint8_t g, uint8_t b, bool active)
{
    const ProColorData& current = mCurrentPreviewData.mColorData;
    ProColorData& hover = mHoverPreviewData.mColorData;
    const ProColorData before = hover;
    // The hover curves are rebuilt on each call, so points from the last hovered colour do not
    // pile up. When inactive they simply stay empty, and the result tells whether anything differs
    // from before.
    ClearCurves(hover);
    if (active) {
        if (current.mEnableAMC) {
            hover.mRedChannelCurvePoint = current.mRedChannelCurvePoint;
            hover.mGreenChannelCurvePoint = current.mGreenChannelCurvePoint;
            hover.mBlueChannelCurvePoint = current.mBlueChannelCurvePoint;
        }
        AddNeutralPoints(hover, r, g, b);
    }
    return !(hover == before);
}
