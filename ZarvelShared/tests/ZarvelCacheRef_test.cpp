/*
 * Checks the handle that owns one reference to a reference-counted image cache. Each test starts
 * with a new cache holding one reference, passes it through handles by adopting, retaining,
 * moving, resetting or releasing, and watches the count and whether the cache still exists. The
 * fixture does not free the cache, so each test must give up that first reference itself, through
 * an adopting handle or a direct Release.
 */
#include "ZarvelCacheRef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// A copied handle would drop the same reference a second time.
static_assert(!std::is_copy_constructible_v<ZarvelCacheRef> && !std::is_copy_assignable_v<ZarvelCacheRef>);
static_assert(std::is_nothrow_move_constructible_v<ZarvelCacheRef> && std::is_nothrow_move_assignable_v<ZarvelCacheRef>);

// A fresh cache with its first reference, and the means to ask whether it
// is still alive without touching it.
class CacheRef : public ::testing::Test {
protected:
    // Compares addresses and does not read through m_cache, so it may be called after the cache is
    // deleted.
    bool Alive() const { return ZarvelPSImageCache::FromAddress(m_address) == m_cache; }
    // Reads the cache itself, so it may be called only while the cache lives. That is why the
    // tests assert Alive() first where the cache might be gone.
    int Count() const { return m_cache->m_refCount.load(); }

    ZarvelPSImageCache* m_cache = new ZarvelPSImageCache(-1, false);
    const uint64_t m_address = reinterpret_cast<uintptr_t>(m_cache);
    // The cache made above is already counted, hence the minus one. This member must stay declared
    // after m_cache, as members are initialised in order of declaration.
    const size_t m_liveBefore = ZarvelPSImageCache::LiveCacheCount() - 1;
};

TEST_F(CacheRef, AdoptTakesOverTheReferenceAndItsEndDeletesTheCache)
{
    {
        const ZarvelCacheRef ref = ZarvelCacheRef::Adopt(m_cache);
        EXPECT_EQ(ref.get(), m_cache);
        EXPECT_EQ(Count(), 1) << "adopting adds no reference";
    }
    EXPECT_FALSE(Alive());
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), m_liveBefore);
}

TEST_F(CacheRef, RetainAddsAReferenceThatItsEndDrops)
{
    {
        const ZarvelCacheRef ref = ZarvelCacheRef::Retain(m_cache);
        EXPECT_EQ(ref.get(), m_cache);
        EXPECT_EQ(Count(), 2);
    }
    ASSERT_TRUE(Alive());
    EXPECT_EQ(Count(), 1);
    // Gives up the fixture's first reference, which the retaining handle left alone.
    ZarvelPSImageCache::Release(m_cache);
}

TEST_F(CacheRef, EveryHandleReleasesExactlyOnce)
{
    // Held in optionals so that the test can end each handle at a chosen point.
    auto first = std::make_optional(ZarvelCacheRef::Adopt(m_cache));
    auto second = std::make_optional(ZarvelCacheRef::Retain(m_cache));
    EXPECT_EQ(Count(), 2);
    first.reset();
    ASSERT_TRUE(Alive());
    EXPECT_EQ(Count(), 1);
    // Reads through the second handle after the first has ended: the id is still the -1 given at
    // construction.
    EXPECT_EQ((*second)->m_id, -1);
    second.reset();
    EXPECT_FALSE(Alive());
}

TEST_F(CacheRef, NullMakesAnEmptyHandle)
{
    ZarvelCacheRef empties[] = {ZarvelCacheRef(), ZarvelCacheRef::Adopt(nullptr), ZarvelCacheRef::Retain(nullptr)};
    for (ZarvelCacheRef& ref : empties) {
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.get(), nullptr);
        // Both calls must be harmless on a handle that holds nothing.
        ref.reset();
        EXPECT_EQ(ref.release(), nullptr);
    }
    ZarvelPSImageCache::Release(m_cache);
}

TEST_F(CacheRef, MovingHandsTheReferenceOnWithoutCounting)
{
    ZarvelCacheRef source = ZarvelCacheRef::Retain(m_cache);
    ZarvelCacheRef moved(std::move(source));
    // Reading the moved-from handle is intended: a move has to leave it empty, or both ends would
    // drop the reference.
    EXPECT_FALSE(source);
    EXPECT_EQ(moved.get(), m_cache);
    EXPECT_EQ(Count(), 2);

    ZarvelCacheRef assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(assigned);
    EXPECT_EQ(Count(), 2);

    assigned = ZarvelCacheRef();
    EXPECT_FALSE(assigned);
    EXPECT_EQ(Count(), 1) << "assigning over a held handle drops its reference";
    ZarvelPSImageCache::Release(m_cache);
}

TEST_F(CacheRef, AssigningOverTheLastReferenceDeletesTheOldCache)
{
    auto* other = new ZarvelPSImageCache(-1, false);
    ZarvelCacheRef ref = ZarvelCacheRef::Adopt(m_cache);
    ZarvelCacheRef source = ZarvelCacheRef::Adopt(other);
    // An assignment that merely swapped the pointers would pass the old cache to source and keep
    // it alive until the end of the scope.
    ref = std::move(source);
    EXPECT_FALSE(Alive()) << "dropped at the assignment, not left in the source";
    EXPECT_FALSE(source);
    EXPECT_EQ(ref.get(), other);
    EXPECT_EQ(other->m_refCount.load(), 1);
}

TEST_F(CacheRef, SelfAssignmentKeepsTheLastReference)
{
    ZarvelCacheRef ref = ZarvelCacheRef::Adopt(m_cache);
    ZarvelCacheRef& same = ref;
    // Both sides are the same handle. Dropping the held reference before taking the new one would
    // delete the cache here.
    ref = std::move(same);
    ASSERT_TRUE(Alive());
    EXPECT_EQ(ref.get(), m_cache);
    EXPECT_EQ(Count(), 1);

    // Retain raises the count to 2 before the assignment drops the old reference, so the count
    // ends at 1 and never reaches 0.
    ref = ZarvelCacheRef::Retain(ref.get());
    ASSERT_TRUE(Alive());
    EXPECT_EQ(ref.get(), m_cache);
    EXPECT_EQ(Count(), 1);
}

TEST_F(CacheRef, ResetDropsTheReferenceOnce)
{
    ZarvelCacheRef ref = ZarvelCacheRef::Retain(m_cache);
    ref.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(Count(), 1);
    ref.reset();
    EXPECT_EQ(Count(), 1);

    ref = ZarvelCacheRef::Adopt(m_cache);
    ref.reset();
    EXPECT_FALSE(Alive());
}

TEST_F(CacheRef, ReleaseHandsOutExactlyOneReference)
{
    ZarvelCacheRef ref = ZarvelCacheRef::Adopt(m_cache);
    ZarvelPSImageCache* handed = ref.release();
    EXPECT_EQ(handed, m_cache);
    EXPECT_FALSE(ref);
    // After release() the handle is empty, so this must not lower the count.
    ref.reset();
    ASSERT_TRUE(Alive()) << "the handle kept nothing to drop";
    EXPECT_EQ(Count(), 1);
    ZarvelPSImageCache::Release(handed);
    EXPECT_FALSE(Alive());
}

} // namespace
