/*
 * Drives image and selection transfer between a cache and the host against fake host suites.
 * Without a filter record the cache's address travels as an integer in a descriptor, a play
 * handler acts as the filter that receives it, and the outcome comes back partly as the play's
 * answer and partly in the cache. With a record, an installed direct function is called instead
 * and no play takes place. The suites, layer actions and direct functions are installed globally,
 * so the fixture sets them up and clears them around each test.
 */
#include "ZarvelPSImageIO.h"

#include <gtest/gtest.h>

#include "KVIdentifiers.h"
#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"
#include "ZarvelHostSuite.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelSelectionRecord.h"
#include "support/FakeHostSuites.h"
#include "support/FakeLayerActions.h"

namespace {

// The direct reader is installed as a plain function and cannot capture a test's variables, so it
// counts its calls here. The test using it resets the count first.
int sDirectReads = 0;

int DirectRead(ZarvelPSImageCache* cache, FilterRecord*)
{
    ++sDirectReads;
    return cache->Create(3, 2, 2, 1, 3, 0, 0, 0);
}

class PSImageIO : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZarvelHostBasicSuite::Set(suites.Basic());
        ZarvelHostLayerActions::Install(&layers);
    }
    void TearDown() override
    {
        // These settings are static and would outlive the fixture. Left in place, they would point
        // to fakes that no longer exist when the next test starts.
        ZarvelHostBasicSuite::Set(nullptr);
        ZarvelHostLayerActions::Install(nullptr);
        ZarvelPSImageIO::SetDirectTransfer(nullptr, nullptr);
        ZarvelPSImageIO::SetDirectSelectionWrite(nullptr);
    }
    // The filter's side of a GetI play: fill the cache at the address and
    // answer as the filter does.
    void AnswerGetI(SPErr answer, int32_t readResult)
    {
        // The handler runs after AnswerGetI has returned, so the answer and the read result are
        // captured by value. References to them would dangle.
        suites.OnPlay([=, this](DescriptorEventID event, PIActionDescriptor d, int32_t playInfo) -> SPErr {
            EXPECT_EQ(event, FakeHostSuites::kStubEvent);
            EXPECT_EQ(playInfo, kPlayOptionSilent);
            auto* cache = ZarvelPSImageCache::FromAddress(static_cast<uint64_t>(FakeHostSuites::Integer(d, keyGetImage)));
            EXPECT_NE(cache, nullptr);
            if (cache != nullptr) {
                // The flag is noted during the play, because it has to be set before the filter
                // sees the cache. The read result is stored in the cache, since the play's answer
                // alone does not tell whether the read worked.
                seenReadLayerMask = cache->m_readLayerMask;
                cache->m_readResult = readResult;
            }
            ++plays;
            return answer;
        });
    }

    ScopedTestHome home;
    FakeHostSuites suites;
    FakeLayerActions layers;
    int plays = 0;
    bool seenReadLayerMask = true;
};

TEST_F(PSImageIO, PlayAnswersAndTheFiltersReadResult)
{
    struct Case {
        SPErr answer;
        int32_t readResult;
        int expected;
    };
    // Answers 0 and -28673 both count as a play that went through, and then the filter's own
    // result decides. Any read error, such as 1003, is passed on unchanged. The answer -128 is
    // returned as it is, although the read result is 0.
    const Case cases[] = {
        {-28673, 0, 0}, {0, 0, 0}, {-128, 0, -128}, {-28673, 1003, 1003}, {-28673, -108, -108},
    };
    for (const Case& c : cases) {
        AnswerGetI(c.answer, c.readResult);
        auto* cache = new ZarvelPSImageCache(0, false);
        EXPECT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, nullptr), c.expected) << c.answer << " " << c.readResult;
        ZarvelPSImageCache::Release(cache);
    }
    EXPECT_EQ(plays, 5);
    EXPECT_EQ(suites.liveDescriptors, 0) << "descriptors freed on every path";
    EXPECT_EQ(suites.acquired, suites.released);
}

TEST_F(PSImageIO, APlayThatNeverReachesTheFilterIsNoRead)
{
    // This play answers 0 but never touches the cache. A new cache has a read result of 0, so
    // trusting that value would report success for an empty image; a filter that never ran must be
    // told apart from one that stored 0.
    suites.OnPlay([](DescriptorEventID, PIActionDescriptor, int32_t) -> SPErr { return 0; });
    auto* cache = new ZarvelPSImageCache(0, false);
    EXPECT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, nullptr), kZarvelMissingObject);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(PSImageIO, TheLayerMaskIsAskedForOnlyWhenEnabled)
{
    AnswerGetI(-28673, 0);
    // The entries are whether a mask exists, whether it is enabled, and whether the filter should
    // read it. A mask that exists but is disabled is not requested.
    const bool cases[][3] = {{false, false, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        layers.hasMask = c[0];
        layers.maskEnabled = c[1];
        auto* cache = new ZarvelPSImageCache(0, false);
        ASSERT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, nullptr), 0);
        EXPECT_EQ(seenReadLayerMask, c[2]);
        ZarvelPSImageCache::Release(cache);
    }
}

TEST_F(PSImageIO, WithAFilterRecordTheTransferIsDirect)
{
    // Only the reader is installed. The write further down therefore fails with
    // kZarvelMissingObject, and does not fall back to playing an event.
    ZarvelPSImageIO::SetDirectTransfer(&DirectRead, nullptr);
    AnswerGetI(0, 0);
    FilterRecord record{};
    auto* cache = new ZarvelPSImageCache(0, false);
    sDirectReads = 0;
    EXPECT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, &record), 0);
    EXPECT_EQ(sDirectReads, 1);
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(suites.acquired, 0) << "no descriptor made";
    EXPECT_EQ(ZarvelPSImageIO::PutImageToPS(cache, &record), kZarvelMissingObject) << "no direct writer installed";
    ZarvelPSImageCache::Release(cache);
}

TEST_F(PSImageIO, WithoutTheHostNothingIsRead)
{
    // With no basic suite the fake cannot be reached, so both directions must report the missing
    // object.
    ZarvelHostBasicSuite::Set(nullptr);
    auto* cache = new ZarvelPSImageCache(0, false);
    EXPECT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, nullptr), kZarvelMissingObject);
    EXPECT_EQ(ZarvelPSImageIO::PutImageToPS(cache, nullptr), kZarvelMissingObject);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(PSImageIO, PutImagePlaysSetIWithTheAddress)
{
    auto* cache = new ZarvelPSImageCache(0, false);
    int64_t seen = 0;
    suites.OnPlay([&](DescriptorEventID, PIActionDescriptor d, int32_t) -> SPErr {
        // The play's answer of 7 comes back to the caller unchanged. The descriptor carries the
        // cache's address and not its pixels, so the cache must stay alive until the play has
        // returned.
        seen = FakeHostSuites::Integer(d, keySetImage);
        return 7;
    });
    EXPECT_EQ(ZarvelPSImageIO::PutImageToPS(cache, nullptr), 7);
    EXPECT_EQ(seen, static_cast<int64_t>(reinterpret_cast<uintptr_t>(cache)));
    ZarvelPSImageCache::Release(cache);
}

int sSelectionWrites = 0;

int DirectSelectionWrite(const ZarvelPSImageCache*, PISelectionParams*)
{
    ++sSelectionWrites;
    return 0;
}

// The mask is checked before anything else, so a cache without one succeeds with no effect. With a
// mask, a selection record sends the work to the installed writer, and a null record plays an
// event instead.
TEST_F(PSImageIO, ASelectionIsWrittenOnlyFromACacheWithAMask)
{
    ZarvelPSImageIO::SetDirectSelectionWrite(&DirectSelectionWrite);
    int64_t seen = 0;
    suites.OnPlay([&](DescriptorEventID, PIActionDescriptor d, int32_t playInfo) -> SPErr {
        EXPECT_EQ(playInfo, kPlayOptionSilent);
        seen = FakeHostSuites::Integer(d, keySetImage);
        ++plays;
        return 9;
    });
    PISelectionParams params{};
    struct Case {
        bool withMask;
        PISelectionParams* params;
        int expected, writes, plays;
    };
    const Case cases[] = {
        {false, &params, 0, 0, 0}, // no mask plane: nothing is touched
        {false, nullptr, 0, 0, 0},
        {true, &params, 0, 1, 0}, // the selection record's writer
        {true, nullptr, 9, 0, 1}, // the hidden-selection event, its answer returned
    };
    for (const Case& c : cases) {
        sSelectionWrites = 0;
        plays = 0;
        suites.lastStringID.clear();
        // The fake suites are shared by all cases and their counter keeps growing, so each case
        // compares with the value at its start.
        const int acquiredBefore = suites.acquired;
        auto* cache = new ZarvelPSImageCache(0, false);
        ASSERT_EQ(cache->Create(3, 4, 3, 1, 3, 0, c.withMask, 0), 0);
        EXPECT_EQ(ZarvelPSImageIO::PutSelectionToPS(cache, c.params), c.expected);
        EXPECT_EQ(sSelectionWrites, c.writes);
        EXPECT_EQ(plays, c.plays);
        if (c.plays != 0) {
            // The event is looked up by its string, so the last string requested shows which event
            // was played.
            EXPECT_EQ(suites.lastStringID, KVIdentifiers::kHiddenSelectionEvent);
            EXPECT_EQ(seen, static_cast<int64_t>(reinterpret_cast<uintptr_t>(cache)));
        } else {
            EXPECT_EQ(suites.acquired, acquiredBefore) << "no suite asked for";
        }
        ZarvelPSImageCache::Release(cache);
    }
    EXPECT_EQ(suites.liveDescriptors, 0);
    // Without a selection writer installed the record cannot be used.
    ZarvelPSImageIO::SetDirectSelectionWrite(nullptr);
    auto* cache = new ZarvelPSImageCache(0, false);
    ASSERT_EQ(cache->Create(3, 4, 3, 1, 3, 0, 1, 0), 0);
    // A record without a writer is an error and not a reason to play the event. The mask is
    // present here; without it the call would return 0 before the writer mattered.
    EXPECT_EQ(ZarvelPSImageIO::PutSelectionToPS(cache, &params), kZarvelMissingObject);
    ZarvelPSImageCache::Release(cache);
}

} // namespace
