/*
 * Turns the tone, colour and skin settings into three 256-entry byte tables, one per channel, and
 * a separate punch table. GenerateMapTables compares the wanted settings with the ones bound last
 * and rebuilds the tables when they differ, curves first because the map pass reads them. A map
 * table starts as the identity or as a cast correction and is then sent through one adjustment
 * after another, so the order of the steps is part of the result. Binding the new settings comes
 * last, and the list of processed tiles is dropped when the processing has changed.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CurveCreation_Helper.h"
#include "KVLookupData.h"
#include "KVProEffects.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

// The values index a pair of adjustment tables: the up table comes first, the down table second.
enum class Direction { kUp = 0, kDown = 1 };

// Zero counts as down, which has no effect: passThrough returns at amount 0 before it reads a
// table.
Direction directionOf(int setting) { return setting > 0 ? Direction::kUp : Direction::kDown; }

// Sends every entry of a working table through one adjustment table. The
// level and the amount are clamped to the table's bounds: settings come from
// files and descriptors as well as from the controls. Returns whether any
// entry changed; amount 0 leaves the table alone, and so do tables that
// failed to load (logged).
bool passThrough(uint8_t* table, const uint8_t* const pair[2], int width, Direction direction, int setting)
{
    const uint8_t* lookup = pair[static_cast<int>(direction)];
    // The sign is dropped here, since the direction already carries it. With a width of 100, a
    // setting of -130 becomes amount 100.
    const int amount = std::min(std::abs(setting), width);
    if (amount == 0)
        return false;
    // Tested after the amount, so a neutral setting logs nothing about a missing table.
    if (lookup == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelInvalidState);
        return false;
    }
    bool changed = false;
    for (int i = 0; i < 256; ++i) {
        const int level = std::clamp<int>(table[i], 0, 255);
        // Each level has a row of width entries and amount 1 is its first column. With a width of
        // 100, level 2 and amount 30 read entry 2 * 100 + 30 - 1 = 229.
        const uint8_t mapped = lookup[level * width + amount - 1];
        changed |= mapped != table[i];
        table[i] = mapped;
    }
    return changed;
}

// The |= evaluates its right side whatever changed already holds. A short-circuiting || would
// leave the later channels unadjusted after the first change.
bool passAllThrough(uint8_t (&tables)[3][256], const uint8_t* const pair[2], int width, Direction direction,
                    int setting)
{
    bool changed = false;
    for (auto& table : tables)
        changed |= passThrough(table, pair, width, direction, setting);
    return changed;
}

// A channel amount moves its own channel one way and the other two the
// opposite way by the same table amount.
bool shiftChannel(uint8_t (&tables)[3][256], int channel, int amount)
{
    if (amount == 0)
        return false;
    // An amount of 20 for red sends red through the up table and green and blue through the down
    // table, each at amount 20. An amount of -20 swaps the directions. The signed amount can be
    // passed on as it is, because passThrough uses only its size.
    const Direction own = directionOf(amount);
    const Direction other = own == Direction::kUp ? Direction::kDown : Direction::kUp;
    bool changed = false;
    for (int c = 0; c < 3; ++c)
        changed |= passThrough(tables[c], gColorTable, KVLookupData::kWideTableWidth, c == channel ? own : other,
                               amount);
    return changed;
}

void fillIdentity(uint8_t* table)
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
}

// The punch curve: a steeper midtone slope blended with the identity by the
// amount. Amount 0 gives the identity exactly.
uint8_t punchLevel(int i, int amount)
{
    const float t = static_cast<float>(std::clamp(amount, 0, 100)) / 100.0f;
    // The slope moves in steps of two levels. At full amount level 200 gives 255 - 182 * 55 / 255
    // = 215.7, stored as 215. At amount 50 level 100 gives half of 228 * 100 / 255 = 89.4 plus
    // half of 100, so 94.7, stored as 94. Levels 0 and 255 stay where they are.
    const int even = 2 * (i / 2);
    float s;
    if (i < 128)
        s = static_cast<float>(128 + even) * (static_cast<float>(i) / 255.0f);
    else
        s = static_cast<float>(255.0 - static_cast<double>(382 - even) * (255 - i) / 255.0);
    const float product = s * t;
    const double blended = static_cast<double>(product) + static_cast<double>(i) * (1.0 - static_cast<double>(t));
    return static_cast<uint8_t>(std::clamp(static_cast<int>(static_cast<float>(blended)), 0, 255));
}

}  // namespace

void KVProEffects::GenerateMapTables(ProStateData& settings)
{
    // Nothing is bound on this path, so the same settings are still seen as new once a histogram
    // and a layer are there.
    if (m_Histograms == nullptr || mEffectLayer == nullptr || settings == mEffectPreviewData)
        return;

    // Taken before the tables and the bound settings change, to have the old processing to compare
    // with at the end.
    const KVEffectsProcessing shown = Processing();
    if (!isMapTablesEqual(settings, mEffectPreviewData)) {
        if (!isDynamicRangeEqual(settings, mEffectPreviewData))
            KVHistogramGen::GetDynamicRange(m_DynamicRange, *m_Histograms, -1, -1, 0, 255);
        // Must run while mEffectPreviewData still holds the previous settings, because it rebuilds
        // only the curves that differ from them.
        GenerateCurveMapTableIfRequired(settings);
        GenerateMapTable(settings, m_DynamicRange, mMapTable[kRed], mMapTable[kGreen], mMapTable[kBlue]);
        // Comes after GenerateMapTable, which clears m_isValidMapTable and sets it again only for
        // a changed entry. In the opposite order, settings with punch alone would end with the
        // flag off.
        if (const int status = GeneratePunchTable(settings.mToneData.mPunchAmount); status != 0)
            ZARVEL_LOG_EVENT(status);
    }
    mEffectPreviewData = settings;
    // The processed tiles stay while the pixels they hold stay the same.
    if (Processing() != shown)
        ClearEffectAppliedToTiles();
}

// Composes all per-channel adjustments in local tables and copies them out at the end. Each step
// takes the output of the step before as its input level, so moving a step changes the picture.
void KVProEffects::GenerateMapTable(ProStateData& settings, tagDynamicRange& range, uint8_t* red, uint8_t* green,
                                    uint8_t* blue)
{
    m_isValidMapTable = false;
    const ProToneData& tone = settings.mToneData;
    const ProColorData& colour = settings.mColorData;
    const ProEpiblendData& skin = settings.mEpiblendData;
    constexpr int wide = KVLookupData::kWideTableWidth;
    constexpr int narrow = KVLookupData::kNarrowTableWidth;
    uint8_t tables[3][256];
    bool changed = false;

    // A neutral cast is the identity itself: make3PointLUT is kept out of it
    // so that the interpolated 16-bit path stays exact.
    if (colour.mAutoCastRemoval && !mCastValues.IsNeutral()) {
        make3PointLUT(mCastValues.BP1, mCastValues.WP1, mCastValues.Gamma1, tables[kRed]);
        make3PointLUT(mCastValues.BP2, mCastValues.WP2, mCastValues.Gamma2, tables[kGreen]);
        make3PointLUT(mCastValues.BP3, mCastValues.WP3, mCastValues.Gamma3, tables[kBlue]);
        changed = true;
    } else {
        for (auto& table : tables)
            fillIdentity(table);
    }

    // A newMaxColor of 0 skips the range remap. The entry is both the index and the target, so it
    // is compared before it is overwritten.
    if (range.newMaxColor != 0) {
        for (auto& table : tables)
            for (auto& entry : table) {
                changed |= range.newPixelMap[entry] != entry;
                entry = range.newPixelMap[entry];
            }
    }
    changed |= passAllThrough(tables, gColorTable, wide, directionOf(tone.mBrightness), tone.mBrightness);
    // Recovery uses the down table whatever its sign. The halving is integer division, so a
    // setting of 1 does nothing and 51 acts as 25; the fill light below is halved the same way.
    changed |= passAllThrough(tables, gHighlightTable, narrow, Direction::kDown, tone.mRecoveryAmount / 2);
    const int fill = tone.mFillLightAmount / 2;
    changed |= passAllThrough(tables, gShadowTable, narrow, directionOf(fill), fill);
    changed |= passAllThrough(tables, gContrastTable, wide, directionOf(tone.mContrast), tone.mContrast);

    // Each shift moves all three tables, so the green shift works on what the red one left, and
    // blue on both.
    changed |= shiftChannel(tables, kRed, colour.mRedAmount);
    changed |= shiftChannel(tables, kGreen, colour.mGreenAmount);
    changed |= shiftChannel(tables, kBlue, colour.mBlueAmount);

    // A channel without a valid curve table keeps its entries as they are.
    for (int c = 0; c < 3; ++c) {
        if (!mCurveMapTableValid[c])
            continue;
        for (auto& entry : tables[c]) {
            changed |= mCurveMapTable[c][entry] != entry;
            entry = mCurveMapTable[c][entry];
        }
    }

    if (!skin.mEnableCSO) {
        // The fade scales the colour differences down. If both values are within their ranges, a
        // fade of 25 and a difference of 40 give 40 * 75 / 100 = 30, and a fade of 100 gives 0,
        // which passThrough ignores.
        const int keep = 100 - ProEpiblendData::kFade.clamp(skin.mFadeAmount);
        const int diffs[3] = {skin.mRedColorDiff, skin.mGreenColorDiff, skin.mBlueColorDiff};
        for (int c = 0; c < 3; ++c) {
            const int d = ProEpiblendData::kColorDiff.clamp(diffs[c]) * keep / 100;
            changed |= passThrough(tables[c], gColorTable, wide, directionOf(d), d);
        }
    }

    // Copied even when no entry changed, so the outputs never keep the tables of earlier settings.
    std::memcpy(red, tables[kRed], 256);
    std::memcpy(green, tables[kGreen], 256);
    std::memcpy(blue, tables[kBlue], 256);
    if (changed)
        m_isValidMapTable = true;
}

void KVProEffects::GenerateCurveMapTableIfRequired(ProStateData& settings)
{
    if (isCurveMapsEqual(settings, mEffectPreviewData))
        return;
    const KVCurvePoints* wanted[3] = {&settings.mColorData.mRedChannelCurvePoint,
                                      &settings.mColorData.mGreenChannelCurvePoint,
                                      &settings.mColorData.mBlueChannelCurvePoint};
    const KVCurvePoints* shown[3] = {&mEffectPreviewData.mColorData.mRedChannelCurvePoint,
                                     &mEffectPreviewData.mColorData.mGreenChannelCurvePoint,
                                     &mEffectPreviewData.mColorData.mBlueChannelCurvePoint};
    for (int c = 0; c < 3; ++c) {
        if (*wanted[c] == *shown[c])
            continue;
        // Cleared first: a curve that is now empty, or one whose points cannot be turned into a
        // table, leaves its channel out of the map pass.
        mCurveMapTableValid[c] = false;
        if (!wanted[c]->empty())
            mCurveMapTableValid[c] = CurveCreation_Helper::GetOutputPointsForCurvePoint(*wanted[c], mCurveMapTable[c]);
    }
}

int KVProEffects::GeneratePunchTable(int amount)
{
    // Set whatever the amount: once tables exist the map pass runs on every pixel.
    m_isValidMapTable = true;
    for (int i = 0; i < 256; ++i)
        m_punchTable[i] = punchLevel(i, amount);
    return 0;
}

// Puts the punch curve behind tables that are already filled, by looking up each entry's value and
// not its index. Entries above 255 are read as 255. Amount 0 returns before that and leaves even
// those entries alone.
int KVProEffects::ApplyPunch(int amount, uint16_t* red, uint16_t* green, uint16_t* blue)
{
    if (amount == 0)
        return 0;
    for (uint16_t* table : {red, green, blue})
        for (int i = 0; i < 256; ++i)
            table[i] = punchLevel(std::min<int>(table[i], 255), amount);
    return 0;
}
