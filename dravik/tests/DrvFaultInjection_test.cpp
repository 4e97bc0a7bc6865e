/*
 * Runs the instance through failing allocations and awkward images, with TestMemory as the judge
 * of what is left over. TestMemory::Reset restarts the counts and can name the allocation that is
 * to fail, counted from 0; Live then tells whether everything was given back. A reset therefore
 * has to come right before the calls being examined, and a Session has to go out of scope before
 * its blocks are expected to be gone.
 */
#include "DrvState.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

using namespace dravik;
using namespace dravik_test;

namespace {

struct SetupCase {
    uint64_t width, height;
};

// Every allocation of either initialise can fail: the call answers -3 and nothing is left behind.
TEST(DrvFaultInjection, EveryAllocationOfInitialise)
{
    for (const auto initialise : {&DrvInitialise, &DrvDrcInitialise}) {
        for (const SetupCase& c : {SetupCase{9, 9}, SetupCase{300, 700}, SetupCase{1000, 300}, SetupCase{20, 2000}}) {
            // An undisturbed run first counts the allocations for this size, then the loop fails
            // them one at a time. With a count of 6 it fails numbers 0 to 5; failing number 6
            // would never happen and the call would succeed.
            TestMemory::Reset();
            drv_handle_t handle = nullptr;
            ASSERT_EQ(initialise(&handle, dravik_test::Setup(c.width, c.height)), DRV_SUCCESS);
            ASSERT_EQ(DrvClose(handle), DRV_SUCCESS);
            const int64_t count = TestMemory::Allocations();
            ASSERT_GT(count, 4);
            for (int64_t fail_at = 0; fail_at < count; ++fail_at) {
                TestMemory::Reset(fail_at);
                // Starts as a non-null value that is not an instance, so that the check for null
                // below shows the call really cleared it.
                drv_handle_t failed = reinterpret_cast<drv_handle_t>(&handle);
                EXPECT_EQ(initialise(&failed, dravik_test::Setup(c.width, c.height)), DRV_ERROR_ALLOCATION) << fail_at;
                if (fail_at > 0) {
                    EXPECT_EQ(failed, nullptr);
                }
                EXPECT_EQ(TestMemory::Live(), 0) << "allocation " << fail_at << " of " << c.width << " x " << c.height;
            }
        }
    }
}

TEST(DrvFaultInjection, ToneCurveStorage)
{
    TestMemory::Reset();
    Session session(50, 50);
    ASSERT_EQ(session.init_result, DRV_SUCCESS);
    const float curve_values[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    const drv_tone_curve_t curve{4, curve_values};
    // Counting restarts here: the session's own blocks are not in the count.
    TestMemory::Reset(0);
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {50, 50, kRGB8.Properties(), &curve, 50}), DRV_ERROR_ALLOCATION);
    // The old curve stays usable.
    EXPECT_EQ(session.handle->tone_count, 5u);
    EXPECT_EQ(TestMemory::Live(), 0);
    TestMemory::Reset();
    // The same call passes once memory is available, so the earlier failure did no lasting harm to
    // the instance.
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {50, 50, kRGB8.Properties(), &curve, 50}), DRV_SUCCESS);
    EXPECT_EQ(session.handle->tone_count, 4u);
    EXPECT_EQ(TestMemory::Live(), 0); // one new block, the old one released
}

// A whole session on hostile images under the sanitizers: flat, black,
// white, tiny and 1000 x 300, in every format.
TEST(DrvFaultInjection, HostileImagesRunClean)
{
    // The level is on the 8-bit scale and is used for flat images; the others are generated
    // scenes.
    struct ImageCase {
        uint32_t w, h, level;
        bool flat;
    };
    const ImageCase images[] = {{9, 9, 0, false},     {9, 9, 0, true},      {9, 9, 255, true},
                                {12, 9, 128, true},  {9, 31, 0, false},   {1000, 300, 0, false},
                                {40, 40, 0, true},   {40, 40, 255, true}, {33, 10, 0, false}};
    const Format formats[] = {kRGB8, kRGBx8, kxRGB8, kRGB16, kRGBx16, kxRGB16, kxYCC8};
    for (const Format& format : formats)
        for (const ImageCase& c : images) {
            TestMemory::Reset();
            // Spreads the level over the depth of the format: 128 becomes 128 x 65535 / 255 =
            // 32896 in 16 bits.
            const uint32_t full = format.depth == 2 ? 65535 : 255;
            Image image = c.flat ? MakeFlat(c.w, c.h, format, c.level * full / 255) : MakeScene(c.w, c.h, format, c.w);
            {
                // The session is set up for exactly the image size, leaving no spare room.
                // Analysis uses strips of 7 rows and rendering strips of 5, so the block edges of
                // the two passes do not coincide, and rendering in place at strength 100 applies
                // the gain map strongly.
                Session session(c.w, c.h);
                ASSERT_EQ(session.AnalyseAndProcess(image, 7), DRV_SUCCESS) << c.w << " x " << c.h;
                ASSERT_EQ(session.Render(image, image, 100, Strips(c.h, 5)), DRV_SUCCESS);
            }
            EXPECT_EQ(TestMemory::Live(), 0);
        }
}

} // namespace
