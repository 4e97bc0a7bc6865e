/*
 * Follows the progress bar from opening to closing, reads what it writes to a stream, and checks
 * that Ctrl-C reaches the abort test. The bar, its output and the cancel flag are static and
 * outlive a test, so each stream is detached before it is closed and the cancel flag is reset
 * after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "HostProgress.h"
#include "PSEmulator.h"

TEST(HostProgress, BarOpensCountsAndCloses)
{
    HostProgress::SetOutput(nullptr);
    HostProgress::Update(0, 10);
    EXPECT_TRUE(HostProgress::IsOpen());
    EXPECT_EQ(HostProgress::BarValue(), 0);
    EXPECT_EQ(HostProgress::BarMaximum(), 1000);
    HostProgress::Update(5, 10);
    EXPECT_EQ(HostProgress::BarValue(), 550);
    HostProgress::Update(10, 10);
    EXPECT_FALSE(HostProgress::IsOpen());
    HostProgress::Update(3, 0);
    EXPECT_TRUE(HostProgress::IsOpen());
    EXPECT_EQ(HostProgress::BarValue(), 300);
}

TEST(HostProgress, DrawsABarOnTheStream)
{
    char text[512] = {};
    // The stream is given one byte less than the array, so the last byte stays 0 and text is
    // always terminated.
    std::FILE* stream = fmemopen(text, sizeof text - 1, "w");
    ASSERT_NE(stream, nullptr);
    HostProgress::SetOutput(stream);
    HostProgress::Update(1, 4);
    HostProgress::Update(4, 4);
    HostProgress::SetOutput(nullptr);
    std::fclose(stream);
    EXPECT_NE(std::string(text).find("] 25%"), std::string::npos);
    EXPECT_NE(std::string(text).find("] 100%\n"), std::string::npos);
}

TEST(HostProgress, OffATerminalEachTenthIsOneWholeLine)
{
    char text[4096] = {};
    std::FILE* stream = fmemopen(text, sizeof text - 1, "w");
    ASSERT_NE(stream, nullptr);
    HostProgress::SetOutput(stream);
    // 1001 updates may leave only 11 lines, one for each tenth from 0% to 100%.
    for (int done = 0; done <= 1000; ++done)
        HostProgress::Update(done, 1000);
    HostProgress::SetOutput(nullptr);
    std::fclose(stream);
    const std::string log(text);
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 11);
    // The pattern is 5 characters long, so both sides give the position just after the first line
    // break.
    EXPECT_EQ(log.find("] 0%\n") + 5, log.find('\n') + 1) << "the first line is the 0% line";
    EXPECT_NE(log.find("] 50%\n"), std::string::npos);
    EXPECT_EQ(log.rfind("] 100%\n") + 7, log.size());
}

TEST(HostProgress, CtrlCMakesTheAbortTestAnswerTrue)
{
    HostProgress::InstallInterruptHandler();
    EXPECT_FALSE(PSEmulator::TestAbort());
    // Raised after the handler is installed, as SIGINT would otherwise end the test program.
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(PSEmulator::TestAbort());
    HostProgress::ResetCancel();
    EXPECT_FALSE(PSEmulator::TestAbort());
}
