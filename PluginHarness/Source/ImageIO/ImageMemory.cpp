/*
 * Checks the bytes an image needs against the caller's limit, or against the memory left after the
 * headroom, and words the refusal.
 */
#include "ImageMemory.h"

#include <string>

#include "ZarvelMemoryHeadroom.h"

namespace ImageMemory {

uint64_t Available()
{
    const uint64_t available = ZarvelMemoryHeadroom::AvailableBytes();
    // The subtraction is unsigned: without the comparison, less memory than the headroom would
    // wrap round to a huge amount.
    return available > ZarvelMemoryHeadroom::kHeadroomBytes ? available - ZarvelMemoryHeadroom::kHeadroomBytes : 0;
}

ImageStatus Fits(const ImageLayout& layout, uint64_t neededBytes, uint64_t limit)
{
    const uint64_t allowed = limit > 0 ? limit : Available();
    if (neededBytes <= allowed)
        return ImageStatus::Ok();
    constexpr uint64_t kMB = 1 << 20;
    // The need is rounded up and the allowance down, so 100.5 MB against 100.2 reads as 101 and
    // 100.
    return {ImageStatus::kTooLarge, "the image of " + std::to_string(layout.width) + " x " +
                                        std::to_string(layout.height) + " pixels needs " +
                                        std::to_string((neededBytes + kMB - 1) / kMB) + " MB to open, and " +
                                        std::to_string(allowed / kMB) + " MB of memory is available"};
}

} // namespace ImageMemory
