#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "KVSettingRange.h"

// The full-control settings. The filter hands a heap copy to the batch
// plug-in by address, so field order, widths and the curve map type are a
// contract between the two deliverables. Padding is spelled out as
// always-zero fields: records compare field by field and that equals
// comparing their whole storage.

using KVCurvePoints = std::map<int32_t, int32_t>;  // input level 0..255 -> output level

struct ProToneData {
    bool mEnableToneMode = false;  // never set; carried for the layout
    char mUnused = 0;
    uint8_t mPadding0[2] = {};
    int32_t mBrightness = 0;
    int32_t mContrast = 0;
    bool m_bDravikEnabled = false;
    uint8_t mPadding1[3] = {};
    int32_t mDREStrength = 0;
    int32_t mFillLightAmount = 0;
    int32_t mRecoveryAmount = 0;
    int32_t mDREShadows = 0;  // never set
    bool mEnableBlackPoint = false;
    uint8_t mPadding2[3] = {};
    int32_t mClarityAmount = 0;
    int32_t mPunchAmount = 0;

    static constexpr KVSettingRange kBrightness{-100, 100, 0};
    static constexpr KVSettingRange kContrast{-50, 50, 0};
    static constexpr KVSettingRange kDREStrength{0, 100, 70};
    static constexpr KVSettingRange kFillLight{0, 100, 0};
    static constexpr KVSettingRange kRecovery{0, 100, 0};
    static constexpr KVSettingRange kClarity{0, 100, 0};
    static constexpr KVSettingRange kPunch{0, 100, 0};

    void ClearAll() { *this = ProToneData{}; }
    void SetFactoryDefaults();
    bool operator==(const ProToneData&) const = default;
};

struct ProColorData {
    bool mEnableColorMode = false;  // never set; carried for the layout
    bool mEnableColors = false;
    bool mEnableAMC = false;
    bool mAutoCastRemoval = false;
    int32_t mRedAmount = 0;
    int32_t mGreenAmount = 0;
    int32_t mBlueAmount = 0;
    int32_t mVibranceAmount = 0;
    int32_t mGrayPurityAmount = 0;
    int32_t mGrayThresholdAmount = 0;
    uint8_t mPadding0[4] = {};
    KVCurvePoints mRedChannelCurvePoint;
    KVCurvePoints mGreenChannelCurvePoint;
    KVCurvePoints mBlueChannelCurvePoint;

    static constexpr KVSettingRange kRedAmount{-30, 30, 0};
    static constexpr KVSettingRange kGreenAmount{-30, 30, 0};
    static constexpr KVSettingRange kBlueAmount{-30, 30, 0};
    static constexpr KVSettingRange kVibrance{-100, 100, 0};
    static constexpr KVSettingRange kGrayPurity{0, 100, 0};
    static constexpr KVSettingRange kGrayThreshold{0, 30, 0};
    static constexpr KVSettingRange kCurveLevel{0, 255, 0};

    void ClearAll() { *this = ProColorData{}; }
    void SetFactoryDefaults();
    // Flags, amounts, then each curve point by point in key order.
    bool operator==(const ProColorData&) const = default;
};

struct ProEpiblendData {
    bool mEnableEpiblendMode = false;  // never set; carried for the layout
    bool mEnableAC = false;            // stored and carried only
    bool mEnableCSO = false;
    char mUnused = 0;
    int32_t mEthnicityLibrary = 0;
    int32_t mFadeAmount = 0;
    int32_t mRedColorDiff = 0;
    int32_t mGreenColorDiff = 0;
    int32_t mBlueColorDiff = 0;
    bool mValidEpiblendData = false;
    uint8_t mLibBrightness = 0;
    uint8_t mSaturation = 0;
    uint8_t mHue = 0;
    uint8_t mAvgColor[3] = {};
    uint8_t mPadding0[1] = {};

    static constexpr KVSettingRange kEthnicityLibrary{0, 5, 5};
    static constexpr KVSettingRange kFade{0, 100, 0};
    static constexpr KVSettingRange kColorDiff{-100, 100, 0};
    static constexpr KVSettingRange kSaturation{0, 100, 50};
    static constexpr KVSettingRange kByte{0, 255, 0};

    void ClearAll() { *this = ProEpiblendData{}; }
    void SetFactoryDefaults();
    bool operator==(const ProEpiblendData&) const = default;
};

struct ProDetailData {
    bool mEnableDetailMode = false;
    bool mEnableDSShadows = false;
    bool mEnableDSHighlights = false;
    bool mEnableDSSkin = false;
    int32_t mSharpeningAmount = 0;
    int32_t mReduceNoiseAmount = 0;  // stored and saved only

    static constexpr KVSettingRange kSharpening{0, 300, 0};
    static constexpr KVSettingRange kReduceNoise{0, 100, 0};

    void ClearAll() { *this = ProDetailData{}; }
    void SetFactoryDefaults() { ClearAll(); }
    bool operator==(const ProDetailData&) const = default;
};

struct ProStateData {
    ProToneData mToneData;
    ProColorData mColorData;
    ProEpiblendData mEpiblendData;
    ProDetailData mDetailData;

    // Every flag false, every number 0, every curve empty: the unedited image.
    void ClearAll();
    void SetFactoryDefaults();
    bool operator==(const ProStateData&) const = default;
};

// The shared layout, pinned. The curve maps make two of the records
// non-standard-layout; g++ lays them out predictably all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(ProToneData) == 44 && alignof(ProToneData) == 4);
static_assert(offsetof(ProToneData, mBrightness) == 4 && offsetof(ProToneData, m_bDravikEnabled) == 12 &&
              offsetof(ProToneData, mDREStrength) == 16 && offsetof(ProToneData, mEnableBlackPoint) == 32 &&
              offsetof(ProToneData, mPunchAmount) == 40);
static_assert(offsetof(ProColorData, mRedAmount) == 4 && offsetof(ProColorData, mGrayThresholdAmount) == 24 &&
              offsetof(ProColorData, mRedChannelCurvePoint) == 32 &&
              offsetof(ProColorData, mBlueChannelCurvePoint) == 32 + 2 * sizeof(KVCurvePoints));
static_assert(sizeof(ProEpiblendData) == 32 && offsetof(ProEpiblendData, mEthnicityLibrary) == 4 &&
              offsetof(ProEpiblendData, mValidEpiblendData) == 24 && offsetof(ProEpiblendData, mAvgColor) == 28);
static_assert(sizeof(ProDetailData) == 12 && offsetof(ProDetailData, mSharpeningAmount) == 4);
static_assert(offsetof(ProStateData, mColorData) == 48 &&
              offsetof(ProStateData, mEpiblendData) == 48 + sizeof(ProColorData) &&
              offsetof(ProStateData, mDetailData) == 80 + sizeof(ProColorData));
#pragma GCC diagnostic pop
