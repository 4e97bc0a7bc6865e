#include "KVWizardLookupTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The code the guided model passes at colour-cast step 3..6 for its choice
// bits (bit 0 the choice at step 3).
int32_t CodeAtStep(int step, uint32_t choicesFromStep3)
{
    return static_cast<int32_t>((static_cast<uint32_t>(step - 3) << 16) | choicesFromStep3);
}

std::string Pair(int32_t code)
{
    char first = 0, second = 0;
    KVWizardLookupTree::GetColorType(code, first, second);
    return {first, second};
}

TEST(KVWizardLookupTree, ColorPairsAlongThePaths)
{
    struct Case {
        int step;
        uint32_t choices;
        const char* pair;
    } const cases[] = {
        {3, 0x0, "RC"},  {3, 0xFFFF, "RC"},  // depth 0 ignores the bits
        {4, 0b0, "YM"},  {4, 0b1, "GB"},
        {5, 0b01, "YC"},                      // right at 3, left at 4: node 5
        {5, 0b00, "RG"}, {5, 0b10, "RB"}, {5, 0b11, "MC"},
        {6, 0b111, "BC"},                     // right three times: node 14
        {6, 0b000, "RY"},                     // left three times: node 7
        {6, 0b010, "RM"}, {6, 0b110, "MB"}, {6, 0b101, "GC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pair(CodeAtStep(c.step, c.choices)), c.pair) << "step " << c.step << " choices " << c.choices;
}

TEST(KVWizardLookupTree, DeeperCodesStayInsideTheTable)
{
    EXPECT_EQ(Pair(static_cast<int32_t>(0x7FFF0007)), "BC");
    EXPECT_EQ(Pair(static_cast<int32_t>(0xFFFF0000)), "RY");
}

TEST(KVWizardLookupTree, KeyMaps)
{
    for (int key = 0; key <= 4; ++key)
        EXPECT_EQ(KVWizardLookupTree::GetColorKeyToPercent(key), 5 + 5 * key);
    EXPECT_EQ(KVWizardLookupTree::GetBrightnessKeyToPercent(5), 50);
    const std::pair<int, int> opacity[] = {{-3, 10}, {0, 10}, {1, 20}, {9, 100}, {12, 100}};
    for (auto [key, expected] : opacity)
        EXPECT_EQ(KVWizardLookupTree::GetOpacityKeyToOpacity(key), expected) << key;
}

} // namespace
