#include <algorithm>
#include <array>
#include <cstdlib>

#include "KVLookupData.h"
#include "KVProEffects.h"

// What a settings change rebuilds and which processed tiles it makes stale,
// decided from the values the tables and the passes are made of, compared
// whole: a setting that reaches the pixels reaches these values, so no
// field can be forgotten in a comparison of its own.

namespace {

// The values the map and punch tables are built from, each as the builder
// reads it (halved, limited to its lookup table's width, faded).
struct TableInputs {
    bool compressed = false;  // the effect image, whose cast the tables follow
    int compressionStrength = 0;
    bool castRemoval = false;
    int brightness = 0, recovery = 0, fill = 0, contrast = 0;
    std::array<int, 3> channelAmounts{};
    std::array<KVCurvePoints, 3> curves;
    std::array<int, 3> skinShift{};  // with skin-tone optimisation off only
    int punch = 0;

    bool operator==(const TableInputs&) const = default;
};

int Limited(int setting, int width) { return std::clamp(setting, -width, width); }

TableInputs TableInputsOf(const ProStateData& settings)
{
    constexpr int wide = KVLookupData::kWideTableWidth;
    constexpr int narrow = KVLookupData::kNarrowTableWidth;
    const ProToneData& tone = settings.mToneData;
    const ProColorData& colour = settings.mColorData;
    const ProEpiblendData& skin = settings.mEpiblendData;
    TableInputs in;
    in.compressed = tone.m_bDravikEnabled;
    in.compressionStrength = tone.m_bDravikEnabled ? tone.mDREStrength : 0;
    in.castRemoval = colour.mAutoCastRemoval;
    in.brightness = Limited(tone.mBrightness, wide);
    in.recovery = std::min(std::abs(tone.mRecoveryAmount / 2), narrow);  // always downwards
    in.fill = Limited(tone.mFillLightAmount / 2, narrow);
    in.contrast = Limited(tone.mContrast, wide);
    in.channelAmounts = {Limited(colour.mRedAmount, wide), Limited(colour.mGreenAmount, wide),
                         Limited(colour.mBlueAmount, wide)};
    in.curves = {colour.mRedChannelCurvePoint, colour.mGreenChannelCurvePoint, colour.mBlueChannelCurvePoint};
    if (!skin.mEnableCSO) {
        const int keep = 100 - ProEpiblendData::kFade.clamp(skin.mFadeAmount);
        const int diffs[3] = {skin.mRedColorDiff, skin.mGreenColorDiff, skin.mBlueColorDiff};
        for (int c = 0; c < 3; ++c)
            in.skinShift[static_cast<size_t>(c)] = ProEpiblendData::kColorDiff.clamp(diffs[c]) * keep / 100;
    }
    in.punch = std::clamp(tone.mPunchAmount, 0, 100);
    return in;
}

}  // namespace

bool KVProEffects::isDynamicRangeEqual(ProStateData& a, ProStateData& b)
{
    const ProToneData& x = a.mToneData;
    const ProToneData& y = b.mToneData;
    if (x.m_bDravikEnabled != y.m_bDravikEnabled)
        return false;
    if (x.m_bDravikEnabled && x.mDREStrength != y.mDREStrength)
        return false;
    if (x.mFillLightAmount != y.mFillLightAmount || x.mRecoveryAmount != y.mRecoveryAmount)
        return false;
    return !x.m_bDravikEnabled || (x.mDREShadows == y.mDREShadows && x.mEnableBlackPoint == y.mEnableBlackPoint);
}

bool KVProEffects::isCurveMapsEqual(ProStateData& a, ProStateData& b)
{
    const ProColorData& x = a.mColorData;
    const ProColorData& y = b.mColorData;
    return x.mRedChannelCurvePoint == y.mRedChannelCurvePoint &&
           x.mGreenChannelCurvePoint == y.mGreenChannelCurvePoint &&
           x.mBlueChannelCurvePoint == y.mBlueChannelCurvePoint;
}

bool KVProEffects::isMapTablesEqual(const ProStateData& a, const ProStateData& b)
{
    return TableInputsOf(a) == TableInputsOf(b);
}

KVEffectsProcessing KVProEffects::Processing() const
{
    KVEffectsProcessing p;
    const ProToneData& tone = mEffectPreviewData.mToneData;
    p.compressed = tone.m_bDravikEnabled;
    p.compressionStrength = tone.m_bDravikEnabled ? tone.mDREStrength : 0;
    p.colour = ColourSettings().Effective();
    for (int c = 0; c < 3; ++c) {
        if (p.colour.map[c] != nullptr)
            std::copy(p.colour.map[c], p.colour.map[c] + 256, p.map[static_cast<size_t>(c)].begin());
        p.colour.map[c] = nullptr;
    }
    if (p.colour.punch != nullptr)
        std::copy(p.colour.punch, p.colour.punch + 256, p.punch.begin());
    p.colour.punch = nullptr;
    p.detail = DetailSettings().Effective();
    return p;
}

bool KVProEffects::WillCurrentEffectChangeImageData() const
{
    return m_isValidMapTable || Processing() != KVEffectsProcessing{};
}
