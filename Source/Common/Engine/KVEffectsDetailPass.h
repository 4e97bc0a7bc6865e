#pragma once

#include <cstdint>
#include <vector>

class ZarvelKernel;

// The neighbourhood stage of the effects engine: clarity (the image pushed
// away from its box blur) and sharpening (an unsharp mask against a 3 x 3
// blur, limited by brightness and skin colour). Only the first three
// samples of a pixel change; results are truncate(clamp(v, 0, top) + 0.5)
// in single precision.
struct KVEffectsDetailSettings {
    int clarity = 0;    // 0..100
    int sharpening = 0; // 0..300; 0 for none
    bool protectShadows = false;
    bool protectHighlights = false;
    bool protectSkin = false;
    int skinReference[3] = {};  // HSB of the sampled skin colour

    // The same settings as the stages read them: amounts clamped to their
    // ranges; the protections and the skin colour at 0 unless sharpening
    // (and skin protection) reads them.
    KVEffectsDetailSettings Effective() const;
    bool operator==(const KVEffectsDetailSettings&) const = default;
};

template <class Sample>
class KVEffectsDetailPass {
public:
    static constexpr int kTop = sizeof(Sample) == 1 ? 255 : 32768;
    // Clarity blurs over this radius at most (less on a smaller image).
    static constexpr int kClarityRadius = 80;

    KVEffectsDetailPass(const KVEffectsDetailSettings& settings, const ZarvelKernel* sharpenKernel);

    bool Clarifies() const { return m_clarity != 0.0f; }
    bool Sharpens() const { return m_sharpening != 0.0f && m_kernel.size() == 9; }

    // out = original pushed away from blurred; out may be original.
    void ClarityRow(const Sample* original, const Sample* blurred, Sample* out, int pixels, int planes) const;
    // The 3 x 3 blur of row y of a width-pixel image whose rows y - 1, y and
    // y + 1 are given (mirrored at the edges by the caller), for columns
    // first .. first + pixels - 1 into out (planes apart). Columns mirror
    // as rows do: -c to the left, 2 x width - 1 - c to the right.
    void BlurRow(const Sample* const rows[3], int width, int first, int pixels, int planes, Sample* out) const;
    // out = p sharpened against its blur q; out may be p.
    void SharpenRow(const Sample* p, const Sample* q, Sample* out, int pixels, int planes) const;

    // The mirrored index of row or column i of n.
    static int Reflect(int i, int n);

private:
    float Weight(const Sample* pixel) const;
    // A weight for every sample of a row, per thread.
    static std::vector<float>& SampleWeights(int pixels, int planes);
    // Samples past the third, which no effect changes.
    static void CopyExtraSamples(const Sample* from, Sample* to, int pixels, int planes);

    float m_clarity = 0.0f;
    float m_sharpening = 0.0f;
    std::vector<float> m_kernel;
    bool m_protectSkin = false;
    int m_low = 0, m_high = 100;
    int m_skinReference[3] = {};
    std::vector<uint8_t> m_brightness;  // brightness 0..100 by the largest sample
    std::vector<float> m_weightByLargest;  // without skin protection
    float m_weightByBrightness[101] = {};
};
