/*
 * Checks a slot that holds one installed value and a scope that swaps a value in for its lifetime.
 * Install answers the value it replaces, which is what lets nested scopes unwind in reverse order.
 * The scope takes its install function as a template argument, so the nesting test works on the
 * shared sSlot and has to empty it afterwards.
 */
#include "ZarvelInstallSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Part {
    int id;
};

int One() { return 1; }
int Two() { return 2; }

ZarvelInstallSlot<Part*> sSlot;
Part* InstallPart(Part* part) { return sSlot.Install(part); }
using PartScope = ZarvelInstallScope<Part*, &InstallPart>;

TEST(InstallSlot, InstallAnswersThePartBeforeAndUninstallEmptiesTheSlot)
{
    ZarvelInstallSlot<Part*> slot;
    Part a{1}, b{2};
    EXPECT_EQ(slot.Current(), nullptr);
    EXPECT_EQ(slot.Install(&a), nullptr);
    EXPECT_EQ(slot.Current(), &a);
    EXPECT_EQ(slot.Install(&b), &a);
    EXPECT_EQ(slot.Current(), &b);
    EXPECT_EQ(slot.Uninstall(), &b);
    EXPECT_EQ(slot.Current(), nullptr);
}

TEST(InstallSlot, HoldsProviderFunctionsAndValues)
{
    ZarvelInstallSlot<int (*)()> pointer;
    pointer.Install(&One);
    EXPECT_EQ(pointer.Current()(), 1);
    EXPECT_EQ(pointer.Install(&Two), &One);
    EXPECT_EQ(pointer.Current()(), 2);

    ZarvelInstallSlot<std::function<std::string()>> function{[] { return std::string("default"); }};
    EXPECT_EQ(function.Current()(), "default");
    const std::function<std::string()> before = function.Install([] { return std::string("installed"); });
    EXPECT_EQ(before(), "default");
    EXPECT_EQ(function.Current()(), "installed");
    // Leaves an empty std::function, which tests false; calling it would throw.
    function.Uninstall();
    EXPECT_FALSE(function.Current());
}

TEST(InstallSlot, ScopesNestAndPutBackWhatWasThere)
{
    Part outer{1}, inner{2}, before{0};
    // A part other than null shows that the outer scope restores what was there and does not just
    // clear the slot.
    sSlot.Install(&before);
    {
        const PartScope first(outer);
        EXPECT_EQ(sSlot.Current(), &outer);
        {
            const PartScope second(&inner);
            EXPECT_EQ(sSlot.Current(), &inner);
        }
        EXPECT_EQ(sSlot.Current(), &outer);
    }
    EXPECT_EQ(sSlot.Current(), &before);
    sSlot.Uninstall();
}

} // namespace
