/*
 * Checks how a host version is packed into the number plug-ins compare, and what the host's
 * property suite answers about it. A version is first made into a property value, which the suite
 * reports and the packing function then shortens: 12.0.1 becomes 0x000C0001 and then 0xC01. The
 * reported version is shared by the whole process, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include "PropertySuite.h"

namespace {

TEST(HostVersion, PackingOfThePlugins)
{
    struct Case {
        uint32_t major, minor, fix, packed;
    };
    // Minor and fix get four bits each below the major number, so 11.2.3 packs to 0xB23. A fix of
    // 200 is held at 15, like a minor that is too large.
    const Case cases[] = {
        {12, 0, 1, 0xC01}, {10, 0, 0, 0xA00}, {11, 2, 3, 0xB23}, {13, 1, 0, 0xD10},
        {12, 16, 0, 0xCF0},  // minor past 15 is clamped, never carried into major
        {12, 0, 200, 0xC0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(ZarvelPackHostVersion(c.major, c.minor, c.fix), c.packed);
        // Going through the property value must give the same result as packing the three numbers
        // directly.
        EXPECT_EQ(ZarvelPackHostVersionProperty(ZarvelHostVersionProperty(c.major, c.minor, c.fix)), c.packed);
    }
    EXPECT_EQ(ZarvelHostVersionProperty(12, 0, 1), 0x000C0001u);
}

TEST(HostVersion, HostReportsAVersionWithTheGatedFeaturesOn)
{
    intptr_t value = 0;
    ASSERT_EQ(PropertySuite::Procs().getPropertyProc(kPropertySignature, kPropertyVersion, 0, &value, nullptr), 0);
    EXPECT_EQ(value, 0x000C0001);
    const uint32_t packed = ZarvelPackHostVersionProperty(static_cast<uint32_t>(value));
    EXPECT_EQ(packed, 3073u);
    EXPECT_GE(packed, kHostVersionGate);
}

// A test has the host report an older version; its "vers" property
// answers it until the version reported before is put back.
TEST(HostVersion, TheHostReportsTheVersionGivenIt)
{
    // ReportVersion returns the version it replaces, which is what allows the old one to be
    // restored below.
    const uint32_t before = PropertySuite::ReportVersion(ZarvelHostVersionProperty(11, 0, 2));
    EXPECT_EQ(before, kKalvaneHostVersionProperty);
    intptr_t value = 0;
    ASSERT_EQ(PropertySuite::Procs().getPropertyProc(kPropertySignature, kPropertyVersion, 0, &value, nullptr), 0);
    EXPECT_EQ(ZarvelPackHostVersionProperty(static_cast<uint32_t>(value)), 0xB02u);
    EXPECT_EQ(PropertySuite::ReportVersion(before), ZarvelHostVersionProperty(11, 0, 2));
    ASSERT_EQ(PropertySuite::Procs().getPropertyProc(kPropertySignature, kPropertyVersion, 0, &value, nullptr), 0);
    EXPECT_EQ(value, 0x000C0001);
}

TEST(HostVersion, OtherPropertiesAnswerOneAndSetNothing)
{
    // The 5 stands for a value the caller already had; a refused request must leave it alone.
    intptr_t value = 5;
    EXPECT_EQ(PropertySuite::Suite().getPropertyProc(kPropertySignature, ZarvelFourCC("titl"), 0, &value, nullptr), 1);
    EXPECT_EQ(PropertySuite::Suite().getPropertyProc(ZarvelFourCC("XXXX"), kPropertyVersion, 0, &value, nullptr), 1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(PropertySuite::Suite().setPropertyProc(kPropertySignature, kPropertyVersion, 0, 1, nullptr), 1);
    EXPECT_EQ(PropertySuite::Procs().propertyProcsVersion, 1);
    EXPECT_EQ(PropertySuite::Procs().numPropertyProcs, 2);
}

}  // namespace
