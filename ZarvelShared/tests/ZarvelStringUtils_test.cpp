/*
 * Checks the text helpers of ZarvelStringUtils: replacing, XML escaping, UTF-16 conversion,
 * localized lookups, dates and filling of format strings. Helpers that depend only on their
 * arguments are mostly tested from tables. The localized lookups first need the test bundle
 * switched to English, which their fixture does.
 */
#include "ZarvelStringUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "KVIdentifiers.h"
#include "ZarvelBundle.h"
#include "support/TestBundle.h"

namespace {

struct ReplaceCase {
    std::string text, what, with, result;
};

class FindAndReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(FindAndReplace, Result)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ZarvelStringUtils::FindAndReplace(c.text, c.what, c.with), c.result);
}

// The search goes on behind each replacement and never looks at inserted text: "aaaa" with "aa" to
// "a" gives "aa", while scanning again would shrink it to "a". An empty search text changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FindAndReplace,
                         ::testing::Values(ReplaceCase{"aaa", "a", "aa", "aaaaaa"},  // no endless growth
                                           ReplaceCase{"abcabc", "bc", "X", "aXaX"},
                                           ReplaceCase{"abc", "x", "y", "abc"},
                                           ReplaceCase{"aaaa", "aa", "a", "aa"},
                                           ReplaceCase{"abc", "b", "", "ac"},
                                           ReplaceCase{"abc", "", "z", "abc"},
                                           ReplaceCase{"", "a", "b", ""}));

struct XmlCase {
    std::string plain, safe;
};

class XmlSafe : public ::testing::TestWithParam<XmlCase> {};

// Each pair is checked in both directions. The ampersand needs care: if "&amp;lt;" had its
// ampersand restored before the other entities, it would become "&lt;" and then "<" instead of
// stopping at "&lt;".
TEST_P(XmlSafe, EscapesAndRestores)
{
    EXPECT_EQ(ZarvelStringUtils::MakeStringXMLSafe(GetParam().plain), GetParam().safe);
    EXPECT_EQ(ZarvelStringUtils::RestoreStringFromXMLSafe(GetParam().safe), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlSafe,
                         ::testing::Values(XmlCase{"a & b < c > d", "a &amp; b &lt; c &gt; d"},
                                           XmlCase{"<>&", "&lt;&gt;&amp;"},
                                           XmlCase{"plain", "plain"},
                                           XmlCase{"", ""},
                                           // text that already looks escaped survives a round trip
                                           XmlCase{"&lt;", "&amp;lt;"},
                                           XmlCase{"&amp;gt;", "&amp;amp;gt;"}));

TEST(ToStdString, Utf16)
{
    std::string out = "old";
    // Covers one, three and four UTF-8 bytes per character; the last two units are a surrogate
    // pair that must be joined into one code point. Each call replaces the old content of out, and
    // a null pointer empties it.
    ZarvelStringUtils::ToStdString(u"A\u20AC\xD83D\xDE00", out);
    EXPECT_EQ(out, "A\xE2\x82\xAC\xF0\x9F\x98\x80");
    ZarvelStringUtils::ToStdString(u"\x20AC", out);
    EXPECT_EQ(out, "\xE2\x82\xAC");
    ZarvelStringUtils::ToStdString(nullptr, out);
    EXPECT_EQ(out, "");
}

TEST(GetUTF8ById, AnswersTheIdInAngleBrackets)
{
    EXPECT_EQ(ZarvelStringUtils::GetUTF8(42), "<42>");
    EXPECT_EQ(ZarvelStringUtils::GetUTF8(-7), "<-7>");
}

class LocalizedStrings : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no lookup is tried without the
    // bundle.
    void SetUp() override { ASSERT_TRUE(UseTestBundleInEnglish()); }
};

TEST_F(LocalizedStrings, CopyFromTheProductTable)
{
    EXPECT_EQ(ZarvelStringUtils::CopyLocalizedString(KVIdentifiers::kFilterBundle, "KVLocalizable", "STR_PROCESSING"),
              "Processing…");
    // a key that the table lacks answers the key itself
    EXPECT_EQ(ZarvelStringUtils::CopyLocalizedString(KVIdentifiers::kFilterBundle, "KVLocalizable", "STR_NONE"),
              "STR_NONE");
    // No key or an unknown bundle answers nullopt, unlike a key the table lacks, which answers
    // itself.
    EXPECT_EQ(ZarvelStringUtils::CopyLocalizedString(KVIdentifiers::kFilterBundle, "KVLocalizable", nullptr),
              std::nullopt);
    EXPECT_EQ(ZarvelStringUtils::CopyLocalizedString("com.zarvelsoftware.none", "KVLocalizable", "STR_PROCESSING"),
              std::nullopt);
}

// This form turns nullopt into an empty string, so its callers cannot tell a failed lookup from an
// empty entry. CopyLocalizedString keeps the two apart.
TEST_F(LocalizedStrings, Utf8FormIsEmptyWhereTheCopyAnswersNothing)
{
    EXPECT_EQ(ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable",
                                                        "(STR_PRO_INFO_TONE)"),
              "Tone: brightness and contrast");
    EXPECT_EQ(ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", "STR_EMPTY"),
              "");
    EXPECT_EQ(ZarvelStringUtils::GetLocalizedStringUTF8("com.zarvelsoftware.none", "KVLocalizable", "STR_PROCESSING"),
              "");
    EXPECT_EQ(ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", nullptr), "");
}

TEST_F(LocalizedStrings, EscapesOfTheTableFile)
{
    EXPECT_EQ(ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", "STR_ESCAPES"),
              "a \"quoted\" \\ back\nnew\ttab");
    EXPECT_EQ(ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", "STR_UNICODE"),
              "\xE2\x82\xAC \xF0\x9F\x98\x80");
}

// The lookup key is the given one in parentheses, and a miss answers that wrapped key:
// "STR_MISSING" comes back as "(STR_MISSING)". An entry that exists but is empty stays empty, and
// a null key gives an empty string.
TEST_F(LocalizedStrings, GetUTF8ExWrapsTheKeyInParentheses)
{
    const auto bundle = ZarvelBundle::WithIdentifier(KVIdentifiers::kFilterBundle);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_SELECT_PRESET", &*bundle), "Select a preset");
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_SELECT_PRESET", &*bundle), "Select a preset");  // cached
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_MISSING", &*bundle), "(STR_MISSING)");
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_EMPTY", &*bundle), "");
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex(nullptr, &*bundle), "");
}

TEST_F(LocalizedStrings, GetUTF8ExWithoutAMainBundleAnswersTheLookupKey)
{
    // The test program lies in no bundle.
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_SELECT_PRESET"), "(STR_SELECT_PRESET)");
}

// The same key is asked for first without a bundle and then with one. A cache keyed by the string
// alone would return the first answer, "(STR_SELECT_PRESET)", for the second call.
TEST_F(LocalizedStrings, GetUTF8ExCachesPerBundle)
{
    const auto bundle = ZarvelBundle::WithIdentifier(KVIdentifiers::kFilterBundle);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_SELECT_PRESET"), "(STR_SELECT_PRESET)");
    EXPECT_EQ(ZarvelStringUtils::GetUTF8Ex("STR_SELECT_PRESET", &*bundle), "Select a preset");
}

struct DateCase {
    ZarvelDateFormatterStyle style;
    std::string text;
};

class FormattedDate : public ::testing::TestWithParam<DateCase> {};

// 2026-03-04 05:06:07 UTC.
constexpr std::chrono::system_clock::time_point kMoment{std::chrono::seconds(1772600767)};

// Moment, locale and time zone are all fixed, so the result does not depend on the machine's
// settings. A style outside the enumeration, such as 9, gives empty text just as the none style
// does.
TEST_P(FormattedDate, EnglishInUtc)
{
    EXPECT_EQ(ZarvelStringUtils::FormatDateTime(GetParam().style, kMoment, "en_US", "UTC"), GetParam().text);
}

// ICU puts a narrow no-break space before AM in English times.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormattedDate,
    ::testing::Values(DateCase{kZarvelDateStyleNone, ""}, DateCase{kZarvelDateStyleShort, "3/4/26, 5:06\u202FAM"},
                      DateCase{kZarvelDateStyleMedium, "Mar 4, 2026, 5:06:07\u202FAM"},
                      DateCase{kZarvelDateStyleLong, "March 4, 2026 at 5:06:07\u202FAM UTC"},
                      DateCase{kZarvelDateStyleFull,
                               "Wednesday, March 4, 2026 at 5:06:07\u202FAM Coordinated Universal Time"},
                      DateCase{static_cast<ZarvelDateFormatterStyle>(9), ""}));

// Uses the current time and locale, so the exact text cannot be known; only whether there is any
// can be checked.
TEST(FormattedDateNow, CurrentLocaleGivesText)
{
    EXPECT_FALSE(ZarvelStringUtils::GetFormattedDateString(kZarvelDateStyleFull).empty());
    EXPECT_EQ(ZarvelStringUtils::GetFormattedDateString(kZarvelDateStyleNone), "");
    // The same moment in another locale reads differently.
    EXPECT_NE(ZarvelStringUtils::FormatDateTime(kZarvelDateStyleFull, kMoment, "de_DE", "UTC"),
              ZarvelStringUtils::FormatDateTime(kZarvelDateStyleFull, kMoment, "en_US", "UTC"));
}

} // namespace

// The arguments are ready-made strings, so the conversion letter does not have to suit them: %u
// accepts "a&b.jpg". Plain conversions take them in order, %3$@ picks the third, counting from 1,
// and a conversion with no argument left becomes empty. Unsupported ones such as %x, %n or %5d are
// copied as they stand, as are position 0 and a position too large to be a number, whereas %9$d is
// a valid position without an argument and gives nothing.
TEST(FillFormat, ConversionsTakeTheArgumentsAndNothingElse)
{
    struct Case {
        const char* format;
        const char* filled;
    };
    const std::vector<std::string> arguments{"3", "10", "a&b.jpg"};
    for (const Case& c :
         {Case{"Processing file %d of %d", "Processing file 3 of 10"}, Case{"%s: %ld / %u", "3: 10 / a&b.jpg"},
          Case{"%3$@ is %1$d of %2$i", "a&b.jpg is 3 of 10"}, Case{"100%% of %d", "100% of 3"},
          Case{"%d %d %d %d %s", "3 10 a&b.jpg  "}, Case{"%x %n %p %5d %", "%x %n %p %5d %"},
          Case{"%9$d|%0$d|%99999999999999999999$d", "|%0$d|%99999999999999999999$d"}, Case{"", ""}}) {
        EXPECT_EQ(ZarvelStringUtils::FillFormat(c.format, arguments), c.filled) << c.format;
    }
}
