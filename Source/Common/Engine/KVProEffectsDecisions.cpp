#include "KVProEffects.h"

// Which settings feed which tables. A field that depends on a flag is
// compared only while that flag is on, so edits hidden behind an off switch
// rebuild nothing.

namespace {

bool sameSkinShift(const ProEpiblendData& x, const ProEpiblendData& y)
{
    return x.mRedColorDiff == y.mRedColorDiff && x.mBlueColorDiff == y.mBlueColorDiff &&
           x.mGreenColorDiff == y.mGreenColorDiff && x.mFadeAmount == y.mFadeAmount;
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

bool KVProEffects::isMapTablesEqual(ProStateData& a, ProStateData& b)
{
    const ProToneData& tx = a.mToneData;
    const ProToneData& ty = b.mToneData;
    const ProColorData& cx = a.mColorData;
    const ProColorData& cy = b.mColorData;
    const ProEpiblendData& sx = a.mEpiblendData;
    const ProEpiblendData& sy = b.mEpiblendData;
    if (tx.mBrightness != ty.mBrightness || tx.mContrast != ty.mContrast || !isDynamicRangeEqual(a, b) ||
        tx.mPunchAmount != ty.mPunchAmount)
        return false;
    if (cx.mAutoCastRemoval != cy.mAutoCastRemoval || cx.mRedAmount != cy.mRedAmount ||
        cx.mGreenAmount != cy.mGreenAmount || cx.mBlueAmount != cy.mBlueAmount || !isCurveMapsEqual(a, b))
        return false;
    if (sx.mEnableCSO != sy.mEnableCSO)
        return false;
    // With skin-tone optimisation on, the shift is applied per pixel instead.
    if (sx.mEnableCSO)
        return true;
    return sameSkinShift(sx, sy);
}

bool KVProEffects::isNonMapTableParamsEqual(ProStateData& a, ProStateData& b)
{
    const ProDetailData& dx = a.mDetailData;
    const ProDetailData& dy = b.mDetailData;
    if (dx.mEnableDetailMode != dy.mEnableDetailMode)
        return false;
    if (dx.mEnableDetailMode) {
        if (dx.mSharpeningAmount != dy.mSharpeningAmount)
            return false;
        if (dx.mSharpeningAmount != 0 &&
            (dx.mEnableDSHighlights != dy.mEnableDSHighlights || dx.mEnableDSShadows != dy.mEnableDSShadows ||
             dx.mEnableDSSkin != dy.mEnableDSSkin))
            return false;
    }
    const ProEpiblendData& sx = a.mEpiblendData;
    const ProEpiblendData& sy = b.mEpiblendData;
    if (sx.mEnableCSO != sy.mEnableCSO || (sx.mEnableCSO && !sameSkinShift(sx, sy)))
        return false;
    const ProColorData& cx = a.mColorData;
    const ProColorData& cy = b.mColorData;
    if (cx.mVibranceAmount != cy.mVibranceAmount || cx.mGrayPurityAmount != cy.mGrayPurityAmount)
        return false;
    if (cx.mGrayPurityAmount != 0 && cx.mGrayThresholdAmount != cy.mGrayThresholdAmount)
        return false;
    return a.mToneData.mClarityAmount == b.mToneData.mClarityAmount;
}

bool KVProEffects::WillCurrentEffectChangeImageData() const
{
    if (m_isValidMapTable)
        return true;
    const ProStateData& s = mEffectPreviewData;
    const ProEpiblendData& skin = s.mEpiblendData;
    const bool sharpens = s.mDetailData.mEnableDetailMode && s.mDetailData.mSharpeningAmount != 0;
    const bool shiftsSkin =
        skin.mEnableCSO && (skin.mRedColorDiff != 0 || skin.mGreenColorDiff != 0 || skin.mBlueColorDiff != 0);
    const bool purifiesGrey = s.mColorData.mGrayPurityAmount != 0 && s.mColorData.mGrayThresholdAmount != 0;
    return sharpens || shiftsSkin || s.mColorData.mVibranceAmount != 0 || purifiesGrey ||
           s.mToneData.mClarityAmount != 0;
}
