#pragma once

#include <cstdint>
#include <vector>

#include "KVColourModel.h"

// The per-pixel colour stage of the effects engine, in its fixed order:
// map tables, skin correction, gray purity, vibrance, punch. Prepared once
// per render from the engine's tables, then run row by row.
//
// 8-bit samples look the 256-entry tables up directly. 16-bit samples
// (host range 0..32768) read tables of 32769 entries interpolated from the
// 8-bit ones, with level 255 at 32768: an identity table gives back every
// 16-bit value and white stays 32768. Tables that are the identity are
// skipped; when nothing runs between the map and the punch tables the two
// are folded into one lookup (a composition of lookups: the same result).
// Samples above the top of their range are read as the top.
struct KVEffectsColourSettings {
    const uint8_t* map[3] = {};  // per channel; null for none
    const uint8_t* punch = nullptr;
    bool skin = false;
    int skinReference[3] = {};   // HSB of the sampled skin colour
    int skinDifference[3] = {};  // faded differences, -100..100
    int grayAmount = 0;          // 0..100
    int grayThreshold = 0;       // 8-bit levels, 0..30
    int vibrance = 0;            // -100..100

    // The same settings as the stages read them: values clamped to their
    // ranges, and every value of a stage that does not run at 0 (gray
    // purity needs both its values, skin correction a difference and the
    // lookup tables). The tables are not looked into.
    KVEffectsColourSettings Effective() const;
    bool operator==(const KVEffectsColourSettings&) const = default;
};

template <class Sample>
class KVEffectsColourPass {
public:
    static constexpr int kTop = sizeof(Sample) == 1 ? 255 : 32768;

    explicit KVEffectsColourPass(const KVEffectsColourSettings& settings);

    // Whether Row changes nothing.
    bool IsIdentity() const;
    // pixels pixels of planes samples from in to out (which may be in);
    // samples past the third are copied.
    void Row(const Sample* in, Sample* out, int pixels, int planes) const;

    // One pixel's stages 2 to 4, for the plain reference in tests.
    void SkinPixel(Sample* pixel) const;

private:
    using Table = std::vector<Sample>;
    Table TableOf(const uint8_t* levels) const;
    Table Compose(const Table& first, const Table& then) const;
    bool HasMiddleStages() const;
    // Every stage over a row, a block of pixels at a time (when middle
    // stages run; otherwise the tables alone are cheaper as flat loops).
    void BlockRow(const Sample* in, Sample* out, int pixels, int planes) const;
    // Stage 2 of a block: the colour tables move each channel by the
    // pixel's likeness to the skin colour.
    void SkinBlock(KVColourModel::Block& levels) const;
    // Stages 3 and 4 of one pixel.
    void GrayAndVibrance(Sample* pixel) const;

    KVEffectsColourSettings m_settings;
    Table m_first[3];  // empty: identity
    Table m_punch;     // empty: none or folded into m_first
    int m_grayThreshold = 0;
    std::vector<float> m_grayPull;  // gray purity's pull by distance; empty: none
};

// One pixel of each middle stage, with top 255 (8-bit) or 32768 (16-bit).
namespace KVEffectsPixel {
// Vibrance: spreads (amount > 0) or draws together (amount < 0) the
// channels about their middle.
template <class Sample>
void Saturation(Sample& r, Sample& g, Sample& b, int amount);
// Gray purity: channels within threshold of the middle one are drawn
// towards it, the closer the stronger; span is 30 levels.
template <class Sample>
void GrayPurity(Sample& r, Sample& g, Sample& b, int amount, int threshold);
// Level v of an 8-bit table read by a 16-bit sample: entries stride
// apart, interpolated, level 255 at 32768.
uint16_t Interpolate16(const uint8_t* table, int stride, int v);
}  // namespace KVEffectsPixel
