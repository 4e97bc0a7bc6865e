/*
 * Checks run-length decoding and encoding on byte rows. A header of 0 to 127 is followed by that
 * many plus one literal bytes, a header of -1 to -127 by one byte to repeat 1 - header times, and
 * -128 is passed over. The caller sizes the output first, and Decode succeeds only when the code
 * fills it exactly from the bytes present.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ImageIO/PackBits.h"

namespace {

std::vector<uint8_t> Decoded(const std::vector<uint8_t>& code, size_t length, bool& ok)
{
    std::vector<uint8_t> out(length, 0xEE);
    ok = PackBits::Decode(code, out);
    return out;
}

TEST(PackBits, RunsOfExactly128DecodeFromHeaders127AndMinus127)
{
    std::vector<uint8_t> code;
    code.push_back(127);  // 128 literal bytes
    for (int i = 0; i < 128; ++i)
        code.push_back(static_cast<uint8_t>(i));
    // 1 - (-127) = 128 repeats, the longest run one header can give.
    code.push_back(static_cast<uint8_t>(-127));  // 128 repeats
    code.push_back(0xAB);
    bool ok = false;
    const std::vector<uint8_t> out = Decoded(code, 256, ok);
    ASSERT_TRUE(ok);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(out[i], i);
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(out[i], 0xAB);
}

TEST(PackBits, HeaderMinus128IsSkipped)
{
    bool ok = false;
    // 0x80 is -128 and takes no data byte with it; the next header, 1, then gives two literals.
    const std::vector<uint8_t> out = Decoded({0x80, 0x01, 5, 6}, 2, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, (std::vector<uint8_t>{5, 6}));
}

TEST(PackBits, HostileCountsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        size_t length;
    };
    const Case cases[] = {
        {"literal past the source", {10, 1, 2}, 11},
        {"literal past the destination", {3, 1, 2, 3, 4}, 2},
        {"run past the destination", {static_cast<uint8_t>(-127), 9}, 4},
        {"run without its byte", {static_cast<uint8_t>(-3)}, 4},
        {"source ends early", {1, 7, 7}, 5},
        {"empty source", {}, 1},
    };
    for (const Case& c : cases) {
        // Starts as true so that the false must come from Decode.
        bool ok = true;
        Decoded(c.code, c.length, ok);
        EXPECT_FALSE(ok) << c.what;
    }
}

TEST(PackBits, EncodeRoundTripsAndRespectsItsBound)
{
    // A fixed seed gives the same rows in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (size_t length : {size_t{1}, size_t{2}, size_t{127}, size_t{128}, size_t{129}, size_t{300}, size_t{4000}}) {
        std::vector<uint8_t> row(length);
        for (size_t i = 0; i < length; ++i)  // runs and noise mixed
            row[i] = (i / 200) % 2 ? 42 : static_cast<uint8_t>(random() % 4);
        std::vector<uint8_t> code;
        PackBits::Encode(row, code);
        EXPECT_LE(code.size(), PackBits::MaxEncodedSize(length));
        std::vector<uint8_t> back(length);
        ASSERT_TRUE(PackBits::Decode(code, back)) << length;
        EXPECT_EQ(back, row) << length;
    }
}

TEST(PackBits, LongRunsBecomePiecesOf128)
{
    const std::vector<uint8_t> row(300, 9);
    std::vector<uint8_t> code;
    PackBits::Encode(row, code);
    // 128 + 128 + 44.
    EXPECT_EQ(code, (std::vector<uint8_t>{0x81, 9, 0x81, 9, static_cast<uint8_t>(1 - 44), 9}));
}

}  // namespace
