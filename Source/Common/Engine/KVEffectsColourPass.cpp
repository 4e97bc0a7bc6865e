#include "KVEffectsColourPass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KVColourModel.h"
#include "KVLookupData.h"
#include "ZarvelKernelTargets.h"

namespace KVEffectsPixel {

uint16_t Interpolate16(const uint8_t* table, int stride, int v)
{
    // Level l sits at l x 32768 / 255; integer weights keep the identity exact.
    const int scaled = std::clamp(v, 0, 32768) * 255;
    const int level = scaled >> 15;
    const int weight = scaled & 32767;
    const int low = table[level * stride];
    const int high = weight == 0 ? low : table[(level + 1) * stride];
    return static_cast<uint16_t>((low * (32768 - weight) + high * weight + 127) / 255);
}

// Both stages move a channel by its value alone: the least and the
// greatest channels by their own rules, the middle one between them, so
// channels that are equal stay equal.
//
// The lane forms below compute every value of a pixel and select among
// them, without branches on the pixel, so that loops over planes of a
// block vectorise; a lane's result is that of the first-written formula
// (values a lane does not select stay finite and in range).

// Vibrance spreading the channels (amount > 0); grey, black-touching and
// white-touching pixels stay.
template <class Sample>
[[gnu::always_inline]] inline void SpreadLanes(int32_t& r, int32_t& g, int32_t& b, int amount)
{
    constexpr int top = KVEffectsColourPass<Sample>::kTop;
    const int32_t l = std::min(std::min(r, g), b);
    const int32_t h = std::max(std::max(r, g), b);
    const bool keep = l == h || l == 0 || h >= top;
    const int32_t d = h - l;
    const float s = static_cast<float>(amount) * static_cast<float>(std::min(d / 2, std::min(l, top - h))) / 100.0f;
    const int32_t newLo = std::max(static_cast<int32_t>(static_cast<float>(l) - s), 0);
    const int32_t newHi = std::min(static_cast<int32_t>(static_cast<float>(h) + s), top);
    const float slope = static_cast<float>(newHi - newLo) / static_cast<float>(std::max(d, 1));
    for (int32_t* v : {&r, &g, &b}) {
        const int32_t mid = static_cast<int32_t>(static_cast<float>(newHi) - slope * static_cast<float>(h - *v));
        const int32_t moved = *v == l ? newLo : *v == h ? newHi : std::clamp(mid, 0, top);
        *v = keep ? *v : moved;
    }
}

// Vibrance drawing the channels together (amount < 0) about the middle of
// the least and the greatest.
[[gnu::always_inline]] inline void DrawTogetherLanes(int32_t& r, int32_t& g, int32_t& b, int amount)
{
    const int32_t a = (std::min(std::min(r, g), b) + std::max(std::max(r, g), b)) >> 1;
    for (int32_t* v : {&r, &g, &b})
        *v = *v + static_cast<int32_t>((*v - a) * amount / 100.0);
}

// How far gray purity draws a channel that is d from the middle one,
// for d up to the threshold.
template <class Sample>
float GrayPull(int d, int amount, int threshold)
{
    constexpr float span = sizeof(Sample) == 1 ? 30.0f : 3840.0f;
    const float k = std::min(static_cast<float>(threshold + 1 - d), span);
    return static_cast<float>(d) / 100.0f * static_cast<float>(amount) * k / span;
}

// Gray purity with amount and threshold both above 0; pull(d) is
// GrayPull(d) for d from 0 to the threshold (the only distances whose
// result a lane takes).
template <class Pull>
[[gnu::always_inline]] inline void GrayPurityLanes(int32_t& r, int32_t& g, int32_t& b, int threshold, const Pull& pull)
{
    const int32_t l = std::min(std::min(r, g), b);
    const int32_t h = std::max(std::max(r, g), b);
    const int32_t m = r + g + b - l - h;
    const int32_t d1 = m - l;
    const int32_t d2 = h - m;
    const int32_t lo = static_cast<int32_t>(static_cast<float>(l) + pull(std::min(d1, threshold)));
    const int32_t hi = static_cast<int32_t>(static_cast<float>(h) - pull(std::min(d2, threshold)));
    const int32_t newLo = threshold >= d1 ? lo : l;
    const int32_t newHi = threshold >= d2 ? hi : h;
    for (int32_t* v : {&r, &g, &b})
        *v = *v == l ? newLo : *v == h ? newHi : *v;
}

template <class Sample>
void Saturation(Sample& r, Sample& g, Sample& b, int amount)
{
    if (amount == 0)
        return;
    int32_t lanes[3] = {r, g, b};
    if (amount > 0)
        SpreadLanes<Sample>(lanes[0], lanes[1], lanes[2], amount);
    else
        DrawTogetherLanes(lanes[0], lanes[1], lanes[2], amount);
    r = static_cast<Sample>(lanes[0]), g = static_cast<Sample>(lanes[1]), b = static_cast<Sample>(lanes[2]);
}

template <class Sample>
void GrayPurity(Sample& r, Sample& g, Sample& b, int amount, int threshold)
{
    if (amount == 0 || threshold == 0)
        return;
    int32_t lanes[3] = {r, g, b};
    GrayPurityLanes(lanes[0], lanes[1], lanes[2], threshold,
                    [&](int32_t d) { return GrayPull<Sample>(d, amount, threshold); });
    r = static_cast<Sample>(lanes[0]), g = static_cast<Sample>(lanes[1]), b = static_cast<Sample>(lanes[2]);
}

template void Saturation<uint8_t>(uint8_t&, uint8_t&, uint8_t&, int);
template void Saturation<uint16_t>(uint16_t&, uint16_t&, uint16_t&, int);
template void GrayPurity<uint8_t>(uint8_t&, uint8_t&, uint8_t&, int, int);
template void GrayPurity<uint16_t>(uint16_t&, uint16_t&, uint16_t&, int, int);

}  // namespace KVEffectsPixel

namespace {

bool IsIdentityTable(const uint8_t* table)
{
    for (int i = 0; i < 256; ++i)
        if (table[i] != i)
            return false;
    return true;
}

template <class Sample>
int ReadIndex(Sample v)
{
    return std::min<int>(v, KVEffectsColourPass<Sample>::kTop);
}

// Level v through the colour table's column of amount (1..100) in a direction.
uint8_t ColourShift(uint8_t v, int direction, int amount)
{
    return gColorTable[direction][v * KVLookupData::kWideTableWidth + amount - 1];
}

uint16_t ColourShift(uint16_t v, int direction, int amount)
{
    return KVEffectsPixel::Interpolate16(gColorTable[direction] + amount - 1, KVLookupData::kWideTableWidth, v);
}

// A channel's shift of difference d (1..100) for each likeness of a block:
// int(d x likeness), nothing for a likeness at or below 0 (then the
// product is not above 0) and at most the table's width (likeness <= 1).
void SkinAmounts(const float* likeness, int d, int32_t* amounts)
{
    const float scale = static_cast<float>(d);
    for (int i = 0; i < KVColourModel::kBlockPixels; ++i)
        amounts[i] = std::clamp(static_cast<int32_t>(scale * likeness[i]), 0, KVLookupData::kWideTableWidth);
}

// Stages 3 and 4 over the planes of a block: each stage's loop runs its
// lane form for every pixel. grayPull holds GrayPull up to the threshold
// (null: no gray purity).
template <class Sample>
[[gnu::always_inline]] inline void GrayAndVibranceBody(KVColourModel::Block& rgb, const float* grayPull,
                                                      int grayThreshold, int vibrance)
{
    int32_t* const r = rgb.plane[0];
    int32_t* const g = rgb.plane[1];
    int32_t* const b = rgb.plane[2];
    constexpr int block = KVColourModel::kBlockPixels;
    if (grayPull != nullptr)
        for (int i = 0; i < block; ++i)
            KVEffectsPixel::GrayPurityLanes(r[i], g[i], b[i], grayThreshold, [&](int32_t d) { return grayPull[d]; });
    if (vibrance > 0)
        for (int i = 0; i < block; ++i)
            KVEffectsPixel::SpreadLanes<Sample>(r[i], g[i], b[i], vibrance);
    else if (vibrance < 0)
        for (int i = 0; i < block; ++i)
            KVEffectsPixel::DrawTogetherLanes(r[i], g[i], b[i], vibrance);
}

ZARVEL_KERNEL_TARGETS
void GrayAndVibrance8(KVColourModel::Block& rgb, const float* grayPull, int grayThreshold, int vibrance)
{
    GrayAndVibranceBody<uint8_t>(rgb, grayPull, grayThreshold, vibrance);
}

ZARVEL_KERNEL_TARGETS
void GrayAndVibrance16(KVColourModel::Block& rgb, const float* grayPull, int grayThreshold, int vibrance)
{
    GrayAndVibranceBody<uint16_t>(rgb, grayPull, grayThreshold, vibrance);
}

}  // namespace

KVEffectsColourSettings KVEffectsColourSettings::Effective() const
{
    KVEffectsColourSettings s = *this;
    s.grayAmount = std::clamp(grayAmount, 0, 100);
    s.grayThreshold = std::clamp(grayThreshold, 0, 30);
    if (s.grayAmount == 0 || s.grayThreshold == 0)
        s.grayAmount = s.grayThreshold = 0;
    s.vibrance = std::clamp(vibrance, -100, 100);
    bool shifts = false;
    for (int& d : s.skinDifference) {
        d = std::clamp(d, -100, 100);
        shifts |= d != 0;
    }
    s.skin = skin && shifts && KVLookupData::IsLoaded();
    if (!s.skin)
        for (int c = 0; c < 3; ++c)
            s.skinReference[c] = s.skinDifference[c] = 0;
    return s;
}

template <class Sample>
KVEffectsColourPass<Sample>::KVEffectsColourPass(const KVEffectsColourSettings& settings)
    : m_settings(settings.Effective())
{
    m_grayThreshold = m_settings.grayThreshold * (sizeof(Sample) == 1 ? 1 : 128);
    if (m_settings.grayAmount != 0)
        for (int d = 0; d <= m_grayThreshold; ++d)
            m_grayPull.push_back(KVEffectsPixel::GrayPull<Sample>(d, m_settings.grayAmount, m_grayThreshold));

    for (int c = 0; c < 3; ++c)
        if (settings.map[c] != nullptr && !IsIdentityTable(settings.map[c]))
            m_first[c] = TableOf(settings.map[c]);
    if (settings.punch != nullptr && !IsIdentityTable(settings.punch))
        m_punch = TableOf(settings.punch);
    if (!m_punch.empty() && !HasMiddleStages()) {
        for (Table& table : m_first)
            table = table.empty() ? m_punch : Compose(table, m_punch);
        m_punch.clear();
    }
}

template <class Sample>
typename KVEffectsColourPass<Sample>::Table KVEffectsColourPass<Sample>::TableOf(const uint8_t* levels) const
{
    Table table(kTop + 1);
    if constexpr (sizeof(Sample) == 1) {
        std::copy(levels, levels + 256, table.begin());
    } else {
        for (int v = 0; v <= kTop; ++v)
            table[v] = KVEffectsPixel::Interpolate16(levels, 1, v);
    }
    return table;
}

template <class Sample>
typename KVEffectsColourPass<Sample>::Table KVEffectsColourPass<Sample>::Compose(const Table& first,
                                                                               const Table& then) const
{
    Table table(first.size());
    for (size_t v = 0; v < first.size(); ++v)
        table[v] = then[first[v]];
    return table;
}

template <class Sample>
bool KVEffectsColourPass<Sample>::HasMiddleStages() const
{
    return m_settings.skin || (m_settings.grayAmount != 0 && m_settings.grayThreshold != 0) ||
           m_settings.vibrance != 0;
}

template <class Sample>
bool KVEffectsColourPass<Sample>::IsIdentity() const
{
    return m_first[0].empty() && m_first[1].empty() && m_first[2].empty() && m_punch.empty() && !HasMiddleStages();
}

template <class Sample>
void KVEffectsColourPass<Sample>::SkinPixel(Sample* pixel) const
{
    const KVEffectsColourSettings& s = m_settings;
    if (s.skin) {
        int hsb[3];
        KVColourModel::RGBtoHSB(pixel, hsb);
        const float weight = 1.0f - KVColourModel::GetColorDifference(s.skinReference, hsb);
        if (weight > 0.0f) {
            for (int c = 0; c < 3; ++c) {
                const int d = s.skinDifference[c];
                const int amount = static_cast<int>(static_cast<float>(std::abs(d)) * weight);
                if (amount != 0)
                    pixel[c] = ColourShift(pixel[c], d > 0 ? 0 : 1, std::min(amount, KVLookupData::kWideTableWidth));
            }
        }
    }
    GrayAndVibrance(pixel);
}

template <class Sample>
[[gnu::always_inline]] inline void KVEffectsColourPass<Sample>::GrayAndVibrance(Sample* pixel) const
{
    KVEffectsPixel::GrayPurity(pixel[0], pixel[1], pixel[2], m_settings.grayAmount, m_grayThreshold);
    KVEffectsPixel::Saturation(pixel[0], pixel[1], pixel[2], m_settings.vibrance);
}

template <class Sample>
void KVEffectsColourPass<Sample>::SkinBlock(KVColourModel::Block& levels) const
{
    // The likeness and each channel's amounts in the block forms that
    // vectorise, then the table shifts.
    constexpr int block = KVColourModel::kBlockPixels;
    KVColourModel::Block hsb;
    float likeness[block];
    int32_t amounts[block];
    KVColourModel::RGBtoHSB(levels, kTop, hsb);
    KVColourModel::Likeness(m_settings.skinReference, hsb, likeness);
    for (int c = 0; c < 3; ++c) {
        const int d = m_settings.skinDifference[c];
        if (d == 0)
            continue;
        SkinAmounts(likeness, std::abs(d), amounts);
        const int direction = d > 0 ? 0 : 1;
        int32_t* const channel = levels.plane[c];
        for (int i = 0; i < block; ++i) {
            const auto v = static_cast<Sample>(channel[i]);
            const int amount = amounts[i];
            if constexpr (sizeof(Sample) == 1) {
                // A lookup of the first column and a selection are
                // cheaper than a branch the data decides.
                const Sample shifted = ColourShift(v, direction, std::max(amount, 1));
                channel[i] = amount != 0 ? shifted : v;
            } else if (amount != 0) {
                channel[i] = ColourShift(v, direction, amount);
            }
        }
    }
}

template <class Sample>
void KVEffectsColourPass<Sample>::BlockRow(const Sample* in, Sample* out, int pixels, int planes) const
{
    // A block of pixels at a time, as planes: read through the map tables,
    // through every middle stage, written through the punch table. A short
    // last block is padded with black.
    constexpr int block = KVColourModel::kBlockPixels;
    KVColourModel::Block levels;
    const size_t stride = static_cast<size_t>(planes);
    const Sample* const punch = m_punch.empty() ? nullptr : m_punch.data();
    const float* const grayPull = m_grayPull.empty() ? nullptr : m_grayPull.data();
    for (int first = 0; first < pixels; first += block) {
        const Sample* p = in + static_cast<size_t>(first) * stride;
        Sample* q = out + static_cast<size_t>(first) * stride;
        const int n = std::min(block, pixels - first);
        for (int c = 0; c < 3; ++c) {
            int32_t* const plane = levels.plane[c];
            const Sample* const table = m_first[c].empty() ? nullptr : m_first[c].data();
            for (int i = 0; i < n; ++i) {
                const Sample v = p[static_cast<size_t>(i) * stride + static_cast<size_t>(c)];
                plane[i] = table != nullptr ? table[ReadIndex(v)] : v;
            }
            std::fill(plane + n, plane + block, 0);
        }
        if (m_settings.skin)
            SkinBlock(levels);
        if constexpr (sizeof(Sample) == 1)
            GrayAndVibrance8(levels, grayPull, m_grayThreshold, m_settings.vibrance);
        else
            GrayAndVibrance16(levels, grayPull, m_grayThreshold, m_settings.vibrance);
        for (int c = 0; c < 3; ++c) {
            const int32_t* const plane = levels.plane[c];
            for (int i = 0; i < n; ++i) {
                const auto v = static_cast<Sample>(plane[i]);
                q[static_cast<size_t>(i) * stride + static_cast<size_t>(c)] = punch != nullptr ? punch[ReadIndex(v)] : v;
            }
        }
        if (p != q)
            for (int i = 0; i < n; ++i)
                for (size_t c = 3; c < stride; ++c)
                    q[static_cast<size_t>(i) * stride + c] = p[static_cast<size_t>(i) * stride + c];
    }
}

template <class Sample>
void KVEffectsColourPass<Sample>::Row(const Sample* in, Sample* out, int pixels, int planes) const
{
    if (HasMiddleStages()) {
        BlockRow(in, out, pixels, planes);
        return;
    }
    // Only the map tables (the punch folded in): each is its own loop.
    const size_t samples = static_cast<size_t>(pixels) * static_cast<size_t>(planes);
    // The first lookups read the input straight when they cover every sample.
    const bool looksUpAll = planes == 3 && !m_first[0].empty() && !m_first[1].empty() && !m_first[2].empty();
    if (in != out && !looksUpAll)
        std::copy(in, in + samples, out);
    if (looksUpAll) {
        const Sample* red = m_first[0].data();
        const Sample* green = m_first[1].data();
        const Sample* blue = m_first[2].data();
        for (size_t i = 0; i < samples; i += 3) {
            out[i] = red[ReadIndex(in[i])];
            out[i + 1] = green[ReadIndex(in[i + 1])];
            out[i + 2] = blue[ReadIndex(in[i + 2])];
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            if (m_first[c].empty())
                continue;
            const Sample* table = m_first[c].data();
            for (size_t i = static_cast<size_t>(c); i < samples; i += static_cast<size_t>(planes))
                out[i] = table[ReadIndex(out[i])];
        }
    }
}

template class KVEffectsColourPass<uint8_t>;
template class KVEffectsColourPass<uint16_t>;
