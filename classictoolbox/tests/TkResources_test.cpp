/*
 * Checks the readers for string lists, the version resource and numbered credits texts, and the
 * counter that steps through the credits. Most tests write raw resource bytes into a temporary
 * resource folder and read them back. Malformed data must give nullopt, never a partial or
 * invented value.
 */
#include "TkResources.h"

#include <gtest/gtest.h>

#include "ClassicResources.h"
#include "TkCreditsStages.h"

namespace {

// Items count from 1. An empty item is "", while index 0, an index past the end and an absent list
// are nullopt.
TEST(TkResources, StringListItems)
{
    ClassicResources resources;
    resources.writeStringList(25102, {"http://feed/", "", "up to date"});
    EXPECT_EQ(TkIndString(25102, 1), "http://feed/");
    EXPECT_EQ(TkIndString(25102, 2), "");
    EXPECT_EQ(TkIndString(25102, 3), "up to date");
    EXPECT_EQ(TkIndString(25102, 4), std::nullopt);
    EXPECT_EQ(TkIndString(25102, 0), std::nullopt);
    EXPECT_EQ(TkIndString(30555, 1), std::nullopt);
    // A count or a length beyond the resource's end.
    resources.write("STR#", 1, {0, 5, 3, 'a', 'b', 'c'});
    // The count says 5 but the bytes end after one item of length 3, so item 1 reads and item 2
    // does not.
    EXPECT_EQ(TkIndString(1, 1), "abc");
    EXPECT_EQ(TkIndString(1, 2), std::nullopt);
    // The item claims 200 characters and only one follows.
    resources.write("STR#", 2, {0, 1, 200, 'a'});
    EXPECT_EQ(TkIndString(2, 1), std::nullopt);
}

TEST(TkResources, TheVersionResource)
{
    ClassicResources resources;
    EXPECT_EQ(TkVersionResource(), std::nullopt);
    // Bytes 3 and 0x12 encode 3.1.2; the 5 after the first six bytes is the length of the short
    // string.
    resources.write("vers", 1, {3, 0x12, 0x80, 0, 0, 0, 5, '3', '.', '1', '.', '2'});
    EXPECT_EQ(TkVersionResource(), "3.1.2");
    EXPECT_EQ(TkVersionShortString(), "3.1.2");
    resources.write("vers", 1, {3, 0x12, 0x80, 0, 0, 0, 40, '3'});
    // A short string claiming 40 characters is dropped, yet the numeric version before it still
    // reads.
    EXPECT_EQ(TkVersionResource(), "3.1.2");
    EXPECT_EQ(TkVersionShortString(), std::nullopt);
    resources.write("vers", 1, {3});
    EXPECT_EQ(TkVersionResource(), std::nullopt);
}

TEST(TkResources, NoCurrentResourceFileHasNoResources)
{
    // No ClassicResources object exists here, so no resource file is current.
    EXPECT_EQ(TkReadResource("STR#", 1), std::nullopt);
    EXPECT_EQ(TkWriteResource("STR#", 1, {1}), kTkResourceNotFound);
}

TEST(TkCreditsStages, ClicksWalkTheTextsAndBackToThePicture)
{
    TkCreditsStages stages(3);
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
        stages.click();
        shown.push_back(stages.stage());
    }
    // Three texts and the picture make four stages, so the fourth click returns to 0 and the fifth
    // shows text 1.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
    stages.click();
    stages.click();
    EXPECT_EQ(stages.stage(), 3);
    stages.credits();
    EXPECT_EQ(stages.stage(), 1);
    stages.close();
    EXPECT_EQ(stages.stage(), 0);

    // With no texts, a click has nowhere to go but the picture.
    TkCreditsStages none(0);
    none.click();
    EXPECT_EQ(none.stage(), 0);
}

TEST(TkCreditsStages, CountsConsecutiveTexts)
{
    ClassicResources resources;
    resources.writeText("TEXT", 25000, "one");
    resources.writeText("TEXT", 25001, "two");
    resources.writeText("TEXT", 25003, "after a gap");
    // Counting stops at the missing 25002, so 25003 is not reached.
    EXPECT_EQ(TkCountCreditsTexts(25000), 2);
    EXPECT_EQ(TkCountCreditsTexts(26000), 0);
}

} // namespace
