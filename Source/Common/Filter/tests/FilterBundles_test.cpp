// The real bundles in the emulated host: the host loads the stub, the stub
// loads the filter from its plug-ins folder, and a hidden GetI request
// fills a cache from the host's 16-bit image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BasicSuite.h"
#include "PSEmulator.h"
#include "PSImageRec.h"
#include "PSPlugin.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelHostLayerActions.h"
#include "ZarvelHostSuite.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"
#include "support/FakeFilterHost.h"

namespace {

const std::string kPlugins = KV_PLUGINS_DIR;

// A 16-bit RGB document in the file's range, every sample distinct and
// both ends of the range present.
HostImage Document16(int32_t width, int32_t height)
{
    HostImage image;
    image.mode = kImageModeRGB48;
    image.width = width;
    image.height = height;
    image.pixels16.resize(static_cast<size_t>(width) * height * 3);
    uint32_t state = 12345;
    for (uint16_t& sample : image.pixels16) {
        state = state * 1103515245u + 12345u;
        sample = static_cast<uint16_t>(state >> 16);
    }
    image.pixels16[0] = 0;
    image.pixels16[1] = 65535;
    return image;
}

struct Flavour {
    const char* stub;
    int16_t answer;       // the filter's own result of a served GetI
    OSErr hostStatus;     // what the emulated host makes of it
};

class FilterBundles : public ::testing::TestWithParam<Flavour> {
protected:
    ScopedTestHome home;
};

TEST_P(FilterBundles, GetIFillsACacheBitExactlyFromA16BitImage)
{
    const Flavour flavour = GetParam();
    PSPlugin stub((kPlugins + "/" + flavour.stub + ".plugin").c_str());
    ASSERT_TRUE(stub.IsLoaded());
    const PSEntryPoint* entry = stub.GetEntryPoint(kPluginKindFilter);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->symbol, "FilterPluginMain");
    EXPECT_EQ(stub.FunctionAddress("LoadManager"), nullptr) << "only the entry is exported";

    PSEmulator host;
    const HostImage document = Document16(300, 200);
    ASSERT_EQ(host.LoadImage(document), 0);
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
    PIActionDescriptor d =
        DescriptorWithInteger64(keyGetImage, static_cast<int64_t>(reinterpret_cast<uintptr_t>(cache)));
    int16_t own = 0;
    EXPECT_EQ(host.CallFilterPlugin(*entry, nullptr, d, kPlayOptionSilent, &own), flavour.hostStatus);
    EXPECT_EQ(own, flavour.answer);
    Descriptors().Free(d);

    EXPECT_EQ(cache->m_readResult, 0);
    ASSERT_EQ(cache->m_width, 300);
    ASSERT_EQ(cache->m_height, 200);
    ASSERT_EQ(cache->m_bytesPerChannel, 2);
    size_t wrong = 0;
    for (int32_t y = 0; y < 200; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(cache->GetData(y));
        for (int32_t i = 0; i < 300 * 3; ++i)
            wrong += row[i] != HostSampleFromFile(document.pixels16[static_cast<size_t>(y) * 900 + i]);
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(cache->GetData(0))[1], 32768);
    ZarvelPSImageCache::Release(cache);
}

TEST_P(FilterBundles, AnInvalidAddressIsRefusedWithoutACrash)
{
    const Flavour flavour = GetParam();
    PSPlugin stub((kPlugins + "/" + flavour.stub + ".plugin").c_str());
    const PSEntryPoint* entry = stub.GetEntryPoint(kPluginKindFilter);
    ASSERT_NE(entry, nullptr);
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Document16(64, 48)), 0);
    ZarvelErrors::ClearErrorLog();
    alignas(8) static char stranger[4096];
    for (const uintptr_t address : {reinterpret_cast<uintptr_t>(stranger), uintptr_t{0x10}, ~uintptr_t{0} - 7}) {
        PIActionDescriptor d = DescriptorWithInteger64(keyGetImage, static_cast<int64_t>(address));
        int16_t own = 0;
        EXPECT_EQ(host.CallFilterPlugin(*entry, nullptr, d, kPlayOptionSilent, &own), kFilterCallFailed);
        EXPECT_EQ(own, static_cast<int16_t>(kZarvelErrPARM & 0xFFFF));
        Descriptors().Free(d);
    }
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("no live image cache"), std::string::npos);
}

#ifdef KV_APERTURE_FLAVOURS
// The layer queries of a host whose target layer has no mask.
class NoMaskLayers : public ZarvelHostLayerActions {
public:
    int GetLayerCount(int&) override { return -1; }
    int GetTargetLayerID(int&) override { return -1; }
    int GetLayerID(int, int&) override { return -1; }
    int GetLayerID(const char*, int&) override { return -1; }
    int GetLayerVisible(bool&, int) override { return -1; }
    int GetLayerIsGroup(bool&, int) override { return -1; }
    int GetLayerMaskStatus(bool& hasMask, bool& enabled) override
    {
        hasMask = enabled = false;
        return 0;
    }
    int SetTargetLayerID(int, bool) override { return -1; }
    int SelectLayer(int, bool) override { return -1; }
    int NewLayer(const char*) override { return -1; }
    int MergeLayers() override { return -1; }
    int DuplicateDocument() override { return -1; }
    int CloseDocument() override { return -1; }
    int IsAnySelection(bool&) override { return -1; }
    int DuplicateLayer() override { return -1; }
    int RasterizeLayer() override { return -1; }
    int PlayEventDelete() override { return -1; }
    int SetLayerVisible(int, bool) override { return -1; }
    int DeleteLayer(int) override { return -1; }
};

// Outside a filter call, as the automation plug-in reads a layer: the
// stub's event is played through the host's action system, and the host
// calls the filter, which fills the cache through its own record.
TEST(FilterBundleEvent, TheStubsEventFillsACacheOutsideAFilterCall)
{
    ScopedTestHome home;
    PSPlugin stub((kPlugins + "/KalvaneFilterStubAperture.plugin").c_str());
    ASSERT_NE(stub.GetEntryPoint(kPluginKindFilter), nullptr);
    PSEmulator host;
    const HostImage document = Document16(90, 70);
    ASSERT_EQ(host.LoadImage(document), 0);
    NoMaskLayers layers;
    ZarvelHostLayerActions::Install(&layers);
    ZarvelHostBasicSuite::Set(BasicSuite::Procs());
    auto* cache = new ZarvelPSImageCache(0, true);
    EXPECT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, nullptr), 0);
    ZarvelHostBasicSuite::Set(nullptr);
    ZarvelHostLayerActions::Install(nullptr);
    EXPECT_FALSE(cache->m_readLayerMask);
    ASSERT_EQ(cache->m_height, 70);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(cache->GetData(69))[269],
              HostSampleFromFile(document.pixels16.back()));
    ZarvelPSImageCache::Release(cache);
}

// With no layer actions of its own, the process uses the ones the filter
// installs at its first call: its host action functions, speaking through
// the basic suite of whatever call is running.
TEST(FilterBundleEvent, TheFiltersOwnLayerActionsServeALaterRead)
{
    ScopedTestHome home;
    PSPlugin stub((kPlugins + "/KalvaneFilterStubAperture.plugin").c_str());
    const PSEntryPoint* entry = stub.GetEntryPoint(kPluginKindFilter);
    ASSERT_NE(entry, nullptr);
    PSEmulator host;
    const HostImage document = Document16(40, 30);
    ASSERT_EQ(host.LoadImage(document), 0);
    ASSERT_EQ(ZarvelHostLayerActions::Installed(), nullptr);
    auto* first = new ZarvelPSImageCache(0, true);
    PIActionDescriptor d =
        DescriptorWithInteger64(keyGetImage, static_cast<int64_t>(reinterpret_cast<uintptr_t>(first)));
    int16_t own = -1;
    EXPECT_EQ(host.CallFilterPlugin(*entry, nullptr, d, kPlayOptionSilent, &own), 0);
    Descriptors().Free(d);
    ZarvelPSImageCache::Release(first);

    ZarvelHostLayerActions* actions = ZarvelHostLayerActions::Installed();
    ASSERT_NE(actions, nullptr);
    int target = 0;
    EXPECT_NE(actions->GetTargetLayerID(target), 0) << "no call is running: no suite to speak through";

    ZarvelHostBasicSuite::Set(BasicSuite::Procs());
    bool hasMask = true, enabled = true;
    EXPECT_EQ(actions->GetLayerMaskStatus(hasMask, enabled), 0);
    EXPECT_FALSE(hasMask);
    auto* cache = new ZarvelPSImageCache(0, true);
    EXPECT_EQ(ZarvelPSImageIO::GetImageFromPS(cache, nullptr), 0);
    ZarvelHostBasicSuite::Set(nullptr);
    ASSERT_EQ(cache->m_height, 30);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(cache->GetData(29))[119], HostSampleFromFile(document.pixels16.back()));
    ZarvelPSImageCache::Release(cache);
}
#endif

const Flavour kFlavours[] = {
    {"KalvaneFilterStub", -28673, kFilterCallFailed},
#ifdef KV_APERTURE_FLAVOURS
    // The Aperture build answers a served GetI with 0.
    {"KalvaneFilterStubAperture", 0, 0},
#endif
};

INSTANTIATE_TEST_SUITE_P(Flavours, FilterBundles, ::testing::ValuesIn(kFlavours));

} // namespace
