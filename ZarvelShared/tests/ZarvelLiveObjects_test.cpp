/*
 * Checks a registry that turns a numeric address back into a pointer only if that exact address
 * was added under the same kind and not yet removed. Address 0 counts as an absent object: it
 * succeeds with a null pointer.
 */
#include "ZarvelLiveObjects.h"

#include <gtest/gtest.h>

#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"

namespace {

TEST(LiveObjects, AddressesResolveOnlyToLiveObjectsOfTheirKind)
{
    ScopedTestHome home;
    int settings = 0, other = 0;
    ZarvelLiveObjects::Add("Settings", &settings);
    struct Case {
        const char* name;
        const char* kind;
        uint64_t address;
        int expected;
        void* resolved;
    };
    const Case cases[] = {
        {"absent", "Settings", 0, 0, nullptr},
        {"live", "Settings", reinterpret_cast<uintptr_t>(&settings), 0, &settings},
        {"other kind", "Cache", reinterpret_cast<uintptr_t>(&settings), kZarvelErrPARM, nullptr},
        {"never entered", "Settings", reinterpret_cast<uintptr_t>(&other), kZarvelErrPARM, nullptr},
        {"inside an object", "Settings", reinterpret_cast<uintptr_t>(&settings) + 1, kZarvelErrPARM, nullptr},
    };
    for (const Case& c : cases) {
        // Starts non-null, so the null expected for absent and refused addresses has to be written
        // by Resolve.
        void* out = &other;
        EXPECT_EQ(ZarvelLiveObjects::Resolve(c.kind, c.address, out), c.expected) << c.name;
        EXPECT_EQ(out, c.resolved) << c.name;
    }
    ZarvelLiveObjects::Remove("Settings", &settings);
    void* out = nullptr;
    EXPECT_EQ(ZarvelLiveObjects::Resolve("Settings", reinterpret_cast<uintptr_t>(&settings), out), kZarvelErrPARM);
    EXPECT_FALSE(ZarvelLiveObjects::Contains("Settings", &settings));
}

} // namespace
