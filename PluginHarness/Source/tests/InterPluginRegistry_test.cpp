/*
 * Checks a process-wide table that files pointers under four-character keys. Register adds a pair,
 * Lookup answers with the newest value still held under the key, and Remove takes out one matching
 * pair at a time. The tests share that table, so each one takes out the pairs it added; as the
 * checks are EXPECT_ ones, a failed check does not skip that cleanup.
 */
#include <gtest/gtest.h>

#include "InterPluginRegistry.h"

namespace {

// Reached through the suite record, as plug-ins reach it. Each test uses
// keys of its own: the registry lives as long as the process.
class Registry : public ::testing::Test {
protected:
    const TkLibICCProcs& icc = InterPluginRegistry::Procs();
    int a = 0, b = 0, c = 0;

    bool Lookup(uint32_t key, void** value) { return icc.Lookup(key, value); }
};

TEST_F(Registry, EmptyLookupAnswersFalseAndNull)
{
    // Starts non-null, so the null check shows that a failed lookup clears the caller's pointer.
    void* value = &a;
    EXPECT_FALSE(Lookup(ZarvelFourCC("emty"), &value));
    EXPECT_EQ(value, nullptr);
}

TEST_F(Registry, NewestFirstAndRemoveNeedsTheExactPair)
{
    const uint32_t k = ZarvelFourCC("KaLv");
    icc.Register(k, &a);
    icc.Register(k, &b);
    void* value = nullptr;
    EXPECT_TRUE(Lookup(k, &value));
    EXPECT_EQ(value, &b);

    icc.Remove(k, &c);  // never registered: nothing changes
    EXPECT_TRUE(Lookup(k, &value));
    EXPECT_EQ(value, &b);

    icc.Remove(k, &b);
    EXPECT_TRUE(Lookup(k, &value));
    EXPECT_EQ(value, &a);
    icc.Remove(k, &a);
    EXPECT_FALSE(Lookup(k, &value));
    EXPECT_EQ(value, nullptr);
}

TEST_F(Registry, SamePairTwiceIsRemovedOneAtATime)
{
    const uint32_t k = ZarvelFourCC("twce");
    icc.Register(k, &a);
    icc.Register(k, &a);
    icc.Remove(k, &a);
    void* value = nullptr;
    EXPECT_TRUE(Lookup(k, &value));
    EXPECT_EQ(value, &a);
    icc.Remove(k, &a);
    EXPECT_FALSE(Lookup(k, &value));
}

TEST_F(Registry, NullValueIsAValue)
{
    const uint32_t k = ZarvelFourCC("null");
    icc.Register(k, nullptr);
    // Only the returned bool tells a registered null from a missing key, since both leave the
    // pointer null.
    void* value = &a;
    EXPECT_TRUE(Lookup(k, &value));
    EXPECT_EQ(value, nullptr);
    icc.Remove(k, nullptr);
    EXPECT_FALSE(Lookup(k, &value));
}

TEST_F(Registry, KeysCompareAsWholeNumbers)
{
    icc.Register(ZarvelFourCC("Case"), &a);
    void* value = nullptr;
    EXPECT_FALSE(Lookup(ZarvelFourCC("case"), &value));
    EXPECT_TRUE(Lookup(ZarvelFourCC("Case"), &value));
    EXPECT_EQ(value, &a);
    icc.Remove(ZarvelFourCC("Case"), &a);
}

TEST_F(Registry, RemovingOneKeyLeavesOthers)
{
    // Both keys hold the same pointer, so a Remove that matched on the value alone would break the
    // lookup below.
    icc.Register(ZarvelFourCC("one "), &a);
    icc.Register(ZarvelFourCC("two "), &a);
    icc.Remove(ZarvelFourCC("one "), &a);
    void* value = nullptr;
    EXPECT_TRUE(Lookup(ZarvelFourCC("two "), &value));
    EXPECT_EQ(value, &a);
    icc.Remove(ZarvelFourCC("two "), &a);
}

}  // namespace
