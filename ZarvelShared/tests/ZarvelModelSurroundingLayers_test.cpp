// The composites of the layers around the target, built by scripting a
// layered document whose reads come back through the filter stub's event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"
#include "ZarvelHostSuite.h"
#include "ZarvelModel.h"
#include "ZarvelPSImageCache.h"
#include "support/FakeHostSuites.h"
#include "support/FakeLayerActions.h"

namespace {

using Journal = std::vector<std::string>;

// Fixture that puts fakes on both sides of the model: suites plays the events sent to the filter
// and document answers the layer actions, logging them in its journal.
class SurroundingLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZarvelHostBasicSuite::Set(suites.Basic());
        ZarvelHostLayerActions::Install(&document);
        // The filter's side: every read gives a 4 x 2 image.
        suites.OnPlay([this](DescriptorEventID, PIActionDescriptor d, int32_t) -> SPErr {
            // The event carries the address of the waiting cache as an integer, so the stub fills
            // that very object and leaves the outcome in m_readResult. The play itself returns
            // -28673 even after a good read, yet the cases still expect 0 from the model, so the
            // play's code must not be taken as the read's result.
            auto* cache = ZarvelPSImageCache::FromAddress(static_cast<uint64_t>(FakeHostSuites::Integer(d, keyGetImage)));
            document.journal.push_back("read");
            cache->m_readResult = cache->Create(3, 4, 2, 1, 3, 0, 0, 0);
            return -28673;
        });
    }
    void TearDown() override
    {
        // Both installs were given addresses of fixture members, so they are withdrawn here,
        // before those members are destroyed.
        ZarvelHostBasicSuite::Set(nullptr);
        ZarvelHostLayerActions::Install(nullptr);
    }

    ScopedTestHome home;
    FakeHostSuites suites;
    FakeLayerActions document;
};

// Layers are listed from bottom to top, each with its identifier, then whether it is visible, then
// whether it is a group marker. The expected journal fixes the order of the host actions as well
// as their number.
TEST_F(SurroundingLayers, Composites)
{
    using Layer = FakeLayerActions::Layer;
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        int target;
        Journal journal;
        bool above, below;
    };
    // A merge needs two layers. With target 1 and only layer 2 above, a temporary layer (1002 in
    // the journal) is added and selected too, while a single layer below is read directly. In the
    // hidden-layers case, target 3 leaves just 6 and 7 above and nothing below, so one composite
    // is made. With nothing visible around the target, the document is not even duplicated.
    const Case cases[] = {
        {"the target alone", {{1}, {2, false}}, 1, {}, false, false},
        {"one layer above",
         {{1}, {2}},
         1,
         {"duplicate", "target 1", "new zarvel-temp-layer", "select 2", "select 1002", "deselect 1", "merge", "read",
          "close"},
         true,
         false},
        {"two layers below",
         {{1}, {2}, {3}},
         3,
         {"duplicate", "select 1", "select 2", "deselect 3", "merge", "read", "target 3", "close"},
         false,
         true},
        {"one below is read without a merge",
         {{1}, {2}},
         2,
         {"duplicate", "select 1", "deselect 2", "read", "target 2", "close"},
         false,
         true},
        {"hidden layers and group markers are left out",
         {{1, false}, {2, true, true}, {3}, {4, false}, {5, true, true}, {6}, {7}},
         3,
         {"duplicate", "target 3", "select 6", "select 7", "deselect 3", "merge", "read", "close"},
         true,
         false},
        {"a hidden target puts every layer below",
         {{1}, {2, false}, {3}},
         2,
         {"duplicate", "select 1", "select 3", "deselect 2", "merge", "read", "target 2", "close"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.layers = c.layers;
        document.target = c.target;
        document.journal.clear();
        // Counted before the model exists, so the check after the inner block shows that its
        // destructor gave back the composites.
        const size_t live = ZarvelPSImageCache::LiveCacheCount();
        {
            ZarvelModel model;
            ZarvelPSImageCache *above = nullptr, *below = nullptr;
            ASSERT_EQ(model.GetSurroundingLayers(above, below), 0);
            EXPECT_EQ(document.journal, c.journal);
            EXPECT_EQ(above != nullptr, c.above);
            EXPECT_EQ(below != nullptr, c.below);
            EXPECT_TRUE(model.m_surroundingKnown);
            // Known now: the same caches without the host.
            const Journal before = document.journal;
            // Queries do not appear in the journal, so both are compared to prove that the second
            // call never reaches the host.
            const int queries = document.queries;
            ZarvelPSImageCache *again = nullptr, *againBelow = nullptr;
            ASSERT_EQ(model.GetSurroundingLayers(again, againBelow), 0);
            EXPECT_EQ(again, above);
            EXPECT_EQ(againBelow, below);
            EXPECT_EQ(document.journal, before);
            EXPECT_EQ(document.queries, queries);
        }
        EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live) << "the model released its composites";
    }
}

// Two visible layers lie below target 3, which makes the merge necessary and lets failMerge take
// effect. The duplicated document must still be closed, and the merge's own code -25 is what the
// caller gets. The live count is checked while the model still exists, so a cache kept inside it
// would show.
TEST_F(SurroundingLayers, AFailureClosesTheCopyAndKeepsNothing)
{
    document.layers = {{1}, {2}, {3}};
    document.target = 3;
    document.failMerge = -25;
    const size_t live = ZarvelPSImageCache::LiveCacheCount();
    ZarvelModel model;
    ZarvelPSImageCache *above = nullptr, *below = nullptr;
    EXPECT_EQ(model.GetSurroundingLayers(above, below), -25);
    EXPECT_EQ(document.journal.back(), "close");
    EXPECT_FALSE(model.m_surroundingKnown);
    EXPECT_EQ(above, nullptr);
    EXPECT_EQ(below, nullptr);
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live);
}

// Null composites are a valid answer, distinct from not knowing: once they are handed in, layer 2
// above the target is not looked up.
TEST_F(SurroundingLayers, HandedInNullsAreKnownWithoutTheHost)
{
    document.layers = {{1}, {2}};
    document.target = 1;
    ZarvelModel model;
    ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    // Both outputs start non-null, so the test passes only if the call writes null into them.
    auto* stale = new ZarvelPSImageCache(0, false);
    ZarvelPSImageCache *above = stale, *below = stale;
    EXPECT_EQ(model.GetSurroundingLayers(above, below), 0);
    ZarvelPSImageCache::Release(stale);
    EXPECT_EQ(above, nullptr);
    EXPECT_EQ(below, nullptr);
    EXPECT_EQ(document.queries, 0);
}

// With neither host actions nor composites handed in, the model has no source to ask and reports
// the missing object.
TEST_F(SurroundingLayers, WithoutHostActionsNothingIsKnown)
{
    ZarvelHostLayerActions::Install(nullptr);
    ZarvelModel model;
    ZarvelPSImageCache *above = nullptr, *below = nullptr;
    EXPECT_EQ(model.GetSurroundingLayers(above, below), kZarvelMissingObject);
}

// The steps run in a fixed order and stop at the first failure. The failing step is journalled
// too, except for the selection query, which leaves no entry. Once the duplicate has succeeded,
// created stays true even when a later step fails, so the caller learns that there is a copy to
// delete.
TEST_F(SurroundingLayers, SelectionLayerMaskIsMadeStepByStep)
{
    struct Case {
        const char* name;
        bool selection;
        std::string failing;
        int expected;
        bool created;
        Journal journal;
    };
    const Journal all = {"duplicate layer", "rasterize", "delete pixels", "show 100"};
    const Case cases[] = {
        {"no selection: nothing is made", false, "", 0, false, {}},
        {"the whole sequence", true, "", 0, true, all},
        {"the selection query fails", true, "selection?", -7, false, {}},
        {"the duplicate fails", true, "duplicate layer", -7, false, {"duplicate layer"}},
        {"rasterising fails after the copy", true, "rasterize", -7, true, {"duplicate layer", "rasterize"}},
        {"deleting the pixels fails",
         true,
         "delete pixels",
         -7,
         true,
         {"duplicate layer", "rasterize", "delete pixels"}},
        {"showing fails", true, "show 100", -7, true, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place clears the journal and the failure settings but keeps the object's
        // address, which SetUp installed.
        document = FakeLayerActions{};
        document.layers = {{1}};
        document.target = 1;
        document.selection = c.selection;
        document.failing = c.failing;
        document.failCode = -7;
        ZarvelModel model;
        int id = -1;
        // Starts as the opposite of the expected value, so a call that leaves it unwritten fails
        // the test.
        bool created = !c.created;
        EXPECT_EQ(model.CreateSelectionLayerMask(id, created), c.expected);
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(document.journal, c.journal);
        if (c.created) {
            EXPECT_EQ(id, 100) << "the copy's identifier, read as the new target";
        }
    }
    // The last case left a failing step set, so the document is reset before deletion is tested.
    document = FakeLayerActions{};
    ZarvelModel model;
    EXPECT_EQ(model.DeleteSelectionLayerMask(100), 0);
    EXPECT_EQ(document.journal, Journal{"delete 100"});
    // The step's name includes the identifier, so only the deletion of layer 5 fails.
    document.failing = "delete 5";
    document.failCode = -7;
    EXPECT_EQ(model.DeleteSelectionLayerMask(5), -7);
    ZarvelHostLayerActions::Install(nullptr);
    int id = 0;
    bool created = true;
    EXPECT_EQ(model.CreateSelectionLayerMask(id, created), kZarvelMissingObject);
    EXPECT_FALSE(created);
    EXPECT_EQ(model.DeleteSelectionLayerMask(100), kZarvelMissingObject);
}

} // namespace
