#include <gtest/gtest.h>

#include <csignal>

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

TEST(HostProgress, CtrlCMakesTheAbortTestAnswerTrue)
{
    HostProgress::InstallInterruptHandler();
    EXPECT_FALSE(PSEmulator::TestAbort());
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(PSEmulator::TestAbort());
    HostProgress::ResetCancel();
    EXPECT_FALSE(PSEmulator::TestAbort());
}
