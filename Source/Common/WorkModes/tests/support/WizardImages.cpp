/*
 * Builds predictable pictures, and a guided model whose compressor is a plain inversion, so that
 * tests can work out expected samples by arithmetic. Samples are interleaved, colour channels
 * first and extra ones after, and Sample and SetSample share that layout for both depths.
 * MakeModel loads the colour tables before it creates the model, and hands over the image before
 * Init.
 */
#include "WizardImages.h"

#include <gtest/gtest.h>

#include "KVLookupData.h"

namespace wizard_test {

ZarvelCacheRef MakeImage(int width, int height, int colours, int bytesPerChannel, int extra)
{
    const bool wide = bytesPerChannel == 2;
    const int mode = colours == 1 ? (wide ? ZarvelPSImageCache::kModeGray16 : ZarvelPSImageCache::kModeGray)
                                  : (wide ? ZarvelPSImageCache::kModeRGB48 : ZarvelPSImageCache::kModeRGB);
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    EXPECT_EQ(cache->Create(mode, width, height, bytesPerChannel, colours, extra, 0, 0), 0);
    const uint32_t max = wide ? 32768u : 255u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < colours + extra; ++c) {
                // The factors set neighbours and channels apart: at x 1, y 2, channel 1 the step
                // is 7 + 26 + 61 = 94, stored as 94 in 8 bits and as 256714 % 32769 = 27331 in 16.
                const uint32_t step = static_cast<uint32_t>(x * 7 + y * 13 + c * 61);
                uint32_t value = wide ? (step * 2731u) % (max + 1) : step % (max + 1);
                if ((x + y) % 17 == 0)
                    value = max;  // white and the top of the range
                // Extra channels override both the pattern and the white, cycling through 255,
                // 254, 253 in 8 bits.
                if (c >= colours)
                    value = max - static_cast<uint32_t>(x % 3);
                SetSample(*cache, x, y, c, value);
            }
    return cache;
}

uint32_t Sample(const ZarvelPSImageCache& cache, int x, int y, int channel)
{
    // Counted in samples, not bytes, so it serves both depths: with 3 + 1 channels, channel 1 at x
    // 2 is sample 9. The caller keeps the position in range.
    const size_t at = static_cast<size_t>(x) * static_cast<size_t>(cache.m_channels + cache.m_extraChannels) +
                      static_cast<size_t>(channel);
    const unsigned char* row = cache.GetData(y);
    return cache.m_bytesPerChannel == 2 ? reinterpret_cast<const uint16_t*>(row)[at] : row[at];
}

void SetSample(ZarvelPSImageCache& cache, int x, int y, int channel, uint32_t value)
{
    const size_t at = static_cast<size_t>(x) * static_cast<size_t>(cache.m_channels + cache.m_extraChannels) +
                      static_cast<size_t>(channel);
    unsigned char* row = cache.GetData(y);
    if (cache.m_bytesPerChannel == 2)
        reinterpret_cast<uint16_t*>(row)[at] = static_cast<uint16_t>(value);
    else
        row[at] = static_cast<unsigned char>(value);
}

void LoadColourTables() { KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES); }

std::unique_ptr<KVWizardDialogModel> MakeModel(ZarvelPSImageCache* image)
{
    LoadColourTables();
    auto model = std::make_unique<KVWizardDialogModel>();
    model->SetCompressor([](const ZarvelPSImageCache& source, int, ZarvelCacheRef& out) {
        out = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
        const int status = out->Create(&source, nullptr, 100);
        // Only colour channels are inverted, so an 8-bit 200 becomes 55; extra channels are left
        // alone.
        const uint32_t max = source.m_bytesPerChannel == 2 ? 32768u : 255u;
        for (int y = 0; y < out->m_height; ++y)
            for (int x = 0; x < out->m_width; ++x)
                for (int c = 0; c < out->m_channels; ++c)
                    SetSample(*out, x, y, c, max - Sample(*out, x, y, c));
        return status;
    });
    model->SetOriginalImage(image);
    const int mode = image->m_imageMode;
    // EXPECT and not ASSERT, which needs a function returning void.
    EXPECT_EQ(model->Init(image->m_width, image->m_height, 1 << mode), 0);
    return model;
}

} // namespace wizard_test
