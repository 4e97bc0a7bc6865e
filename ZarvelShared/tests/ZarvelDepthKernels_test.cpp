/*
 * Runs all 65,536 possible 16-bit values through each in-place depth conversion and compares every
 * result with its formula.
 */
#include "ZarvelDepthKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each kernel gets a fresh set, as it overwrites its input. The counter is 32 bits wide because a
// 16-bit one would wrap before reaching 65536.
std::vector<uint16_t> everyValue()
{
    std::vector<uint16_t> values(65536);
    for (uint32_t v = 0; v < 65536; ++v)
        values[v] = static_cast<uint16_t>(v);
    return values;
}

// Every 16-bit value through the vectorised loops against the formulas.
TEST(ZarvelDepthKernels, EveryValueMatchesTheFormula)
{
    std::vector<uint16_t> full = everyValue();
    ZarvelDepthKernels::toFull16(full.data(), full.size());
    std::vector<uint16_t> host = everyValue();
    ZarvelDepthKernels::toHost16(host.data(), host.size());
    std::vector<uint16_t> halved = everyValue();
    ZarvelDepthKernels::halve(halved.data(), halved.size());
    std::vector<uint16_t> doubled = everyValue();
    ZarvelDepthKernels::doubleSaturated(doubled.data(), doubled.size());
    std::vector<uint16_t> swapped = everyValue();
    ZarvelDepthKernels::swapBytesAndShift(swapped.data(), swapped.size(), 3);
    for (uint64_t v = 0; v < 65536; ++v) {
        // 16384 becomes 32767 and 32768 becomes 65535; anything above stays at 65535.
        ASSERT_EQ(full[v], std::min<uint64_t>(v * 65535 >> 15, 65535)) << v;
        ASSERT_EQ(host[v], (v + 1) >> 1) << v;
        ASSERT_EQ(halved[v], v >> 1) << v;
        ASSERT_EQ(doubled[v], std::min<uint64_t>(2 * v, 65535)) << v;
        // Swapped first, then shifted: 0x1234 turns into 0x3412 and then 0x0682.
        ASSERT_EQ(swapped[v], (((v & 0xFF) << 8) | (v >> 8)) >> 3) << v;
    }
}

} // namespace
