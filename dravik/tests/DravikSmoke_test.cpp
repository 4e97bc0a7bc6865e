/*
 * Checks the reported version, then takes one generated scene through analysis, processing and
 * rendering, expecting changed bytes and no live allocations.
 */
#include "support/DravikTestSupport.h"
#include "dravik.h"

#include <gtest/gtest.h>

using namespace dravik_test;

TEST(DravikEntryPoints, VersionIs30)
{
    EXPECT_EQ(DrvGetVersion(), 30);
}

TEST(DravikPipeline, SceneRendersChanged)
{
    TestMemory::Reset();
    Image image = MakeScene(1000, 300, kRGB8, 1);
    // The render writes over its own input, so the comparison needs this copy.
    Image original = image;
    {
        Session session(1200, 1200);
        ASSERT_EQ(session.init_result, DRV_SUCCESS);
        ASSERT_EQ(session.AnalyseAndProcess(image), DRV_SUCCESS);
        ASSERT_EQ(session.Render(image, image, 70, Strips(300, 256)), DRV_SUCCESS);
    }
    // Must follow the inner scope, whose end destroys the session.
    EXPECT_EQ(TestMemory::Live(), 0);
    size_t changed = 0;
    for (size_t i = 0; i < image.bytes.size(); ++i)
        changed += image.bytes[i] != original.bytes[i];
    EXPECT_GT(changed, image.bytes.size() / 10);
    printf("changed %zu of %zu; pixel (100,200) %u -> %u\n", changed, image.bytes.size(), original.Sample(100, 200, 0), image.Sample(100, 200, 0));
}
