// The automation bundles in the emulated host, with their filter stubs:
// the entries they declare and export, the document check, and the filter
// runs each flavour plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionDescriptorSuite.h"
#include "HostImage.h"
#include "KVFilterHelper.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "ScopedTestHome.h"

namespace {

const std::string kPlugins = KV_PLUGINS_DIR;

struct Flavour {
    const char* automation;
    const char* stub;
    // The filter selectors a silent run sends: the host flavour asks the
    // filter about a type layer first, the Aperture flavour only plays.
    std::vector<int16_t> selectors;
};

HostImage Document(int32_t mode)
{
    HostImage image;
    image.mode = mode;
    image.width = 8;
    image.height = 6;
    image.pixels8.assign(size_t{8} * 6 * static_cast<size_t>(image.Planes()), 100);
    return image;
}

class BatchBundles : public ::testing::TestWithParam<Flavour> {
protected:
    ScopedTestHome home;
};

TEST_P(BatchBundles, EntriesChecksAndTheFiltersEvent)
{
    const Flavour flavour = GetParam();
    PSPlugin automation((kPlugins + "/" + flavour.automation + ".plugin").c_str());
    PSPlugin stub((kPlugins + "/" + flavour.stub + ".plugin").c_str());
    ASSERT_TRUE(automation.IsLoaded());
    ASSERT_TRUE(stub.IsLoaded());
    std::vector<std::string> entries;
    for (const PSEntryPoint& entry : PSEntryPoint::EntryPointList())
        if (entry.plugin == &automation)
            entries.push_back(entry.symbol + " " + entry.eventString);
    EXPECT_EQ(entries, (std::vector<std::string>{"AutoPluginMain com.zarvelsoftware.kalvane3",
                                                 "BatchPluginMain com.zarvelsoftware.kalvane3.batch"}));
    for (const char* exported : {"AutoPluginMain", "BatchPluginMain", "SubProgressProc", "SetPassingGenuineImageData"})
        EXPECT_NE(automation.FunctionAddress(exported), nullptr) << exported;
    EXPECT_EQ(automation.FunctionAddress("DoMainDialog"), nullptr) << "only the entries are exported";
    // The stub has loaded its filter: the export binding finds it.
    EXPECT_TRUE(KVFilterHelper().IsBound());
    const PSEntryPoint* command = automation.GetEntryPoint(kPluginKindAutomation);
    ASSERT_NE(command, nullptr);

    {
        PSEmulator host;
        ASSERT_EQ(host.LoadImage(Document(kImageModeCMYK)), 0);
        EXPECT_EQ(host.CallAutomationPlugin(*command, nullptr, nullptr, kPlayOptionSilent), kUserCanceledErr);
        EXPECT_TRUE(host.SelectorLog().empty()) << "a CMYK document never reaches the filter";
    }
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Document(kImageModeRGB)), 0);
    // No preset and no recorded settings: the filter's silent replay has
    // nothing to replay and says so.
    EXPECT_NE(host.CallAutomationPlugin(*command, nullptr, nullptr, kPlayOptionSilent), 0);
    EXPECT_EQ(host.SelectorLog(), flavour.selectors);

    // The caller's step goes to the plug-in as a copy; what the plug-in
    // leaves there comes back as the caller's: the filter's result, with
    // the step's preset keys gone.
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    PIActionDescriptor step = nullptr;
    ASSERT_EQ(d.Make(&step), 0);
    ASSERT_EQ(d.PutString(step, keyPath, (home.path() + "/missing.kvpe").c_str()), 0);
    PIActionDescriptor result = nullptr;
    EXPECT_NE(host.CallAutomationPlugin(*command, &result, step, kPlayOptionDisplay), 0);
    Boolean has = true;
    EXPECT_EQ(d.HasKey(step, keyPath, &has), 0);
    EXPECT_TRUE(has) << "the caller's descriptor stays as it was";
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(d.HasKey(result, keyPath, &has), 0);
    EXPECT_FALSE(has);
    d.Free(result);
    d.Free(step);
}

constexpr int16_t P = kFilterSelectorParameters, R = kFilterSelectorPrepare, S = kFilterSelectorStart,
                  F = kFilterSelectorFinish;

const std::vector<Flavour> kFlavours = {
    {"KalvaneBatch", "KalvaneFilterStub", {P, R, S, F, P, R, S, F}},
#ifdef KV_APERTURE_FLAVOURS
    {"KalvaneBatchAperture", "KalvaneFilterStubAperture", {P, R, S, F}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Flavours, BatchBundles, ::testing::ValuesIn(kFlavours),
                         [](const auto& info) { return std::string(info.param.automation); });

} // namespace
