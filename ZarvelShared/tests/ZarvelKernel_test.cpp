/*
 * Checks a square float matrix that owns its storage. The caller sets m_size first and then calls
 * alloc, which sizes and zeroes the data; elements are addressed by column, then row, or by flat
 * index.
 */
#include "ZarvelKernel.h"

#include <gtest/gtest.h>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

TEST(Kernel, AllocGivesZerosAndElementsAreRowMajor)
{
    ZarvelKernel kernel;
    kernel.m_size = 3;
    ASSERT_EQ(kernel.alloc(), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(kernel.data()[i], 0.0f);
    kernel.element(2, 1, 4.5f);
    // Column 2 of row 1 in a 3-wide matrix is 1 x 3 + 2 = 5.
    EXPECT_EQ(kernel.data()[5], 4.5f);
    EXPECT_EQ(kernel.element(2, 1), 4.5f);
    kernel.swap(5, 0);
    EXPECT_EQ(kernel.element(0, 0), 4.5f);
    EXPECT_EQ(kernel.element(2, 1), 0.0f);
}

TEST(Kernel, ElementsCopiesAWholeMatrix)
{
    ZarvelKernel kernel;
    kernel.m_size = 2;
    ASSERT_EQ(kernel.alloc(), 0);
    const float values[] = {1, 2, 3, 4};
    kernel.elements(values);
    EXPECT_EQ(kernel.element(1, 0), 2.0f);
    EXPECT_EQ(kernel.element(0, 1), 3.0f);
    // A null source is ignored and the old values stay.
    kernel.elements(nullptr);
    EXPECT_EQ(kernel.element(1, 1), 4.0f);
}

TEST(Kernel, CopiesAreDeepAndFreeTheirOwnData)
{
    auto* original = new ZarvelKernel;
    original->m_size = 2;
    ASSERT_EQ(original->alloc(), 0);
    original->element(1, 1, 7.0f);
    ZarvelKernel copy = *original;
    ZarvelKernel assigned;
    assigned = copy;
    copy.element(1, 1, 8.0f);
    EXPECT_EQ(original->element(1, 1), 7.0f);
    EXPECT_NE(copy.data(), original->data());
    delete original;  // the copies stay valid
    EXPECT_EQ(copy.element(1, 1), 8.0f);
    EXPECT_EQ(assigned.element(1, 1), 7.0f);
}

TEST(Kernel, NegativeOrHugeSizesFail)
{
    ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    ZarvelKernel kernel;
    kernel.m_size = -1;
    EXPECT_EQ(kernel.alloc(), 1005);
    // 2^20 x 2^20 is 2^40 elements, which would wrap to 0 in 32 bits and pass for the empty kernel
    // that succeeds below.
    kernel.m_size = 1 << 20;  // 4 TiB of floats
    EXPECT_EQ(kernel.alloc(), 1002);
    kernel.m_size = 0;
    EXPECT_EQ(kernel.alloc(), 0);
}

TEST(Kernel, DebugDumpFormat)
{
    ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    ZarvelKernel kernel;
    kernel.m_size = 2;
    ASSERT_EQ(kernel.alloc(), 0);
    const float values[] = {1, 2, 3, 4};
    kernel.elements(values);
    // Each printed line fixes the column and walks the rows, so the stored 1 2 3 4 comes out as 1
    // 3 and then 2 4.
    kernel.debugDump();
    EXPECT_EQ(ReadFileText(ZarvelErrors::LogPath()),
              "ZarvelKernel::debugDump> kernel size: 2 x 2\n"
              "ZarvelKernel::debugDump>   1.000000 3.000000 \n"
              "ZarvelKernel::debugDump>   2.000000 4.000000 \n");
}

} // namespace
