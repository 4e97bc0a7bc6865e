#pragma once

#include <cstdint>
#include <cstring>

#include "BenchImage.h"
#include "ProStateData.h"

// What the full-control benchmarks share: the 24-megapixel sample photograph
// (6000 x 4000) in the host's sample range and the settings with every
// effect on, compression included.
namespace benchpro {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Row y of the photograph into row; 16-bit samples taken to the host's
// range 0..32768.
inline void CopyPhotoRow(const dravik_bench::RgbImage& image, int y, unsigned char* row)
{
    const size_t rowBytes = image.RowBytes();
    std::memcpy(row, image.bytes.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    if (image.bits == 16)
        for (int x = 0; x < kWidth * 3; ++x) {
            uint16_t& v = reinterpret_cast<uint16_t*>(row)[x];
            v = static_cast<uint16_t>((v + 1) >> 1);
        }
}

inline ProStateData EveryEffect()
{
    ProStateData s;
    s.mToneData.mBrightness = 20;
    s.mToneData.mContrast = 15;
    s.mToneData.mClarityAmount = 50;
    s.mToneData.mPunchAmount = 40;
    s.mToneData.m_bDravikEnabled = true;
    s.mToneData.mDREStrength = 70;
    s.mColorData.mVibranceAmount = 30;
    s.mColorData.mGrayPurityAmount = 50;
    s.mColorData.mGrayThresholdAmount = 15;
    s.mEpiblendData.mEnableCSO = true;
    s.mEpiblendData.mRedColorDiff = 12;
    s.mEpiblendData.mGreenColorDiff = -6;
    s.mEpiblendData.mAvgColor[0] = 200, s.mEpiblendData.mAvgColor[1] = 150, s.mEpiblendData.mAvgColor[2] = 120;
    s.mDetailData.mEnableDetailMode = true;
    s.mDetailData.mSharpeningAmount = 100;
    return s;
}

}  // namespace benchpro
