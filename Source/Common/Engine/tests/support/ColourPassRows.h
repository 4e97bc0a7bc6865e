#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KVEffectsColourPass.h"

// Rows of in (pixels pixels of planes samples each) through the colour pass
// of settings, held pixel by pixel to plain(pixel), a reference formula
// that moves the first three samples in place; the other samples stay.
template <class Sample, class Plain>
void ExpectRowsAsPlainPixels(const KVEffectsColourSettings& settings, const std::vector<Sample>& in, int pixels,
                             int planes, const Plain& plain)
{
    const KVEffectsColourPass<Sample> pass(settings);
    std::vector<Sample> out(in.size());
    const size_t rowSamples = static_cast<size_t>(pixels) * static_cast<size_t>(planes);
    for (size_t row = 0; row < in.size(); row += rowSamples)
        pass.Row(in.data() + row, out.data() + row, pixels, planes);
    for (size_t i = 0; i < in.size(); i += static_cast<size_t>(planes)) {
        Sample expected[3] = {in[i], in[i + 1], in[i + 2]};
        plain(expected);
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(out[i + static_cast<size_t>(c)], expected[c])
                << "channel " << c << " of " << +in[i] << "," << +in[i + 1] << "," << +in[i + 2];
        for (int c = 3; c < planes; ++c)
            ASSERT_EQ(out[i + static_cast<size_t>(c)], in[i + static_cast<size_t>(c)]);
    }
}
