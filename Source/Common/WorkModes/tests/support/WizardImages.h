#pragma once

#include <cstdint>
#include <memory>

#include "KVWizardDialogModel.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"

// Images and a guided model on them for the guided mode's tests.
namespace wizard_test {

// A cache of colours + extra channels whose samples vary with position
// and channel over the whole range of the depth (16-bit: 0..32768, with
// white present).
ZarvelCacheRef MakeImage(int width, int height, int colours, int bytesPerChannel, int extra = 0);
uint32_t Sample(const ZarvelPSImageCache& cache, int x, int y, int channel);
void SetSample(ZarvelPSImageCache& cache, int x, int y, int channel, uint32_t value);

// Loads the filter's colour tables once.
void LoadColourTables();

// A guided model initialised on the image, with an inverted copy standing
// in for the compression library.
std::unique_ptr<KVWizardDialogModel> MakeModel(ZarvelPSImageCache* image);

} // namespace wizard_test
