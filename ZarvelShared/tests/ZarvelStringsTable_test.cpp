/*
 * Exercises parsing of quoted key/value string tables, loading them from disk, and choosing a
 * table by language. The parameterised part hands text straight to Parse and checks one lookup
 * plus the entry count; the remaining tests write folders and files below a test home and go
 * through Load or Lookup. Problems are observed through the error log, so tests that read it clear
 * it first. Language choice comes from process-wide environment variables, which the tests set
 * before the lookup and which would otherwise carry over from one test to the next.
 */
#include "ZarvelStringsTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <filesystem>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelLocalizedStrings.h"

namespace {

// One parse and one lookup. A value of nullopt expects the key to be absent, which is distinct
// from "", expected when the key exists with nothing between its quotes. The entries count shows
// that a malformed entry was dropped rather than stored under some other key.
struct LookupCase {
    const char* name;
    std::string text;
    std::string key;
    std::optional<std::string> value;
    size_t entries;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. A failure then shows the case name instead of a dump of the struct.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class StringsTableLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    ScopedTestHome home;
};

TEST_P(StringsTableLookup, Answers)
{
    const LookupCase& c = GetParam();
    const ZarvelStringsTable table = ZarvelStringsTable::Parse(c.text, "test.strings");
    EXPECT_EQ(table.Find(c.key), c.value);
    EXPECT_EQ(table.Size(), c.entries);
}

// In MissingSemicolonSkipsToNext a quote follows "1" where a semicolon is due, so skipping runs on
// to the semicolon after "2" and takes b along, leaving c as the single entry. A semicolon inside
// a quoted string does not end the skipping. The pair D83D DE00 joins into U+1F600, four bytes in
// UTF-8, while a surrogate without its partner becomes U+FFFD. Utf16File passes its length of 8,
// because a plain literal would end at the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringsTableLookup,
    ::testing::Values(
        LookupCase{"Plain", R"("k" = "v";)", "k", "v", 1},
        LookupCase{"MissingKey", R"("k" = "v";)", "other", std::nullopt, 1},
        LookupCase{"EmptyValue", R"("k" = "";)", "k", "", 1},
        LookupCase{"NoSpaces", R"("a"="1";"b"="2";)", "b", "2", 2},
        LookupCase{"Comments", "/* head\n \"x\" = \"no\"; */\n// \"y\" = \"no\";\n\"k\" /* mid */ = \"v\"; // end\n",
                   "k", "v", 1},
        LookupCase{"QuoteEscape", R"("k" = "say \"hi\"";)", "k", "say \"hi\"", 1},
        LookupCase{"BackslashEscape", R"("k" = "a\\b";)", "k", "a\\b", 1},
        LookupCase{"NewlineAndTab", R"("k" = "a\nb\tc";)", "k", "a\nb\tc", 1},
        LookupCase{"UnicodeEscape", R"("k" = "\U20AC";)", "k", "\xE2\x82\xAC", 1},
        LookupCase{"SurrogatePairEscape", R"("k" = "\UD83D\UDE00";)", "k", "\xF0\x9F\x98\x80", 1},
        LookupCase{"LoneSurrogateEscape", R"("k" = "\UD83Dx";)", "k", "\xEF\xBF\xBDx", 1},
        LookupCase{"HighThenNonLowEscape", R"("k" = "\UD83D\U0041";)", "k", "\xEF\xBF\xBD" "A", 1},
        LookupCase{"EscapedKey", R"("a\"b" = "v";)", "a\"b", "v", 1},
        LookupCase{"Utf8Text", "\"k\" = \"Caf\xC3\xA9\";", "k", "Caf\xC3\xA9", 1},
        LookupCase{"ByteOrderMark", "\xEF\xBB\xBF\"k\" = \"v\";", "k", "v", 1},
        LookupCase{"LaterEntryWins", R"("k" = "1"; "k" = "2";)", "k", "2", 1},
        LookupCase{"EmptyFile", "", "k", std::nullopt, 0},
        // malformed entries are skipped, their neighbours kept
        LookupCase{"MissingSemicolonSkipsToNext", R"("a" = "1" "b" = "2"; "c" = "3";)", "c", "3", 1},
        LookupCase{"MissingEquals", R"("a" "1"; "b" = "2";)", "b", "2", 1},
        LookupCase{"UnknownEscape", R"("a" = "\q"; "b" = "2";)", "b", "2", 1},
        LookupCase{"BadUnicodeEscape", R"("a" = "\U12"; "b" = "2";)", "b", "2", 1},
        LookupCase{"UnquotedKey", R"(a = "1"; "b" = "2";)", "b", "2", 1},
        LookupCase{"SemicolonInsideSkippedString", R"(x "a;b"; "c" = "3";)", "c", "3", 1},
        LookupCase{"UnterminatedString", "\"a\" = \"1\";\n\"b\" = \"2", "a", "1", 1},
        LookupCase{"UnterminatedComment", "\"a\" = \"1\"; /* open", "a", "1", 1},
        LookupCase{"TrailingBackslash", "\"a\" = \"1\\", "a", std::nullopt, 0},
        LookupCase{"Utf16File", std::string("\xFF\xFE\"\0k\0\"\0", 8), "k", std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringsTableLog, MalformedEntryLogsItsLine)
{
    ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    const auto table = ZarvelStringsTable::Parse("\"a\" = \"1\";\n\n\"b\" = \"\\q\";\n", "bad.strings");
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("bad.strings line 3: unknown escape"), std::string::npos);
}

TEST(StringsTableLog, ManyProblemsAreLoggedOnlyUpToALimit)
{
    ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    std::string text;
    // Skipping ends at a semicolon, so this makes 1000 separate problems. Logged one by one, the
    // 12 characters of the file name alone would come to 12000 bytes, well over the 5000 allowed
    // below.
    for (int i = 0; i < 1000; ++i)
        text += "junk;";
    EXPECT_EQ(ZarvelStringsTable::Parse(text, "junk.strings").Size(), 0u);
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    EXPECT_LT(log.size(), 5000u);
    EXPECT_NE(log.find("further problems not logged"), std::string::npos);
}

class StringsTableFile : public ::testing::Test {
protected:
    ScopedTestHome home;
    // Built from home, so it must be declared after it: members are initialised in declaration
    // order.
    std::string resources = home.path() + "/Resources";
    void SetUp() override
    {
        // Names no language, so lookups use the English folder until a test sets LANG itself.
        // Being set before each test, it also replaces whatever an earlier one left behind.
        setenv("LANG", "C.UTF-8", 1);
        std::filesystem::create_directories(resources + "/en.lproj");
        std::filesystem::create_directories(resources + "/de.lproj");
    }
};

TEST_F(StringsTableFile, MissingFileIsAnEmptyTable)
{
    ZarvelErrors::ClearErrorLog();
    // The flag decides whether a missing file is reported; the table is empty either way. The
    // quiet load comes first, while the log must still be empty.
    EXPECT_EQ(ZarvelStringsTable::Load(resources + "/en.lproj/Quiet.strings", false).Size(), 0u);
    EXPECT_EQ(ReadFileText(ZarvelErrors::LogPath()), "");
    EXPECT_EQ(ZarvelStringsTable::Load(resources + "/en.lproj/Loud.strings", true).Size(), 0u);
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("cannot open " + resources + "/en.lproj/Loud.strings"),
              std::string::npos);
}

TEST_F(StringsTableFile, MissingTableLogsOnceForTheDevelopmentLanguage)
{
    setenv("LANG", "de_DE.UTF-8", 1);
    ZarvelErrors::ClearErrorLog();
    // German is preferred, yet its missing table goes unreported, because falling back to English
    // is normal. The second lookup uses another key of the same table and must not repeat the
    // message.
    EXPECT_EQ(ZarvelLocalizedStrings::Lookup(resources, "None", "k"), std::nullopt);
    EXPECT_EQ(ZarvelLocalizedStrings::Lookup(resources, "None", "k2"), std::nullopt);
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    EXPECT_EQ(log.find("de.lproj"), std::string::npos);
    const size_t first = log.find("en.lproj/None.strings");
    // Has to stop the test: npos + 1 wraps to 0, and the search below would then start from the
    // beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("en.lproj/None.strings", first + 1), std::string::npos);
    unsetenv("LANG");
}

TEST_F(StringsTableFile, FolderInPlaceOfTheFileIsLoggedAndEmpty)
{
    ZarvelErrors::ClearErrorLog();
    std::filesystem::create_directories(resources + "/en.lproj/Odd.strings");
    EXPECT_EQ(ZarvelStringsTable::Load(resources + "/en.lproj/Odd.strings", true).Size(), 0u);
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("Odd.strings is not a regular file"), std::string::npos);
}

TEST_F(StringsTableFile, DefaultTableAndEnglishFallback)
{
    // Fallback works per key, not per table: the German file exists but lacks b, so b comes from
    // English while a stays German. An empty table name stands for Localizable.
    WriteFileText(resources + "/en.lproj/Localizable.strings", "\"a\" = \"A-en\"; \"b\" = \"B-en\";");
    WriteFileText(resources + "/de.lproj/Localizable.strings", "\"a\" = \"A-de\";");
    EXPECT_EQ(ZarvelLocalizedStrings::Lookup(resources, "", "a"), "A-en");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(ZarvelLocalizedStrings::Lookup(resources, "Localizable", "a"), "A-de");
    EXPECT_EQ(ZarvelLocalizedStrings::Lookup(resources, "Localizable", "b"), "B-en");
    unsetenv("LANG");
}

TEST_F(StringsTableFile, TableNameNeverLeavesTheResources)
{
    // Seen from en.lproj, ../../Outside leads to exactly this file, and it holds the key. An empty
    // answer therefore means that the name was refused, not that nothing was there.
    WriteFileText(home.path() + "/Outside.strings", "\"a\" = \"x\";");
    EXPECT_EQ(ZarvelLocalizedStrings::Lookup(resources, "../../Outside", "a"), std::nullopt);
}

TEST(PreferredLanguages, FromTheEnvironment)
{
    ScopedTestHome home;
    // By POSIX rules both variables outrank LANG, so values inherited from the surrounding shell
    // could change the result.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "pt_BR.UTF-8@x", 1);
    setenv("LANGUAGE", "fr:de_AT", 1);
    // LANGUAGE comes before LANG, a regional code is followed by its bare language, and en closes
    // the list. Encoding and modifier are cut off, so pt_BR.UTF-8@x yields pt_BR and pt.
    EXPECT_EQ(ZarvelLocalizedStrings::PreferredLanguages(),
              (std::vector<std::string>{"fr", "de_AT", "de", "pt_BR", "pt", "en"}));
    // LANGUAGE still holds fr:de_AT here; the C locale switches it off.
    setenv("LANG", "C", 1);
    EXPECT_EQ(ZarvelLocalizedStrings::PreferredLanguages(), (std::vector<std::string>{"en"}));
    unsetenv("LANGUAGE");
    unsetenv("LANG");
}

} // namespace
