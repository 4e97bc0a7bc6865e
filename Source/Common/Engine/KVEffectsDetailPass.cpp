/*
 * Applies clarity and sharpening to rows of interleaved pixels by pushing samples away from a
 * blurred copy of themselves. The constructor turns the settings into weights, with tables that
 * lead from a pixel's largest sample to its brightness and sharpening strength. For sharpening,
 * BlurRow makes the blurred row from three source rows, and SharpenRow then combines it with the
 * original row; ClarityRow takes a blur made by its caller. BlurRow reads nine kernel weights, so
 * it needs a pass built with sharpening above 0 and a kernel of size 3. Samples past the third
 * come out as they were in the original row.
 */
#include "KVEffectsDetailPass.h"

#include <algorithm>
#include <iterator>

#include "KVColourModel.h"
#include "KVEffectsKernels.h"
#include "ZarvelKernel.h"

namespace {

constexpr int kRamp = 30;  // brightness steps over which sharpening fades in

template <class Sample>
Sample Store(float v)
{
    // Clamping comes before the half is added, so the cast rounds to nearest and cannot pass the
    // top: 255 becomes 255.5 and is cut back to 255.
    return static_cast<Sample>(std::clamp(v, 0.0f, static_cast<float>(KVEffectsDetailPass<Sample>::kTop)) + 0.5f);
}

}  // namespace

KVEffectsDetailSettings KVEffectsDetailSettings::Effective() const
{
    KVEffectsDetailSettings s = *this;
    s.clarity = std::clamp(clarity, 0, 100);
    s.sharpening = std::clamp(sharpening, 0, 300);
    // This has to precede the skin test below, so that sharpening 0 clears the reference colour
    // too.
    if (s.sharpening == 0)
        s.protectShadows = s.protectHighlights = s.protectSkin = false;
    if (!s.protectSkin)
        std::fill(std::begin(s.skinReference), std::end(s.skinReference), 0);
    return s;
}

template <class Sample>
KVEffectsDetailPass<Sample>::KVEffectsDetailPass(const KVEffectsDetailSettings& given,
                                                 const ZarvelKernel* sharpenKernel)
{
    const KVEffectsDetailSettings settings = given.Effective();
    m_clarity = static_cast<float>(settings.clarity) / 100.0f;
    m_sharpening = static_cast<float>(settings.sharpening) / 100.0f;
    m_protectSkin = settings.protectSkin;
    m_low = settings.protectShadows ? 25 : 0;
    m_high = settings.protectHighlights ? 87 : 100;
    std::copy(settings.skinReference, settings.skinReference + 3, m_skinReference);
    // The tables stay empty from here on, so Weight and SharpenRow, which index them, need
    // sharpening above 0.
    if (m_sharpening == 0.0f)
        return;
    if (sharpenKernel != nullptr && sharpenKernel->m_size == 3)
        m_kernel.assign(sharpenKernel->data(), sharpenKernel->data() + 9);
    // The ramps never overlap: with both protections on, the window 25..87 has its low ramp end at
    // 55 and its high one begin at 57.
    const int rampLow = m_low + kRamp;
    const int rampHigh = m_high - kRamp;
    for (int b = 0; b <= 100; ++b) {
        float w = 0.0f;
        // Outside the window the weight is 0, and it is also 0 at both ends. With the low end at
        // 25, brightness 40 gets 15/30, half the sharpening. The ramps run without protection too,
        // so brightness 0 and 100 are not sharpened.
        if (b >= m_low && b <= m_high) {
            w = m_sharpening;
            if (b < rampLow)
                w = m_sharpening * static_cast<float>(b - m_low) / static_cast<float>(kRamp);
            else if (b > rampHigh)
                w = m_sharpening * static_cast<float>(m_high - b) / static_cast<float>(kRamp);
        }
        m_weightByBrightness[b] = w;
    }
    // Brightness is the largest sample's: one table from it to the weight.
    m_brightness.resize(kTop + 1);
    m_weightByLargest.resize(kTop + 1);
    for (int v = 0; v <= kTop; ++v) {
        const Sample grey[3] = {static_cast<Sample>(v), static_cast<Sample>(v), static_cast<Sample>(v)};
        int hsb[3];
        KVColourModel::RGBtoHSB(grey, hsb);
        m_brightness[v] = static_cast<uint8_t>(hsb[2]);
        m_weightByLargest[v] = m_weightByBrightness[hsb[2]];
    }
}

template <class Sample>
int KVEffectsDetailPass<Sample>::Reflect(int i, int n)
{
    // The left mirror skips the edge column and the right one repeats it: for n = 10, -1 gives 1
    // and 10 gives 9. The clamp covers rows too narrow to mirror, such as n = 1, where -1 would
    // give 1.
    if (i < 0)
        i = -i;
    else if (i >= n)
        i = 2 * n - 1 - i;
    return std::clamp(i, 0, n - 1);
}

template <class Sample>
void KVEffectsDetailPass<Sample>::ClarityRow(const Sample* original, const Sample* blurred, Sample* out, int pixels,
                                             int planes) const
{
    // Black stays with any weight: its samples are 0, pushed away from a
    // blur that is not below them they clamp to 0. So one weight serves.
    KVEffectsKernels::PushAway(original, blurred, m_clarity, static_cast<size_t>(pixels) * static_cast<size_t>(planes),
                               out, static_cast<float>(kTop));
    // PushAway is given the extra samples as well, so this copy must follow it.
    CopyExtraSamples(original, out, pixels, planes);
}

// The rows are addressed from image column 0, while out begins at column first.
template <class Sample>
void KVEffectsDetailPass<Sample>::BlurRow(const Sample* const rows[3], int width, int first, int pixels, int planes,
                                          Sample* out) const
{
    const float* w = m_kernel.data();
    const ptrdiff_t step = planes;
    // The sums of each channel run in the convolution's order (rows, then
    // columns), so the result is the convolution's bit for bit.
    auto blur = [&](int x, ptrdiff_t left, ptrdiff_t centre, ptrdiff_t right) {
        Sample* q = out + static_cast<ptrdiff_t>(x) * step;
        // Samples past the third are not written here; SharpenRow later overwrites whatever they
        // lead to.
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int ky = 0; ky < 3; ++ky) {
                const Sample* row = rows[ky] + c;
                sum += static_cast<float>(row[left]) * w[ky * 3];
                sum += static_cast<float>(row[centre]) * w[ky * 3 + 1];
                sum += static_cast<float>(row[right]) * w[ky * 3 + 2];
            }
            q[c] = Store<Sample>(sum);
        }
    };
    auto mirrored = [&](int x) {
        const int column = first + x;
        blur(x, Reflect(column - 1, width) * step, Reflect(column, width) * step, Reflect(column + 1, width) * step);
    };
    // Columns whose neighbours are inside the image need no mirroring.
    const int innerFirst = std::clamp(1 - first, 0, pixels);
    // For width 10, first 0 and 10 pixels, columns 1 to 8 take the fast kernel, and 0 and 9 are
    // mirrored. The lower bound innerFirst keeps a column of a very narrow image from being done
    // twice.
    const int innerEnd = std::clamp(width - 1 - first, innerFirst, pixels);
    for (int x = 0; x < innerFirst; ++x)
        mirrored(x);
    if (innerEnd > innerFirst) {
        const ptrdiff_t offset = static_cast<ptrdiff_t>(first + innerFirst) * step;
        const Sample* const shifted[3] = {rows[0] + offset, rows[1] + offset, rows[2] + offset};
        KVEffectsKernels::Blur3x3(shifted, step, w, static_cast<size_t>(innerEnd - innerFirst) * static_cast<size_t>(planes),
                                  out + static_cast<ptrdiff_t>(innerFirst) * step, static_cast<float>(kTop));
    }
    for (int x = innerEnd; x < pixels; ++x)
        mirrored(x);
}

template <class Sample>
float KVEffectsDetailPass<Sample>::Weight(const Sample* pixel) const
{
    // A 16-bit sample can exceed 32768; capping it keeps the index inside the tables.
    const int largest = std::min<int>(std::max({pixel[0], pixel[1], pixel[2]}), kTop);
    if (!m_protectSkin)
        return m_weightByLargest[static_cast<size_t>(largest)];
    const int b = m_brightness[static_cast<size_t>(largest)];
    int hsb[3];
    KVColourModel::RGBtoHSB(pixel, hsb);
    // The less a pixel resembles the skin reference, the more it is sharpened, with full strength
    // from a difference of 1 up.
    const float unlike = std::min(KVColourModel::GetColorDifference(m_skinReference, hsb), 1.0f);
    float w = unlike * m_sharpening;
    if (w <= 0.0f || b < m_low || b > m_high)
        return 0.0f;
    // The same fade as in the constructor's table, so the two must change together. Sharpening
    // 2.0, difference 0.5 and brightness 40 above a low end of 25 give 1.0 x 15/30 = 0.5.
    if (b < m_low + kRamp)
        w *= static_cast<float>(b - m_low) / static_cast<float>(kRamp);
    else if (b > m_high - kRamp)
        w *= static_cast<float>(m_high - b) / static_cast<float>(kRamp);
    return w;
}

template <class Sample>
void KVEffectsDetailPass<Sample>::SharpenRow(const Sample* p, const Sample* q, Sample* out, int pixels,
                                             int planes) const
{
    std::vector<float>& weights = SampleWeights(pixels, planes);
    float* w = weights.data();
    const size_t samples = static_cast<size_t>(pixels) * static_cast<size_t>(planes);
    if (m_protectSkin) {
        for (size_t i = 0; i < samples; i += static_cast<size_t>(planes)) {
            const float weight = Weight(p + i);
            // PushAway takes one weight per sample, so the pixel's weight is repeated across its
            // planes.
            for (int c = 0; c < planes; ++c)
                w[i + static_cast<size_t>(c)] = weight;
        }
    } else {
        // The weight by the largest sample alone, looked up in the loop.
        const float* byLargest = m_weightByLargest.data();
        for (size_t i = 0; i < samples; i += static_cast<size_t>(planes)) {
            const int largest = std::min<int>(std::max({p[i], p[i + 1], p[i + 2]}), kTop);
            const float weight = byLargest[largest];
            for (int c = 0; c < planes; ++c)
                w[i + static_cast<size_t>(c)] = weight;
        }
    }
    KVEffectsKernels::PushAway(p, q, weights.data(), static_cast<size_t>(pixels) * static_cast<size_t>(planes), out,
                               static_cast<float>(kTop));
    CopyExtraSamples(p, out, pixels, planes);
}

template <class Sample>
std::vector<float>& KVEffectsDetailPass<Sample>::SampleWeights(int pixels, int planes)
{
    // One buffer per thread and sample type saves an allocation per row. The next call on the same
    // thread reuses it, and resize keeps old values, so the caller must fill every entry.
    thread_local std::vector<float> weights;
    weights.resize(static_cast<size_t>(pixels) * static_cast<size_t>(planes));
    return weights;
}

template <class Sample>
void KVEffectsDetailPass<Sample>::CopyExtraSamples(const Sample* from, Sample* to, int pixels, int planes)
{
    for (int c = 3; c < planes; ++c)
        for (int x = 0; x < pixels; ++x)
            to[static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(c)] =
                from[static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(c)];
}

// The member templates are defined in this source file, so another sample type needs its own
// instantiation here to link.
template class KVEffectsDetailPass<uint8_t>;
template class KVEffectsDetailPass<uint16_t>;
