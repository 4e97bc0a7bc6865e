// Gray purity and vibrance run in lane forms written to vectorise, over
// blocks of the colour pass's rows and for one pixel. These tests hold
// both to the plain formulas, kept here as they were first written
// (branches and all): every 8-bit colour, and a dense sampling of 16-bit
// ones with the edges of the range and above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "support/ColourPassRows.h"
#include "support/EffectsImages.h"
#include "KVEffectsColourPass.h"

namespace {

namespace plain {

template <class Sample>
void Saturation(Sample& r, Sample& g, Sample& b, int amount)
{
    constexpr int top = KVEffectsColourPass<Sample>::kTop;
    const int l = std::min({r, g, b});
    const int h = std::max({r, g, b});
    if (amount == 0 || l == h)
        return;
    if (amount < 0) {
        const int a = (h + l) >> 1;
        for (Sample* v : {&r, &g, &b})
            *v = static_cast<Sample>(*v + static_cast<int>((*v - a) * amount / 100.0));
        return;
    }
    if (l == 0 || h >= top)
        return;
    const int d = h - l;
    const float s = static_cast<float>(amount) * static_cast<float>(std::min(d / 2, std::min(l, top - h))) / 100.0f;
    const int newLo = std::max(static_cast<int>(static_cast<float>(l) - s), 0);
    const int newHi = std::min(static_cast<int>(static_cast<float>(h) + s), top);
    const float slope = static_cast<float>(newHi - newLo) / static_cast<float>(d);
    for (Sample* v : {&r, &g, &b}) {
        const int mid = static_cast<int>(static_cast<float>(newHi) - slope * static_cast<float>(h - *v));
        *v = static_cast<Sample>(*v == l ? newLo : *v == h ? newHi : std::clamp(mid, 0, top));
    }
}

template <class Sample>
void GrayPurity(Sample& r, Sample& g, Sample& b, int amount, int threshold)
{
    constexpr float span = sizeof(Sample) == 1 ? 30.0f : 3840.0f;
    if (amount == 0 || threshold == 0)
        return;
    const int l = std::min({r, g, b});
    const int h = std::max({r, g, b});
    const int m = r + g + b - l - h;
    const float strength = static_cast<float>(amount);
    int newLo = l;
    int newHi = h;
    if (const int d1 = m - l; threshold >= d1) {
        const float k = std::min(static_cast<float>(threshold + 1 - d1), span);
        newLo = static_cast<int>(static_cast<float>(l) + static_cast<float>(d1) / 100.0f * strength * k / span);
    }
    if (const int d2 = h - m; threshold >= d2) {
        const float k = std::min(static_cast<float>(threshold + 1 - d2), span);
        newHi = static_cast<int>(static_cast<float>(h) - static_cast<float>(d2) / 100.0f * strength * k / span);
    }
    for (Sample* v : {&r, &g, &b})
        *v = static_cast<Sample>(*v == l ? newLo : *v == h ? newHi : *v);
}

}  // namespace plain

// Settings of the two stages: each alone, both, the extremes and the
// smallest steps; {gray amount, gray threshold (8-bit levels), vibrance}.
// Every 8-bit colour goes through the first three and the last.
std::vector<KVEffectsColourSettings> Settings()
{
    const int cases[][3] = {{50, 15, 30}, {100, 30, -100}, {1, 1, 100}, {0, 0, -37}, {73, 29, 0}, {100, 30, 1},
                            {20, 5, -1}};
    std::vector<KVEffectsColourSettings> all;
    for (const auto& c : cases) {
        KVEffectsColourSettings s;
        s.grayAmount = c[0];
        s.grayThreshold = c[1];
        s.vibrance = c[2];
        all.push_back(s);
    }
    return all;
}

template <class Sample>
void ExpectPlainRows(const KVEffectsColourSettings& settings, const std::vector<Sample>& in, int pixels, int planes)
{
    SCOPED_TRACE(testing::Message() << "gray " << settings.grayAmount << "/" << settings.grayThreshold
                                    << ", vibrance " << settings.vibrance);
    const int threshold = settings.grayThreshold * (sizeof(Sample) == 1 ? 1 : 128);
    ExpectRowsAsPlainPixels(settings, in, pixels, planes, [&](Sample* p) {
        plain::GrayPurity(p[0], p[1], p[2], settings.grayAmount, threshold);
        plain::Saturation(p[0], p[1], p[2], settings.vibrance);
    });
}

TEST(EffectsGrayVibrance, EveryEightBitColourMovesAsThePlainFormulasMoveIt)
{
    std::vector<uint8_t> in(size_t{3} << 24);
    for (size_t i = 0; i < in.size() / 3; ++i) {
        in[3 * i] = static_cast<uint8_t>(i >> 16);
        in[3 * i + 1] = static_cast<uint8_t>(i >> 8);
        in[3 * i + 2] = static_cast<uint8_t>(i);
    }
    const std::vector<KVEffectsColourSettings> all = Settings();
    for (const KVEffectsColourSettings& settings : {all[0], all[1], all[2], all[6]}) {
        ExpectPlainRows<uint8_t>(settings, in, 4096, 3);  // whole blocks
        if (HasFatalFailure())
            return;
    }
}

// 16-bit colours: every triple of edge levels (the range's ends, above the
// top, around the thresholds' reach) and a dense random sampling, some
// of it near grey where both stages' thresholds and ties act.
std::vector<std::array<uint16_t, 3>> SixteenBitSamplesForGrayAndVibrance()
{
    std::vector<std::array<uint16_t, 3>> pixels;
    const uint16_t edges[] = {0, 1, 2, 3, 127, 128, 129, 3839, 3840, 3841, 16383, 16384, 16385,
                              32640, 32766, 32767, 32768, 32769, 40000, 65534, 65535};
    for (uint16_t r : edges)
        for (uint16_t g : edges)
            for (uint16_t b : edges)
                pixels.push_back({r, g, b});
    std::mt19937 random(17);
    std::uniform_int_distribution<int> level(0, 32768);
    std::uniform_int_distribution<int> near(-4000, 4000);
    for (int i = 0; i < 400000; ++i) {
        const int base = level(random);
        if (i % 2 == 0) {
            pixels.push_back({static_cast<uint16_t>(base), static_cast<uint16_t>(level(random)),
                              static_cast<uint16_t>(level(random))});
        } else {
            auto at = [&] { return static_cast<uint16_t>(std::clamp(base + near(random), 0, 32768)); };
            pixels.push_back({at(), at(), at()});
        }
    }
    return pixels;
}

TEST(EffectsGrayVibrance, SixteenBitRowsMoveAsThePlainFormulasMoveThem)
{
    const std::vector<std::array<uint16_t, 3>> colours = SixteenBitSamplesForGrayAndVibrance();
    // Row lengths that end in short blocks, with and without a fourth plane.
    const int lengths[][2] = {{1, 3}, {63, 4}, {65, 3}, {1000, 4}};
    for (const KVEffectsColourSettings& settings : Settings()) {
        for (const auto& [pixels, planes] : lengths) {
            ExpectPlainRows<uint16_t>(settings, EffectsImages::ColourRows(colours, pixels, planes, 250000), pixels,
                                      planes);
            if (HasFatalFailure())
                return;
        }
    }
}

// The one-pixel forms take any amount their callers pass, past the
// pass's ranges too.
template <class Sample>
void ExpectPlainPixels(int top)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> level(0, top);
    std::uniform_int_distribution<int> vibrance(-128, 127);
    std::uniform_int_distribution<int> amount(0, 255);
    std::uniform_int_distribution<int> threshold(0, sizeof(Sample) == 1 ? 255 : 4000);
    for (int i = 0; i < 300000; ++i) {
        const Sample in[3] = {static_cast<Sample>(level(random)), static_cast<Sample>(level(random)),
                              static_cast<Sample>(level(random))};
        const int v = vibrance(random);
        const int a = amount(random);
        const int t = threshold(random);
        Sample got[3] = {in[0], in[1], in[2]};
        Sample expected[3] = {in[0], in[1], in[2]};
        KVEffectsPixel::Saturation(got[0], got[1], got[2], v);
        plain::Saturation(expected[0], expected[1], expected[2], v);
        KVEffectsPixel::GrayPurity(got[0], got[1], got[2], a, t);
        plain::GrayPurity(expected[0], expected[1], expected[2], a, t);
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(got[c], expected[c]) << "channel " << c << " of " << +in[0] << "," << +in[1] << "," << +in[2]
                                           << " with vibrance " << v << ", gray " << a << "/" << t;
    }
}

TEST(EffectsGrayVibrance, OnePixelFormsMatchThePlainFormulasForAnyAmount)
{
    ExpectPlainPixels<uint8_t>(255);
    ExpectPlainPixels<uint16_t>(65535);
}

}  // namespace
