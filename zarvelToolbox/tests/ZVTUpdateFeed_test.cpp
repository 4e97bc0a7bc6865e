/*
 * Checks how an update feed is searched and judged, with feed bodies built in memory so that no
 * network is needed. The small builders wrap guids and extra elements into a feed, and the parse
 * helper runs it against one fixed product key and a given current version. The tests go from the
 * tag search and the query limits up to whole feeds: which item wins, what it carries and how an
 * unreadable body differs from one with no news.
 */
#include "ZVTUpdateFeed.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string Item(const std::string& guid, const std::string& rest = "")
{
    return "<item><guid>" + guid + "</guid>" + rest + "</item>";
}

std::string Feed(const std::string& items)
{
    return "<rss><channel>" + items + "</channel></rss>";
}

ZVTFeedAnswer Parse(const std::string& body, const char* current, ZVTUpdateItem& item)
{
    // The key is fixed, so a guid in these tests matches or misses according to its own product
    // part. Only the body and the current version vary.
    return ParseUpdateFeed(body, "M-ABC0300", ZVTVersion::FromDotted(current), item);
}

TEST(ZVTUpdateFeed, FindTagNeedsTheFirstCloseAfterTheOpen)
{
    const std::string text = "a<b>xy</b>c";
    const char* closeAt = nullptr;
    // The result points just past the open marker and closeAt at the close marker, here offsets 4
    // and 6, so the two bound the text "xy".
    const char* found = FindTag(text.data(), text.data() + text.size(), "<b>", "</b>", &closeAt);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found, closeAt), "xy");
    const std::string reversed = "</b><b>x";
    EXPECT_EQ(FindTag(reversed.data(), reversed.data() + reversed.size(), "<b>", "</b>", nullptr), nullptr);
    const std::string empty = "<b></b>";
    EXPECT_EQ(ExtractTag(empty.data(), empty.data() + empty.size(), "<b>", "</b>"), "");
    // The range ends before the close marker: not found, never read past it.
    EXPECT_EQ(FindTag(text.data(), text.data() + 6, "<b>", "</b>", nullptr), nullptr);
    EXPECT_EQ(FindTag(text.data(), text.data(), "<b>", "</b>", nullptr), nullptr);
}

TEST(ZVTUpdateFeed, QueryKeyAndAddressKeepTheirLimits)
{
    EXPECT_EQ(UpdateQueryKey("ABC", 300), "M-ABC0300");
    // Nine letters still fit, giving a key of 15 characters; a tenth is refused rather than cut.
    // The number is padded to four digits, so 300 becomes 0300 and 10000 has no room.
    EXPECT_EQ(UpdateQueryKey("ABCDEFGHI", 300), "M-ABCDEFGHI0300");
    EXPECT_EQ(UpdateQueryKey("ABCDEFGHIJ", 300), std::nullopt);
    EXPECT_EQ(UpdateQueryKey("ABC", 10000), std::nullopt);
    EXPECT_EQ(UpdateQueryAddress("http://h/f", "M-ABC0300"), "http://h/f?product=M-ABC0300");
    // The whole address would be 240 + 9 + 9 = 258 characters, which is over the limit, so no
    // address comes back.
    EXPECT_EQ(UpdateQueryAddress(std::string(240, 'a'), "M-ABC0300"), std::nullopt);
}

TEST(ZVTUpdateFeed, ANewerSameOrOlderVersion)
{
    // A guid is the product key, a dash and a version. Question marks in the product part match
    // any number, a guid without a version is never newer, and another product's 999 does not
    // count. The marks are escaped because two of them before a dash would form a trigraph.
    struct Case {
        const char* guid;
        const char* current;
        ZVTFeedAnswer expected;
    } cases[] = {
        {"M-ABC0300-312", "3.1.1", ZVTFeedAnswer::kNewer},
        {"M-ABC0300-312", "3.1.2", ZVTFeedAnswer::kNoNewer},
        {"M-ABC0300-312", "3.2", ZVTFeedAnswer::kNoNewer},
        {"M-ABC0300-3.10.0", "3.9", ZVTFeedAnswer::kNewer},
        {"M-ABC0300-3.9.0", "3.10", ZVTFeedAnswer::kNoNewer},
        {"M-ABC?\?\?\?-312", "3.0", ZVTFeedAnswer::kNewer},
        {"M-ABC0300", "0.0.1", ZVTFeedAnswer::kNoNewer},
        {"M-XYZ0300-999", "3.0", ZVTFeedAnswer::kNoNewer},
    };
    for (const auto& c : cases) {
        ZVTUpdateItem item;
        EXPECT_EQ(Parse(Feed(Item(c.guid)), c.current, item), c.expected) << c.guid << " against " << c.current;
    }
}

TEST(ZVTUpdateFeed, TheFirstNewerItemWinsAndCarriesItsTexts)
{
    // Feed order decides, not the highest version: 301 is 3.0.1 and older than 3.0.5, so it is
    // passed over, 312 is taken, and 399 is not considered although it is higher.
    const std::string body = Feed(Item("M-ABC0300-301") +
                                  Item("M-ABC0300-312", "<description>Better</description><link>http://i/</link>"
                                                        "<enclosure url=\"http://d/Kalvane.tgz\" length=\"9\"/>") +
                                  Item("M-ABC0300-399", "<description>Later</description>"));
    ZVTUpdateItem item;
    // Stops the test here if nothing newer was found, since the texts below belong to the chosen
    // item.
    ASSERT_EQ(Parse(body, "3.0.5", item), ZVTFeedAnswer::kNewer);
    EXPECT_EQ(item.version, (ZVTVersion{3, 1, 2}));
    EXPECT_EQ(item.description, "Better");
    EXPECT_EQ(item.infoLink, "http://i/");
    EXPECT_EQ(item.downloadLink, "http://d/Kalvane.tgz");
}

TEST(ZVTUpdateFeed, MissingElementsLeaveEmptyTexts)
{
    ZVTUpdateItem item;
    // The ftp enclosure is there but gives no link; the item still counts as newer, so a caller
    // must expect a newer version with nothing to download.
    ASSERT_EQ(Parse(Feed(Item("M-ABC0300-312", "<enclosure url=\"ftp://d/x\"/>")), "3.0", item),
              ZVTFeedAnswer::kNewer);
    EXPECT_EQ(item.downloadLink, "");
    EXPECT_EQ(item.description, "");
    EXPECT_EQ(item.infoLink, "");
}

TEST(ZVTUpdateFeed, OnlyAPlainHttpEnclosureIsADownloadLink)
{
    // An https address is kept apart as unfetchable so that the user can be told of it, while an
    // ftp address is dropped from both fields.
    struct Case {
        const char* enclosure;
        const char* download;
        const char* unfetchable;
    } cases[] = {
        {"<enclosure url=\"http://d/K.tgz\"/>", "http://d/K.tgz", ""},
        {"<enclosure url=\"https://d/K.tgz\"/>", "", "https://d/K.tgz"},
        {"<enclosure url=\"ftp://d/K.tgz\"/>", "", ""},
    };
    for (const Case& c : cases) {
        ZVTUpdateItem item;
        ASSERT_EQ(Parse(Feed(Item("M-ABC0300-312", c.enclosure)), "3.0", item), ZVTFeedAnswer::kNewer);
        EXPECT_EQ(item.downloadLink, c.download) << c.enclosure;
        EXPECT_EQ(item.unfetchableLink, c.unfetchable) << c.enclosure;
        const std::string reason = ZVTUnfetchableReason(item);
        // Finding an empty string succeeds in any text, so for rows without an unfetchable link
        // the emptiness of the reason decides: it must be empty there, and must quote the address
        // in the https row.
        EXPECT_EQ(reason.find(c.unfetchable) != std::string::npos && !reason.empty(), *c.unfetchable != '\0')
            << c.enclosure;
    }
}

TEST(ZVTUpdateFeed, MalformedFeedsAreNotRead)
{
    // None of these holds a complete feed. The last has a matching newer guid, yet it must not be
    // reported from a body that was cut short.
    const char* bodies[] = {
        "",
        "<html><body>Not Found</body></html>",
        "<rss><channel><item><guid>M-ABC0300-312</guid>",  // cut off inside an item
    };
    for (const char* body : bodies) {
        ZVTUpdateItem item;
        EXPECT_EQ(Parse(body, "3.0", item), ZVTFeedAnswer::kNotRead) << body;
    }
    ZVTUpdateItem item;
    // A complete feed without items, or with an item that lacks a guid, was read properly and
    // simply offers nothing newer.
    EXPECT_EQ(Parse(Feed(""), "3.0", item), ZVTFeedAnswer::kNoNewer);
    EXPECT_EQ(Parse(Feed("<item>no guid</item>"), "3.0", item), ZVTFeedAnswer::kNoNewer);
}

} // namespace
