/*
 * Checks how the host hands out suite records by name and version, and how the remaining basic
 * procedures answer. The table of provided records belongs to the process, so tests that expect a
 * bare host first build a guard that withdraws four of them and gives them back on destruction.
 * Lookups then run through AcquireSuite, either directly or through the procedure record a plug-in
 * would call. A record provided during a test must be withdrawn again before the guard restores
 * the earlier one.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActionControlSuite.h"
#include "BasicSuite.h"
#include "HostHandles.h"
#include "InterPluginRegistry.h"
#include "ProgressSuite.h"
#include "PropertySuite.h"
#include "UIHooksSuite.h"
#include "ZStringSuite.h"
#include "support/SuiteFixtures.h"

namespace {

// The suites the emulated host provides once a plug-in is loaded, which a
// process keeps from then on: withdrawn while a test expects a host that
// has provided none, and given back after it.
class SuitesNotYetProvided {
public:
    SuitesNotYetProvided()
    {
        for (Withdrawn& suite : m_suites) {
            // The current record has to be fetched before Provide clears it, or there would be
            // nothing to give back. A failed acquire leaves null, meaning the suite was not
            // provided to begin with.
            if (BasicSuite::AcquireSuite(suite.name, suite.version, &suite.record) != kSPNoError)
                suite.record = nullptr;
            EXPECT_TRUE(BasicSuite::Provide(suite.name, nullptr)) << suite.name;
        }
    }
    ~SuitesNotYetProvided()
    {
        // Giving back a null record keeps a suite unprovided, so the state before the test returns
        // in either case.
        for (const Withdrawn& suite : m_suites)
            EXPECT_TRUE(BasicSuite::Provide(suite.name, suite.record)) << suite.name;
    }
    // A copy would run the restoring destructor a second time, possibly while another test relies
    // on the suites being absent.
    SuitesNotYetProvided(const SuitesNotYetProvided&) = delete;
    SuitesNotYetProvided& operator=(const SuitesNotYetProvided&) = delete;

private:
    struct Withdrawn {
        const char* name;
        int32_t version;
        const void* record = nullptr;
    };
    Withdrawn m_suites[4] = {
        {kSPPluginsSuiteName, 4}, {kSPAccessSuiteName, 3}, {kPSBufferSuiteName, 1}, {kPSColorSpaceSuiteName, 1}};
};

TEST(BasicSuite, AcquiresSuitesByNameAndVersion)
{
    // Declared first, so the suites stay withdrawn for the whole table and come back even if an
    // expectation fails.
    const SuitesNotYetProvided notYetProvided;
    struct Case {
        const char* name;
        int32_t version;
        SPErr expected;
        const void* record;
    };
    // Each row pairs a request with its exact result. Some suites answer to more than one version
    // with the same record: descriptor versions 1 and 2 both succeed, and 3 does not. Names must
    // match exactly, including case.
    const Case cases[] = {
        {kPSUIHooksSuiteName, 1, kSPNoError, &UIHooksSuite::Procs()},
        {kPSUIHooksSuiteName, 2, kSPSuiteNotFoundError, nullptr},
        {kPSActionReferenceSuiteName, 2, kSPNoError, &Ref()},
        {kPSActionReferenceSuiteName, 3, kSPSuiteNotFoundError, nullptr},
        {kPSActionDescriptorSuiteName, 2, kSPNoError, &Desc()},
        {kPSActionDescriptorSuiteName, 1, kSPNoError, &Desc()},
        {kPSActionDescriptorSuiteName, 3, kSPSuiteNotFoundError, nullptr},
        {kPSActionControlSuiteName, 3, kSPNoError, &ActionControlSuite::Procs()},
        {kPSActionControlSuiteName, 4, kSPSuiteNotFoundError, nullptr},
        {kPSHandleSuiteName, 2, kSPNoError, &HostHandles::Suite()},
        {kPSHandleSuiteName, 3, kSPSuiteNotFoundError, nullptr},
        {kPSPropertySuiteName, 1, kSPNoError, &PropertySuite::Suite()},
        {kPSPropertySuiteName, 2, kSPSuiteNotFoundError, nullptr},
        {kPSProgressSuiteName, 1, kSPNoError, &ProgressSuite::Procs()},
        {kPSProgressSuiteName, 2, kSPSuiteNotFoundError, nullptr},
        {kASZStringSuiteName, 1, kSPNoError, &ZStringSuite::Procs()},
        {kASZStringSuiteName, 0, kSPNoError, &ZStringSuite::Procs()},
        {kZarvelICCSuiteName, 1, kSPNoError, &InterPluginRegistry::Procs()},
        {kZarvelICCSuiteName, 2, kSPSuiteNotFoundError, nullptr},
        // Offered once the emulated host provides them.
        {kSPPluginsSuiteName, 4, kSPSuiteNotFoundError, nullptr},
        {kSPAccessSuiteName, 3, kSPSuiteNotFoundError, nullptr},
        {kPSBufferSuiteName, 1, kSPSuiteNotFoundError, nullptr},
        {kPSColorSpaceSuiteName, 1, kSPSuiteNotFoundError, nullptr},
        // Not offered by this host.
        {"Zarvel ICC Suite", 1, kSPSuiteNotFoundError, nullptr},
        {"as zstring suite", 1, kSPSuiteNotFoundError, nullptr},
        {"", 0, kSPSuiteNotFoundError, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(c.version));
        const void* suite = &c; // untouched unless a record comes back
        EXPECT_EQ(BasicSuite::Procs()->AcquireSuite(c.name, c.version, &suite), c.expected);
        // On refusal the out pointer must still hold the address of the case itself, which no
        // suite record can share.
        EXPECT_EQ(suite, c.record ? c.record : static_cast<const void*>(&c));
        // Release reports success for every row, even where the acquire was refused.
        EXPECT_EQ(BasicSuite::Procs()->ReleaseSuite(c.name, c.version), kSPNoError);
    }
}

TEST(BasicSuite, ProvidedRecordsAreHandedOutWithinTheirVersions)
{
    const SuitesNotYetProvided notYetProvided;
    static const SPPluginsSuite plugins = {nullptr};
    ASSERT_TRUE(BasicSuite::Provide(kSPPluginsSuiteName, &plugins));
    const void* suite = nullptr;
    EXPECT_EQ(BasicSuite::AcquireSuite(kSPPluginsSuiteName, 4, &suite), kSPNoError);
    EXPECT_EQ(suite, &plugins);
    suite = nullptr;
    // The record is provided, but version 5 lies outside what the suite accepts, so the request
    // fails and the pointer stays null.
    EXPECT_EQ(BasicSuite::AcquireSuite(kSPPluginsSuiteName, 5, &suite), kSPSuiteNotFoundError);
    EXPECT_EQ(suite, nullptr);
    // Withdraws the local record before the guard's destructor puts back whatever was there
    // earlier.
    EXPECT_TRUE(BasicSuite::Provide(kSPPluginsSuiteName, nullptr));
    EXPECT_FALSE(BasicSuite::Provide("Not A Suite", &plugins));
}

TEST(BasicSuite, OtherProcedures)
{
    const SPBasicSuite& basic = *BasicSuite::Procs();
    EXPECT_TRUE(basic.IsEqual("SP Access", "SP Access"));
    EXPECT_FALSE(basic.IsEqual("SP Access", "SP access"));
    EXPECT_FALSE(basic.IsEqual("SP Access", nullptr));
    void* block = nullptr;
    // The block procedures exist in the record but answer kSPUnimplementedError, so a caller gets
    // an error code rather than a null procedure.
    EXPECT_EQ(basic.AllocateBlock(16, &block), kSPUnimplementedError);
    EXPECT_EQ(basic.FreeBlock(nullptr), kSPUnimplementedError);
    EXPECT_EQ(basic.ReallocateBlock(nullptr, 16, &block), kSPUnimplementedError);
    EXPECT_EQ(basic.Undefined(), kSPNoError);
    EXPECT_EQ(basic.AcquireSuite(nullptr, 1, nullptr), kSPBadParameterError);
}

} // namespace
