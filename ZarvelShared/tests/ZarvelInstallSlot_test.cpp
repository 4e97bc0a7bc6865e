#include "ZarvelInstallSlot.h"

#include <gtest/gtest.h>

namespace {

struct Part {
    int id;
};

int One() { return 1; }
int Two() { return 2; }

ZarvelInstallSlot<Part> sSlot;
Part* InstallPart(Part* part) { return sSlot.Install(part); }
using PartScope = ZarvelInstallScope<Part, &InstallPart>;

TEST(InstallSlot, InstallAnswersThePartBeforeAndUninstallEmptiesTheSlot)
{
    ZarvelInstallSlot<Part> slot;
    Part a{1}, b{2};
    EXPECT_EQ(slot.Current(), nullptr);
    EXPECT_EQ(slot.Install(&a), nullptr);
    EXPECT_EQ(slot.Current(), &a);
    EXPECT_EQ(slot.Install(&b), &a);
    EXPECT_EQ(slot.Current(), &b);
    EXPECT_EQ(slot.Uninstall(), &b);
    EXPECT_EQ(slot.Current(), nullptr);
}

TEST(InstallSlot, HoldsProviderFunctions)
{
    ZarvelInstallSlot<int()> slot;
    slot.Install(&One);
    EXPECT_EQ(slot.Current()(), 1);
    EXPECT_EQ(slot.Install(&Two), &One);
    EXPECT_EQ(slot.Current()(), 2);
}

TEST(InstallSlot, ScopesNestAndPutBackWhatWasThere)
{
    Part outer{1}, inner{2}, before{0};
    sSlot.Install(&before);
    {
        const PartScope first(outer);
        EXPECT_EQ(sSlot.Current(), &outer);
        {
            const PartScope second(inner);
            EXPECT_EQ(sSlot.Current(), &inner);
        }
        EXPECT_EQ(sSlot.Current(), &outer);
    }
    EXPECT_EQ(sSlot.Current(), &before);
    sSlot.Uninstall();
}

} // namespace
