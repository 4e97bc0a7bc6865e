/*
 * Exercises the string suite through its procedure table: making strings from C and Pascal text,
 * reading them back as C, Pascal and UTF-16 text, and counting references. The output tests give a
 * buffer size and check where the text is cut and that nothing is written past it. Strings are
 * held in ScopedZ, so a failed ASSERT, which returns early, still releases them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZStringSuite.h"

namespace {

const ASZStringSuite& Z()
{
    return ZStringSuite::Procs();
}

struct ScopedZ {
    ASZString z = nullptr;
    ~ScopedZ()
    {
        // A null string is skipped because Release answers it with an error.
        if (z)
            (void)Z().Release(z);
    }
};

TEST(ZStringSuite, AsCStringIsTerminatedWithinTheSize)
{
    ScopedZ s;
    ASSERT_EQ(Z().MakeFromCString("abcdef", 0, &s.z), kSPNoError);
    for (Boolean check : {Boolean{0}, Boolean{1}}) {
        // Size 1 has room for the terminator alone, 6 cuts off the last letter, 7 fits exactly and
        // 20 leaves space over.
        for (uint32_t size : {1u, 3u, 6u, 7u, 20u}) {
            SCOPED_TRACE(size);
            char buffer[32];
            std::memset(buffer, 'x', sizeof buffer);
            EXPECT_EQ(Z().AsCString(s.z, buffer, size, check), kSPNoError);
            EXPECT_EQ(std::string(buffer), std::string("abcdef").substr(0, size - 1));
            EXPECT_EQ(buffer[size], 'x');
        }
    }
    EXPECT_EQ(Z().LengthAsCString(s.z), 6u);
    EXPECT_EQ(Z().AsCString(nullptr, nullptr, 0, true), kSPBadParameterError);
}

TEST(ZStringSuite, PascalStringFitsTheBufferAndItsLengthByte)
{
    ScopedZ s;
    ASSERT_EQ(Z().MakeFromCString("abc", 0, &s.z), kSPNoError);
    unsigned char buffer[8] = {};
    // Three bytes are the length byte and two letters, so "abc" is cut to "ab".
    EXPECT_EQ(Z().AsPascalString(s.z, buffer, 3, true), kSPNoError);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(std::memcmp(buffer + 1, "ab", 2), 0);
    EXPECT_EQ(Z().LengthAsPascalString(s.z), 4u);

    ScopedZ longText;
    const std::string text(300, 'q');
    ASSERT_EQ(Z().MakeFromCString(text.c_str(), 0, &longText.z), kSPNoError);
    unsigned char big[400];
    EXPECT_EQ(Z().AsPascalString(longText.z, big, sizeof big, false), kSPNoError);
    EXPECT_EQ(big[0], 255) << "the length byte counts at most 255";
}

TEST(ZStringSuite, UnicodeOfUTF8Text)
{
    ScopedZ s;
    ASSERT_EQ(Z().MakeFromCString("a\xC3\xA9\xF0\x9F\x98\x80", 0, &s.z), kSPNoError);  // a, e-acute, an emoji
    // The emoji lies beyond U+FFFF and takes two UTF-16 units: 1 + 1 + 2, and the terminator makes
    // 5. LengthAsCString above leaves the terminator out.
    EXPECT_EQ(Z().LengthAsUnicodeCString(s.z), 5u);
    uint16_t units[8];
    std::memset(units, 0xFF, sizeof units);
    EXPECT_EQ(Z().AsUnicodeCString(s.z, units, 3, true), kSPNoError);
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(units[1], 0xE9);
    EXPECT_EQ(units[2], 0);
    EXPECT_EQ(units[3], 0xFFFF);

    // In turn: a cut sequence, an overlong slash, an encoded surrogate, a lead byte beyond
    // U+10FFFF and a lone continuation byte. Making the string succeeds; the bad text shows as
    // length 0 and an untouched buffer, not as an error code.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\x80"}) {
        ScopedZ z;
        ASSERT_EQ(Z().MakeFromCString(bad, 0, &z.z), kSPNoError);
        EXPECT_EQ(Z().LengthAsUnicodeCString(z.z), 0u);
        units[0] = 0x1234;
        EXPECT_EQ(Z().AsUnicodeCString(z.z, units, 8, true), kSPNoError);
        EXPECT_EQ(units[0], 0x1234) << "nothing written";
    }
}

TEST(ZStringSuite, MakeCopyAndCount)
{
    ScopedZ part;
    ASSERT_EQ(Z().MakeFromCString("abcdef", 2, &part.z), kSPNoError);
    char text[8];
    ASSERT_EQ(Z().AsCString(part.z, text, sizeof text, true), kSPNoError);
    EXPECT_STREQ(text, "ab");

    const unsigned char pascal[] = {5, 'h', 'e', 'l', 'l', 'o'};
    ScopedZ fromPascal;
    // The limit 3 wins over the length byte 5.
    ASSERT_EQ(Z().MakeFromPascalString(pascal, 3, &fromPascal.z), kSPNoError);
    ASSERT_EQ(Z().AsCString(fromPascal.z, text, sizeof text, true), kSPNoError);
    EXPECT_STREQ(text, "hel");

    ScopedZ copy;
    ASSERT_EQ(Z().Copy(fromPascal.z, &copy.z), kSPNoError);
    EXPECT_NE(copy.z, fromPascal.z);
    // A copy is a separate object with its own count, not one more reference to the source.
    EXPECT_EQ(copy.z->refCount, 1u);
    EXPECT_EQ(Z().AddRef(copy.z), kSPNoError);
    EXPECT_EQ(Z().Release(copy.z), kSPNoError);
    EXPECT_EQ(copy.z->refCount, 1u);

    ScopedZ empty;
    empty.z = Z().GetEmpty();
    EXPECT_TRUE(Z().IsEmpty(empty.z));
    EXPECT_TRUE(Z().IsEmpty(nullptr));
    EXPECT_FALSE(Z().IsEmpty(copy.z));
    EXPECT_EQ(Z().Release(nullptr), kSPBadParameterError);
    EXPECT_EQ(Z().MakeFromUnicode(nullptr, 0, nullptr), kSPUnimplementedError);
    EXPECT_EQ(Z().TrimSpaces(copy.z), kSPUnimplementedError);
}

}  // namespace
