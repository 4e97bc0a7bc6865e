// The emulated host with real plug-in bundles: the test filter inverts its
// image through advanceState, the test automation plug-in plays the
// filter's event.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "InterPluginRegistry.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "support/HostTestImages.h"
#include "support/SuiteFixtures.h"

namespace {

// Loads plug-in bundles from the test directory and runs them in the emulated host, checking the
// pixels, the selectors sent and the results handed back. The fixture loads the filter and the
// automation plug-in before each test and keeps the filter's entry, which the direct calls use.
// Images go in with LoadImage, the plug-in changes them, and TakeResult returns them for
// comparison with values worked out here. The selector numbers in the logs are 1 parameters, 2
// prepare, 3 start, 4 continue and 5 finish. The last two tests load bundles themselves and look
// at the entry list.
const std::string kPlugins = KV_TEST_PLUGINS_DIR;

std::string BundlePath(const char* name)
{
    return kPlugins + "/" + name + ".plugin";
}

// What inverting in the host's range gives back in the file's range.
uint16_t Inverted16(uint16_t fileValue)
{
    return FileSampleFromHost(static_cast<uint16_t>(32768 - HostSampleFromFile(fileValue)));
}

// The caller owns the descriptor and has to free it after the plug-in call.
PIActionDescriptor NewDescriptor()
{
    PIActionDescriptor d = nullptr;
    EXPECT_EQ(Desc().Make(&d), kSPNoError);
    return d;
}

// A missing key gives an empty string, so the caller cannot tell it from an empty text.
std::string ResultText(PIActionDescriptor d, DescriptorKeyID key)
{
    char text[32] = {};
    return Desc().GetString(d, key, text, sizeof text) == kSPNoError ? text : "";
}

class PSEmulatorPlugins : public ::testing::Test {
protected:
    // The filter is loaded before the automation plug-in, and a test below relies on that order.
    // filterEntry belongs to filter and must not be used once that is unloaded.
    void SetUp() override
    {
        filter.Load(BundlePath("TestInvertFilter").c_str());
        automation.Load(BundlePath("TestAutomation").c_str());
        ASSERT_TRUE(filter.IsLoaded());
        ASSERT_TRUE(automation.IsLoaded());
        filterEntry = filter.GetEntryPoint(kPluginKindFilter);
        ASSERT_NE(filterEntry, nullptr);
    }

    PSPlugin filter;
    PSPlugin automation;
    const PSEntryPoint* filterEntry = nullptr;
};

TEST_F(PSEmulatorPlugins, EntriesComeFromTheBundlesPropertyLists)
{
    EXPECT_EQ(filterEntry->name, "TestInvertFilter");
    EXPECT_EQ(filterEntry->symbol, "PluginMain");
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID("kalvaneTestInvert"), filterEntry->typeID);
    const PSEntryPoint* auto8 = automation.GetEntryPoint(kPluginKindAutomation);
    ASSERT_NE(auto8, nullptr);
    // Type IDs are handed out in loading order, so the automation plug-in, loaded second, gets the
    // next one.
    EXPECT_EQ(auto8->typeID, filterEntry->typeID + 1);
    EXPECT_NE(PSPlugin::GetEntryPointAddress(*filterEntry), nullptr);
    // Only the entry is exported: the module's other functions stay hidden.
    EXPECT_EQ(filter.FunctionAddress("ReadSettings"), nullptr);
}

TEST_F(PSEmulatorPlugins, FilterInvertsA16BitImageInTiles)
{
    PSEmulator host;
    const HostImage original = Ramp16(600, 300);
    ASSERT_EQ(host.LoadImage(original), 0);
    EXPECT_EQ(host.Record().depth, 16);
    EXPECT_EQ(host.RunFilterPlugin(filter), 0);
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    ASSERT_EQ(result.pixels16.size(), original.pixels16.size());
    // Differences are counted so that a broken filter gives one failure, not one for each sample.
    size_t wrong = 0;
    for (size_t i = 0; i < original.pixels16.size(); ++i)
        wrong += result.pixels16[i] != Inverted16(original.pixels16[i]);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(result.pixels16[0], 65535);  // 0 -> 32768 in the host -> 65535
    EXPECT_EQ(result.pixels16[1], 0);
    // All work inside start: parameters, prepare, start, finish.
    EXPECT_EQ(host.SelectorLog(), (std::vector<int16_t>{1, 2, 3, 5}));
}

TEST_F(PSEmulatorPlugins, ContinueSelectorWorksOneTileAtATime)
{
    PSEmulator host;
    const HostImage original = Ramp16(300, 200);  // 3 x 2 tiles
    ASSERT_EQ(host.LoadImage(original), 0);
    PIActionDescriptor d = NewDescriptor();
    // This key makes the filter leave its tiles to the continue selector. With 3 x 2 tiles the log
    // must hold six 4s between start and finish.
    ASSERT_EQ(Desc().PutBoolean(d, ZarvelFourCC("Cont"), true), kSPNoError);
    EXPECT_EQ(host.CallFilterPlugin(*filterEntry, nullptr, d, kPlayOptionSilent), 0);
    static_cast<void>(Desc().Free(d));
    EXPECT_EQ(host.SelectorLog(), (std::vector<int16_t>{1, 2, 3, 4, 4, 4, 4, 4, 4, 5}));
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.pixels16[5], Inverted16(original.pixels16[5]));
    // The first check falls in the first tile and this one in the last, so the tiling is seen to
    // reach the end of the image.
    EXPECT_EQ(result.pixels16.back(), Inverted16(original.pixels16.back()));
}

TEST_F(PSEmulatorPlugins, ResultDescriptorRunsStartAndFinishOnly)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Ramp16(300, 200)), 0);
    PIActionDescriptor d = NewDescriptor();
    ASSERT_EQ(Desc().PutBoolean(d, ZarvelFourCC("Cont"), true), kSPNoError);
    ASSERT_EQ(Desc().PutInteger(d, ZarvelFourCC("Amnt"), 42), kSPNoError);
    ScopedDescriptor result(nullptr);
    // The same key as in the test above, but now a result is asked for, and that alone keeps the
    // host from sending continue.
    EXPECT_EQ(host.CallFilterPlugin(*filterEntry, result.out(), d, kPlayOptionSilent), 0);
    static_cast<void>(Desc().Free(d));
    // inRect is not empty after start, yet no continue is sent.
    EXPECT_EQ(host.SelectorLog(), (std::vector<int16_t>{1, 2, 3, 5}));
    ASSERT_NE(result.get(), nullptr);
    // The plug-in's own record of the selectors it received must agree with the host's log.
    EXPECT_EQ(ResultText(result.get(), ZarvelFourCC("Slct")), "1235");
    int32_t amount = 0;
    EXPECT_EQ(Desc().GetInteger(result.get(), ZarvelFourCC("Amnt"), &amount), kSPNoError);
    EXPECT_EQ(amount, 42);
}

TEST_F(PSEmulatorPlugins, FailingSelectorAnswers7F00AndHandsOverThePluginsOwnCode)
{
    struct Case {
        int32_t failAt;
        std::vector<int16_t> selectors;
    };
    // Finish (5) is sent even when prepare or start fails, but a failed prepare keeps start from
    // being sent. When finish itself fails, it is not repeated.
    const Case cases[] = {
        {2, {1, 2, 5}},
        {3, {1, 2, 3, 5}},
        {5, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        PSEmulator host;
        ASSERT_EQ(host.LoadImage(Ramp16(40, 30)), 0);
        PIActionDescriptor d = NewDescriptor();
        ASSERT_EQ(Desc().PutInteger(d, ZarvelFourCC("Fail"), c.failAt), kSPNoError);
        int16_t own = 0;
        // Two codes come back: the host's general failure as the return value, and the plug-in's
        // own code through the last argument.
        EXPECT_EQ(host.CallFilterPlugin(*filterEntry, nullptr, d, kPlayOptionSilent, &own), kFilterCallFailed);
        static_cast<void>(Desc().Free(d));
        EXPECT_EQ(own, kUserCanceledErr);
        EXPECT_EQ(host.SelectorLog(), c.selectors);
    }
}

TEST_F(PSEmulatorPlugins, AutomationPlaysTheFiltersEventBetweenReloadAndUnload)
{
    PSEmulator host;
    const HostImage original = Ramp16(600, 300);
    ASSERT_EQ(host.LoadImage(original), 0);
    char log[256] = {};
    const TkLibICCProcs& registry = InterPluginRegistry::Procs();
    // The plug-in finds this buffer through the registry and writes its steps there. It must be
    // registered before the run, since Reload is the first step logged, and removed before log
    // goes out of scope, or the registry would keep a dangling pointer.
    registry.Register(ZarvelFourCC("TLog"), log);
    EXPECT_EQ(host.RunAutomationPlugin(automation), kSPNoError);
    registry.Remove(ZarvelFourCC("TLog"), log);
    EXPECT_STREQ(log, "Reload;Do It;Slct=1235;Unload;");
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.pixels16[7], Inverted16(original.pixels16[7]));
}

TEST_F(PSEmulatorPlugins, WideImagesKeep32BitGeometry)
{
    // 40,000 columns: past what a 16-bit rectangle can hold.
    PSEmulator host;
    HostImage image;
    image.mode = kImageModeGrayScale;
    image.width = 40000;
    image.height = 3;
    image.pixels8.resize(size_t(image.width) * image.height);
    // The cast keeps the low byte, so the values wrap: column 39999 gives 279993, which is stored
    // as 185 and must come back as 70.
    for (size_t i = 0; i < image.pixels8.size(); ++i)
        image.pixels8[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(host.LoadImage(image), 0);
    EXPECT_EQ(host.Record().imageSize.h, 40000);
    EXPECT_EQ(host.Record().filterRect.right, 40000);
    EXPECT_EQ(host.RunFilterPlugin(filter), 0);
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.pixels8[39999], static_cast<uint8_t>(255 - image.pixels8[39999]));
    EXPECT_EQ(result.pixels8.back(), static_cast<uint8_t>(255 - image.pixels8.back()));
}

TEST(PSPluginLoad, BundlesThatCannotBeLoadedHaveNoEntries)
{
    // Compared with the count from before, not with zero, so entries registered earlier do not
    // matter.
    const size_t before = PSEntryPoint::EntryPointList().size();
    // A bundle name without its directory: a relative path is refused.
    PSPlugin relative("TestInvertFilter.plugin");
    EXPECT_FALSE(relative.IsLoaded());
    PSPlugin missing((kPlugins + "/Missing.plugin").c_str());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(PSEntryPoint::EntryPointList().size(), before);
}

// Does not use the fixture, whose own copy of the filter would still be loaded at the last check.
// The destructor at the end of the inner scope does the unloading, and 0 then means that the
// string is unknown.
TEST(PSPluginLoad, UnloadingRemovesTheEntriesAndTheirStringIDs)
{
    {
        PSPlugin filter(BundlePath("TestInvertFilter").c_str());
        EXPECT_NE(PSEntryPoint::GetDescriptorTypeID("kalvaneTestInvert"), 0u);
    }
    EXPECT_EQ(PSEntryPoint::GetDescriptorTypeID("kalvaneTestInvert"), 0u);
}

}  // namespace
