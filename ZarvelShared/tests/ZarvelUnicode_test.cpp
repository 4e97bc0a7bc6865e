/*
 * Covers conversion between UTF-16 and UTF-8 in both directions, and a separate validity check for
 * UTF-8. The two directions treat bad input differently: a lone surrogate going to UTF-8 is
 * replaced by U+FFFD, while malformed bytes going to UTF-16 are dropped. Both conversions end at a
 * zero, whereas the validity check takes a string with its length and accepts a zero byte inside
 * it.
 */
#include "ZarvelUnicode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ToUTF8Case {
    std::u16string units;
    std::string bytes;
};

void PrintTo(const ToUTF8Case& c, std::ostream* out)
{
    for (char16_t unit : c.units)
        *out << std::hex << static_cast<unsigned>(unit) << ' ';
}

class UTF16ToUTF8 : public ::testing::TestWithParam<ToUTF8Case> {};

TEST_P(UTF16ToUTF8, Bytes)
{
    std::string out;
    ZarvelUnicode::AppendUTF8(out, GetParam().units.c_str(), GetParam().units.size());
    EXPECT_EQ(out, GetParam().bytes);
}

// D83D DE00 combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. U+07FF is the last two-byte
// character, and DBFF DFFF is U+10FFFF, the last of all. The same kind of halves in reverse order
// do not pair and give two replacements. Literals are split before a letter such as b because a
// hex escape would swallow it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, UTF16ToUTF8,
    ::testing::Values(ToUTF8Case{u"A", "A"}, ToUTF8Case{u"\u00E9", "\xC3\xA9"}, ToUTF8Case{u"\u07FF", "\xDF\xBF"},
                      ToUTF8Case{u"\u20AC", "\xE2\x82\xAC"},
                      // a surrogate pair is one four-byte character
                      ToUTF8Case{u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                      ToUTF8Case{u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
                      // lone surrogates become U+FFFD
                      ToUTF8Case{u"a\xD83D" "b", "a\xEF\xBF\xBD" "b"},
                      ToUTF8Case{u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      ToUTF8Case{u"\xD83D", "\xEF\xBF\xBD"}));

TEST(UTF16ToUTF8Count, StopsAtCountAndAtZero)
{
    const char16_t text[] = {u'a', u'b', 0, u'c', 0};
    std::string out = "x";
    ZarvelUnicode::AppendUTF8(out, text, 1);
    EXPECT_EQ(out, "xa");
    // The count is an upper limit: 10 exceeds the array, but the zero after b ends the copy, so c
    // is not reached. Output is appended to what the string already holds.
    ZarvelUnicode::AppendUTF8(out, text, 10);
    EXPECT_EQ(out, "xaab");
}

TEST(UTF16ToUTF8Count, PairCutByTheCountIsALoneSurrogate)
{
    const char16_t text[] = {0xD83D, 0xDE00, 0};
    std::string out;
    // The second half lies just past the count and must not be read to complete the pair.
    ZarvelUnicode::AppendUTF8(out, text, 1);
    EXPECT_EQ(out, "\xEF\xBF\xBD");
}

struct ToUTF16Case {
    std::string bytes;
    std::u16string units;
};

void PrintTo(const ToUTF16Case& c, std::ostream* out)
{
    // Going through unsigned char avoids sign extension where char is signed: 0xE2 prints as e2,
    // not ffffffe2.
    for (char byte : c.bytes)
        *out << std::hex << static_cast<unsigned>(static_cast<unsigned char>(byte)) << ' ';
}

class UTF8ToUTF16 : public ::testing::TestWithParam<ToUTF16Case> {};

TEST_P(UTF8ToUTF16, Units)
{
    const std::string& bytes = GetParam().bytes;
    // One unit per byte plus the terminator, and a guard unit after it.
    std::vector<char16_t> out(bytes.size() + 2, 0x7777);
    const size_t count = ZarvelUnicode::DecodeUTF8(out.data(), bytes.c_str());
    EXPECT_EQ(std::u16string(out.data(), count), GetParam().units);
    // The returned count leaves out the terminator, which is written all the same. One unit per
    // byte is enough room, since even a four-byte character yields just two units.
    EXPECT_EQ(out[count], 0);
    EXPECT_EQ(out[bytes.size() + 1], 0x7777);
}

// In the E2 A 82 AC case the lead byte is dropped, A is kept, and the two remaining bytes are then
// strays skipped one by one. C0 AF would be an overlong slash and ED A0 80 the surrogate D800. A
// genuine U+FFFD in the input passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8ToUTF16,
    ::testing::Values(ToUTF16Case{"", u""}, ToUTF16Case{"abc", u"abc"}, ToUTF16Case{"\xC3\xA9", u"\u00E9"},
                      ToUTF16Case{"\xE2\x82\xAC", u"\u20AC"}, ToUTF16Case{"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                      ToUTF16Case{"\xEF\xBF\xBD", u"\uFFFD"},
                      // a stray continuation byte is skipped on its own
                      ToUTF16Case{"a\x80" "b", u"ab"},
                      // forms cut short by the terminator
                      ToUTF16Case{"a\xE2\x82", u"a"}, ToUTF16Case{"a\xC3", u"a"}, ToUTF16Case{"\xF0\x9F\x98", u""},
                      // cut short by an ordinary byte: that byte is kept
                      ToUTF16Case{"\xE2" "A\x82\xAC", u"A"},
                      // overlong forms and encoded surrogates are refused
                      ToUTF16Case{"\xC0\xAF", u""}, ToUTF16Case{"\xE0\x80\xAF", u""},
                      ToUTF16Case{"\xED\xA0\x80" "x", u"x"}, ToUTF16Case{"\xF8\x88\x80\x80\x80", u""}));

} // namespace

TEST(IsValidUTF8, AcceptsWellFormedAndRefusesTheRest)
{
    // F4 90 80 80 would decode to 0x110000, the first value beyond the Unicode range.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xE2\x82\xAC", true},           // euro sign
        {"\xF0\x9F\x98\x80", true},       // four bytes
        {"\x80", false},                  // stray continuation
        {"\xE2\x82", false},              // cut short
        {"\xC0\xAF", false},              // overlong
        {"\xED\xA0\x80", false},          // encoded surrogate
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {std::string("a\0b", 3), true},   // NUL is a valid character
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(ZarvelUnicode::IsValidUTF8(text), valid) << ::testing::PrintToString(text);
}
