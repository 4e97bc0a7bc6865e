/*
 * Checks the life of an instance from set-up to close: which set-ups are refused and with which
 * code, how many blocks an accepted one holds, and how its planes are cut into strips. Two pairs
 * of memory callbacks serve this. The counting pair forwards to TestMemory and shows whether a
 * refusal came before any memory was asked for; the reserving pair maps address space without
 * using it, so that very large set-ups can be tried. The counters are shared by the tests, which
 * reset them before reading them.
 */
#include "DrvStage2.h"
#include "DrvState.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <map>

using namespace dravik;
using namespace dravik_test;

namespace {

// Counts requests and releases together, so a block taken and given back still leaves 2 here,
// where TestMemory::Live() would be back at 0.
int g_calls = 0;
void* CountingAllocate(uint64_t bytes)
{
    ++g_calls;
    return TestMemory::Allocate(bytes);
}
void CountingRelease(void* p)
{
    ++g_calls;
    TestMemory::Release(p);
}

TEST(DrvState, DisabledSetupCallsNoCallback)
{
    g_calls = 0;
    drv_handle_t handle = nullptr;
    drv_setup_parameters_t setup{0, 100, 100, 0, &CountingAllocate, &CountingRelease};
    EXPECT_EQ(DrvInitialise(&handle, setup), DRV_ERROR_SETUP);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(g_calls, 0);
    setup.enable = 1;
    EXPECT_EQ(DrvInitialise(nullptr, setup), DRV_ERROR_PARAMETER);
    EXPECT_EQ(g_calls, 0);
}

TEST(DrvState, InitialiseWithoutTheEnableWord)
{
    // The instance's own set-up skips the enable test that the entry point makes.
    TestMemory::Reset();
    State* state = nullptr;
    drv_setup_parameters_t setup = dravik_test::Setup(50, 50);
    setup.enable = 0;
    ASSERT_EQ(InitialiseState(&state, setup, 1), DRV_SUCCESS);
    EXPECT_EQ(state->initialised, 1u);
    EXPECT_EQ(state->low_memory, 0u);
    EXPECT_EQ(state->tone_count, 5u);
    // The set-up has no field for a curve, so the five points and the 1.0 at the last index come
    // from initialisation itself.
    EXPECT_EQ(state->tone[4], 1.0f);
    CloseState(state);
    EXPECT_EQ(TestMemory::Live(), 0);
}

using Initialiser = int32_t (*)(drv_handle_t*, drv_setup_parameters_t);

struct InitialiserCase {
    const char* name;
    Initialiser initialise;
    int32_t without_enable; // the answer to a set-up whose enable word is 0
};

const InitialiserCase kInitialisers[] = {
    {"DrvInitialise", &DrvInitialise, DRV_ERROR_SETUP},
    {"DrvDrcInitialise", &DrvDrcInitialise, DRV_SUCCESS},
};

// Both entry points make the same instance and check alike; only
// DrvInitialise reads the enable word.
TEST(DrvState, BothInitialisersCheckAlike)
{
    struct Case {
        drv_setup_parameters_t setup;
        bool null_handle;
        int32_t expected;
    };
    // Each refused row has a single defect, so the expected code does not depend on the order of
    // the checks. 16385 is one above the largest side that SetupSizes accepts, and 8 is one below
    // the smallest.
    const Case cases[] = {
        {{1, 100, 80, 0, &CountingAllocate, &CountingRelease}, false, DRV_SUCCESS},
        {{1, 100, 80, 0, &CountingAllocate, &CountingRelease}, true, DRV_ERROR_PARAMETER},
        {{1, 100, 80, 0, nullptr, &CountingRelease}, false, DRV_ERROR_NOT_INITIALISED},
        {{1, 100, 80, 0, &CountingAllocate, nullptr}, false, DRV_ERROR_NOT_INITIALISED},
        {{1, 100, 16385, 0, &CountingAllocate, &CountingRelease}, false, DRV_ERROR_FRAME},
        {{1, 8, 80, 0, &CountingAllocate, &CountingRelease}, false, DRV_ERROR_FRAME},
    };
    for (const InitialiserCase& entry : kInitialisers)
        for (const Case& c : cases) {
            TestMemory::Reset();
            g_calls = 0;
            drv_handle_t handle = nullptr;
            EXPECT_EQ(entry.initialise(c.null_handle ? nullptr : &handle, c.setup), c.expected) << entry.name;
            if (c.expected != DRV_SUCCESS) {
                EXPECT_EQ(handle, nullptr) << entry.name;
                EXPECT_EQ(g_calls, 0) << entry.name; // refused before any callback
                continue;
            }
            ASSERT_NE(handle, nullptr) << entry.name;
            EXPECT_EQ(handle->initialised, 1u);
            EXPECT_EQ(handle->max_width, 100u);
            EXPECT_EQ(handle->max_height, 80u);
            EXPECT_EQ(handle->tone_count, 5u);
            EXPECT_EQ(TestMemory::Live(), 7); // state, lum, gain and pool strips, scratch, tone curve, worker threads
            EXPECT_EQ(DrvClose(handle), DRV_SUCCESS);
            EXPECT_EQ(TestMemory::Live(), 0) << entry.name;
        }

    for (const InitialiserCase& entry : kInitialisers) {
        TestMemory::Reset();
        drv_handle_t handle = nullptr;
        drv_setup_parameters_t disabled = dravik_test::Setup(100, 80);
        disabled.enable = 0;
        EXPECT_EQ(entry.initialise(&handle, disabled), entry.without_enable) << entry.name;
        EXPECT_EQ(handle != nullptr, entry.without_enable == DRV_SUCCESS) << entry.name;
        if (handle != nullptr) {
            EXPECT_EQ(DrvClose(handle), DRV_SUCCESS);
        }
        EXPECT_EQ(TestMemory::Live(), 0) << entry.name;
    }
}

TEST(DrvState, MissingCallbacksAreRefused)
{
    drv_handle_t handle = nullptr;
    EXPECT_EQ(DrvInitialise(&handle, {1, 100, 100, 0, nullptr, &TestMemory::Release}), DRV_ERROR_NOT_INITIALISED);
    EXPECT_EQ(DrvInitialise(&handle, {1, 100, 100, 0, &TestMemory::Allocate, nullptr}), DRV_ERROR_NOT_INITIALISED);
    EXPECT_EQ(handle, nullptr);
}

TEST(DrvState, VersionAndClose)
{
    EXPECT_EQ(DrvGetVersion(), 30);
    g_calls = 0;
    EXPECT_EQ(DrvWbInitialise(), DRV_SUCCESS);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(DrvClose(nullptr), DRV_ERROR_PARAMETER);
    TestMemory::Reset();
    drv_handle_t handle = nullptr;
    ASSERT_EQ(DrvInitialise(&handle, dravik_test::Setup(300, 200)), DRV_SUCCESS);
    // state, lum, gain and pool strips, scratch, tone curve, worker threads
    EXPECT_EQ(TestMemory::Live(), 1 + 1 + 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(DrvClose(handle), DRV_SUCCESS);
    EXPECT_EQ(TestMemory::Live(), 0);
}

// Allocations of a tall set-up are reserved, never touched.
std::map<void*, uint64_t> g_reserved;
// munmap needs the length but a release gets the pointer alone, so the size of each mapping is
// kept in g_reserved. Pages get backing when first touched, which lets a set-up of several
// gigabytes pass on a small machine.
void* ReserveAllocate(uint64_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null; the caller of an allocation
    // callback is given null instead.
    if (p == MAP_FAILED)
        return nullptr;
    g_reserved[p] = bytes;
    return p;
}
void ReserveRelease(void* p)
{
    if (p == nullptr)
        return;
    // The size is read before the entry goes; in the other order operator[] would insert a new
    // entry of length 0 and munmap would fail.
    munmap(p, g_reserved[p]);
    g_reserved.erase(p);
}

struct SetupCase {
    uint64_t width, height;
    int32_t expected;
};

TEST(DrvState, SetupSizes)
{
    // Tries the limits from either side: 9 and 16384 pass, 8 and 16385 do not. The last width
    // needs more than 32 bits.
    const SetupCase cases[] = {
        {100, 16384, DRV_SUCCESS},    {100, 16385, DRV_ERROR_FRAME}, {8, 100, DRV_ERROR_FRAME},
        {100, 8, DRV_ERROR_FRAME},    {9, 9, DRV_SUCCESS},           {uint64_t{1} << 40, 100, DRV_ERROR_FRAME},
    };
    for (const SetupCase& c : cases) {
        drv_handle_t handle = nullptr;
        EXPECT_EQ(DrvInitialise(&handle, {1, c.width, c.height, 0, &ReserveAllocate, &ReserveRelease}), c.expected)
            << c.width << " x " << c.height;
        if (handle != nullptr) {
            // Rounded up to strips of 256 rows: height 16384 gives 64, height 9 gives (9 + 255) /
            // 256 = 1.
            EXPECT_EQ(handle->lum.strip_count, (c.height + 255) / 256);
            EXPECT_EQ(DrvClose(handle), DRV_SUCCESS);
        }
        EXPECT_TRUE(g_reserved.empty());
    }
}

// Every strip of the three quarter planes lies inside one pool strip.
void ExpectCarveInsidePool(const State& state)
{
    const Plane& pool = state.pool;
    for (const Plane* q : {&state.quarter_a, &state.quarter_b, &state.quarter_c})
        for (uint32_t k = 0; k < q->strip_count; ++k) {
            const float* begin = q->strips[k];
            // One past the strip's end, taken at the full strip_rows even if a last strip has
            // fewer rows in use, so the pool must have room for whole strips. This is address
            // arithmetic alone and leaves the reserved pages untouched.
            const float* end = begin + static_cast<size_t>(q->strip_rows) * q->stride;
            bool inside = false;
            for (uint32_t s = 0; s < pool.strip_count; ++s)
                inside = inside || (begin >= pool.strips[s] && end <= pool.strips[s] + pool.StripCapacity(s));
            // A failed ASSERT leaves this helper but not the calling test, which goes on to close
            // the instance.
            ASSERT_TRUE(inside) << "set-up " << state.max_width << " x " << state.max_height << " strip " << k;
        }
}

TEST(DrvState, QuarterPlanesAreCarvedInsideThePool)
{
    std::vector<std::pair<uint64_t, uint64_t>> sizes = {{9, 9}, {9, 16384}, {12, 16384}, {40, 16384}, {1200, 1200}};
    // Thirteen squares near the upper limit. A 16370 x 16370 plane of floats takes about 1.07 GB,
    // hence the reserving callbacks.
    for (uint64_t side = 16130; side <= 16370; side += 20)
        sizes.emplace_back(side, side);
    // Eleven narrow, tall set-ups whose widths leave different remainders modulo 16, the step to
    // which strides are rounded.
    for (uint64_t w = 9; w <= 80; w += 7)
        sizes.emplace_back(w, 10000);
    for (const auto& [w, h] : sizes) {
        drv_handle_t handle = nullptr;
        ASSERT_EQ(DrvInitialise(&handle, {1, w, h, 0, &ReserveAllocate, &ReserveRelease}), DRV_SUCCESS) << w << " x " << h;
        ExpectCarveInsidePool(*handle);
        EXPECT_TRUE(Stage2LayoutFits(*handle)) << w << " x " << h;
        (void)DrvClose(handle);
    }
}

TEST(DrvState, PlaneRowsAreFoundThroughTheirStrips)
{
    Plane plane;
    SetDimensions(plane, 100, 1000, 1);
    // 100 is rounded up to the next multiple of 16, which is 7 * 16 = 112.
    EXPECT_EQ(plane.stride, 112u);
    SetImageStripSettings(plane);
    EXPECT_EQ(plane.strip_rows, 16u); // 1000 / 16 = 62.5 strips, below 64
    EXPECT_EQ(plane.strip_count, 63u);
    EXPECT_EQ(ComputeAlignedWidth(16, 64), 16u);
    EXPECT_EQ(ComputeAlignedWidth(17, 64), 32u);
}

} // namespace
