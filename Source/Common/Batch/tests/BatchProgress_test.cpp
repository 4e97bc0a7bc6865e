// The progress interface's base behaviour, its host-style callback and the
// binding to the filter's export.

#include <gtest/gtest.h>

#include <vector>

#include "BatchProgress.h"
#include "KVAutomationEntries.h"
#include "KVFilterHelper.h"
#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

// Stores the percents it is sent and answers with keepGoing, so a test can check what
// SubProgressProc works out and also choose the answer it gets back.
class RecordedProgress : public BatchProgress {
public:
    bool SetSubProgress(int percent) override
    {
        percents.push_back(percent);
        return keepGoing;
    }
    bool SetProgress(int) override { return true; }
    void SetDocumentName(const char*) override {}
    int DoNamingConflictDialog(const char*) override { return kAbort; }
    void DoSummaryDialog(const BatchLog&) override {}
    int32_t Total() const { return m_total; }

    std::vector<int> percents;
    bool keepGoing = true;
};

TEST(BatchProgress, SubProgressIsAPercentOfTheTotal)
{
    RecordedProgress progress;
    EXPECT_EQ(progress.Total(), 1);
    progress.SetTotal(9);
    EXPECT_EQ(progress.Total(), 9);
    EXPECT_EQ(progress.ButtonState(), 0);

    // 3 of 4 arrives as 75, and the 0 returned means carry on, because keepGoing is still true.
    EXPECT_EQ(SubProgressProc(3, 4, &progress), 0);
    EXPECT_EQ(SubProgressProc(0, 0, &progress), 0) << "a total of 0 divides nothing";
    EXPECT_EQ(SubProgressProc(7, 0, &progress), 0);
    EXPECT_EQ(SubProgressProc(~0ul, ~0ul, &progress), 0) << "no overflow of done x 100";
    // 5 of 4 would be 125 percent, so the expected 100 pins the cap.
    EXPECT_EQ(SubProgressProc(5, 4, &progress), 0);
    EXPECT_EQ(progress.percents, (std::vector<int>{75, 0, 0, 100, 100}));
    progress.keepGoing = false;
    // A false from SetSubProgress comes back to the caller as -128 instead of 0.
    EXPECT_EQ(SubProgressProc(1, 2, &progress), -128);
    // With no progress object there is nobody to ask, so the answer is to continue.
    EXPECT_EQ(SubProgressProc(1, 2, nullptr), 0);
}

TEST(KVFilterHelper, WithoutTheFilterNothingIsCalled)
{
    const ScopedTestHome home;
    // Emptying the log first lets the count below cover just the two calls that follow.
    ZarvelErrors::ClearErrorLog();
    EXPECT_FALSE(KVFilterHelper().IsBound());
    EXPECT_EQ(SetPassingGenuineImageData(1), 0);
    const std::vector<LoggedEvent> events = LoggedEvents(ReadFileText(ZarvelErrors::LogPath()));
    // Asserted, since the loop would pass without checking anything on an empty list.
    ASSERT_EQ(events.size(), 2u);
    for (const LoggedEvent& event : events) {
        EXPECT_EQ(event.code, -1);
        EXPECT_TRUE(event.From("KVFilterHelper.cpp")) << event.file;
    }
}

} // namespace
