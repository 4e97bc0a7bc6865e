#pragma once

#include <cstdint>
#include <list>

#include "KVCastRemoval.h"
#include "KVHistogramGen.h"
#include "ProStateData.h"
#include "ZarvelGeometry.h"
#include "ZarvelScene.h"
#include "ZarvelTexLayer.h"

// The full-control image-effects engine. Everything decided once per
// settings record lives here: which tables a change rebuilds, the three
// channel map tables that fold every level-to-level setting together, the
// tone-curve and punch tables, the colour model of skin similarity and the
// record of which texture tiles are already processed.
class KVProEffects {
public:
    enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };

    KVProEffects() = default;
    KVProEffects(const KVProEffects&) = delete;
    KVProEffects& operator=(const KVProEffects&) = delete;

    // The histogram of the unedited image and the layer the processed tiles
    // go to; neither is owned. Tables are rebuilt only once both are set.
    void SetHistograms(tagHistogramData* histograms) { m_Histograms = histograms; }
    void SetEffectLayer(ZarvelTexLayer* layer) { mEffectLayer = layer; }
    void SetCastValues(const CastValues& values) { mCastValues = values; }

    // Rebuilds what a change of the shown settings needs rebuilt.
    void GenerateMapTables(ProStateData& settings);
    // Fills three 256-entry tables from the settings.
    void GenerateMapTable(ProStateData& settings, tagDynamicRange& range, uint8_t* red, uint8_t* green,
                          uint8_t* blue);
    void GenerateCurveMapTableIfRequired(ProStateData& settings);
    int GeneratePunchTable(int amount);
    int ApplyPunch(int amount, uint16_t* red, uint16_t* green, uint16_t* blue);

    static bool isMapTablesEqual(ProStateData& a, ProStateData& b);
    static bool isNonMapTableParamsEqual(ProStateData& a, ProStateData& b);
    static bool isDynamicRangeEqual(ProStateData& a, ProStateData& b);
    static bool isCurveMapsEqual(ProStateData& a, ProStateData& b);

    bool WillCurrentEffectChangeImageData() const;

    // HSB: hue 0..360, saturation and brightness 0..100. 16-bit samples are
    // in the host's range 0..32768.
    static void RGBtoHSB(const uint8_t* pixel, int* hsb);
    static void RGBtoHSB(const uint16_t* pixel, int* hsb);
    // 0 for the same colour, 1 and above for unlike ones.
    static float GetColorDifference(const int* hsbA, const int* hsbB);

    bool IsEffectAppliedToTile(int row, int col, int level) const;
    void SetEffectAppliedToTile(int row, int col, int level);
    void ClearEffectAppliedToTiles();
    static VRect SceneToTexTileRect(const ZarvelScene& scene);
    [[nodiscard]] int MipLevelForScene(const ZarvelScene& scene, int& level) const;

    const uint8_t* MapTable(Channel channel) const { return mMapTable[channel]; }
    const uint8_t* CurveMapTable(Channel channel) const { return mCurveMapTable[channel]; }
    bool IsCurveMapTableValid(Channel channel) const { return mCurveMapTableValid[channel]; }
    const uint8_t* PunchTable() const { return m_punchTable; }
    bool IsValidMapTable() const { return m_isValidMapTable; }
    const ProStateData& EffectPreviewData() const { return mEffectPreviewData; }
    int CurrentEffectMipLevel() const { return m_curEffectMipLevel; }
    void SetCurrentEffectMipLevel(int level) { m_curEffectMipLevel = level; }

private:
    tagHistogramData* m_Histograms = nullptr;
    ProStateData mEffectPreviewData;
    tagDynamicRange m_DynamicRange;
    CastValues mCastValues = CastValues::Neutral();
    uint8_t m_punchTable[256] = {};
    uint8_t mMapTable[3][256] = {};
    uint8_t mCurveMapTable[3][256] = {};
    bool mCurveMapTableValid[3] = {};
    ZarvelTexLayer* mEffectLayer = nullptr;
    std::list<ZarvelTexTile> m_effectAppliedImageTileList;
    int m_curEffectMipLevel = -1;
    bool m_isValidMapTable = false;
};
