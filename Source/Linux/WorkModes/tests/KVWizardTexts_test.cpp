// The guided window's texts in the filter's English strings table: every
// step line and every step description the window and its inspector look
// up has a text of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KVWizardStepInfo.h"
#include "ZarvelStringsTable.h"

namespace {

TEST(WizardTexts, EveryStepLineAndDescriptionHasItsOwnEnglishText)
{
    const ZarvelStringsTable table = ZarvelStringsTable::Load(KV_FILTER_STRINGS, true);
    std::set<std::string> lines;
    std::set<std::string> descriptions;
    for (int step = 0; step <= 9; ++step)
        for (bool midStep : {false, true})
            for (bool skipEpiblend : {false, true})
                for (bool choseAutoColor : {false, true}) {
                    const auto info = KVWizardStepInfoFor(step, midStep, skipEpiblend, choseAutoColor);
                    ASSERT_TRUE(info) << step;
                    const std::optional<std::string> line = table.Find(info->textKey);
                    ASSERT_TRUE(line && !line->empty()) << info->textKey;
                    lines.insert(*line);
                    const char* key = KVWizardMoreInfoKey(step, midStep);
                    ASSERT_NE(key, nullptr);
                    const std::optional<std::string> description = table.Find(key);
                    ASSERT_TRUE(description && !description->empty()) << key;
                    descriptions.insert(*description);
                }
    // Ten steps, the skin step twice (before and after a sample).
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_EQ(descriptions.size(), 11u);
}

} // namespace
