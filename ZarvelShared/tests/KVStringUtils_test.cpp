#include "KVStringUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "KVIdentifiers.h"
#include "ZarvelBundle.h"

#include "support/TestBundle.h"

namespace {

class ProductStrings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseTestBundleInEnglish()); }
};

struct ProductCase {
    const char* key;
    std::string answer;
};

class ProductStringsTable : public ProductStrings, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(ProductStringsTable, Answer)
{
    EXPECT_EQ(KVStringUtils::GetUTF8(GetParam().key), GetParam().answer);
    EXPECT_EQ(KVStringUtils::GetUTF8(GetParam().key), GetParam().answer);  // from the cache
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductStringsTable,
                         ::testing::Values(ProductCase{"STR_PROCESSING", "Processing…"},
                                           ProductCase{"STR_NOT_IN_TABLE", "STR_NOT_IN_TABLE"},
                                           ProductCase{"STR_EMPTY", "<STR_EMPTY>"},
                                           ProductCase{"", "<>"}));

TEST_F(ProductStrings, CacheIsKeyedByTextNotByAddress)
{
    const std::string first = "STR_PROCESSING";
    const std::string second = first;  // same text, another buffer
    ASSERT_NE(first.c_str(), second.c_str());
    EXPECT_EQ(KVStringUtils::GetUTF8(first.c_str()), "Processing…");
    EXPECT_EQ(KVStringUtils::GetUTF8(second.c_str()), "Processing…");

    // A buffer reused for another key answers for the new key.
    char buffer[32] = "STR_PROCESSING";
    EXPECT_EQ(KVStringUtils::GetUTF8(buffer), "Processing…");
    std::snprintf(buffer, sizeof buffer, "%s", "(STR_PRO_INFO_TONE)");
    EXPECT_EQ(KVStringUtils::GetUTF8(buffer), "Tone: brightness and contrast");
}

TEST_F(ProductStrings, NullKeyIsEmptyText) { EXPECT_EQ(KVStringUtils::GetUTF8(nullptr), ""); }

TEST(ProductStringsWithoutBundle, AnswerTheKeyInAngleBrackets)
{
    // CTest runs each case in its own process, where the bundle is not
    // loaded; a whole-program run may have loaded it already.
    if (ZarvelBundle::WithIdentifier(KVIdentifiers::kFilterBundle))
        GTEST_SKIP() << "the filter's bundle is already loaded";
    EXPECT_EQ(KVStringUtils::GetUTF8("STR_PROCESSING"), "<STR_PROCESSING>");
}

} // namespace
