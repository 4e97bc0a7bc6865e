// What the Aperture flavour of the filter does differently: a served GetI
// answers 0, an applied full-control run records no settings, and the host
// version comes from the running program's bundle.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "FilterPluginMain.h"
#include "KVFilterLaunchProxy.h"
#include "KVPreferences.h"
#include "ScopedTestHome.h"
#include "SuiteHouse.h"
#include "ZarvelPSFilterIO.h"
#include "ZarvelPSImageCache.h"
#include "support/FakeFilterHost.h"
#include "support/FakeFilterServices.h"

namespace {

class ApertureFlavour : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is made anew for each test and registers itself as the one that the static
        // callbacks serve.
        host = std::make_unique<FakeFilterHost>(kImageModeRGB, 12, 6);
        // The fake's constructor does not fill the image, so its 12 * 6 * 3 = 216 samples are set
        // here, before any request copies from it.
        host->image.assign(12 * 6 * 3, 40);
        services.Install();
    }
    void TearDown() override { FakeFilterServices::Uninstall(); }
    ScopedTestHome home;
    std::unique_ptr<FakeFilterHost> host;
    FakeFilterServices services;
};

TEST_F(ApertureFlavour, AServedGetIAnswersZero)
{
    auto* cache = new ZarvelPSImageCache(0, true);
    // The cache's address travels in the descriptor as a 64-bit integer. The filter fills the
    // test's own cache through it, and the test still has to release it.
    PIActionDescriptor d = DescriptorWithInteger64(keyGetImage, static_cast<int64_t>(reinterpret_cast<uintptr_t>(cache)));
    host->SetDescriptor(d, kPlayOptionSilent);
    // SetDescriptor has stored the content in a handle of its own, so the descriptor can go before
    // the filter runs.
    Descriptors().Free(d);
    int16_t result = 99;
    FilterPluginMain(kFilterSelectorStart, &host->Record(), nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cache->m_width, 12);
    // Byte 35 is the last sample of the last row: 12 pixels * 3 - 1.
    EXPECT_EQ(cache->GetData(5)[35], 40);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(ApertureFlavour, AnAppliedFullControlRunRecordsNothing)
{
    KVPreferences prefs;
    // The stored start mode has to be written before DoFilter, so that the scripted full-control
    // run is the one used.
    ASSERT_EQ(prefs.putInt(KVPreferences::kStartInWizardMode, 0), 0);
    ASSERT_EQ(prefs.synchronize(), 0);
    services.proRuns = {ScriptedRun{0, kDialogResultOK, 0, kWelcomeChoicePro}};
    PIActionDescriptor d = nullptr;
    ASSERT_EQ(Descriptors().Make(&d), 0);
    host->SetDescriptor(d, kPlayOptionDisplay);
    // DoFilter is given the descriptor alone, so the record has to be in place here before the
    // call.
    SuiteHouse::m_pFilterRecord = &host->Record();
    EXPECT_EQ(DoFilter(d), 0);
    Descriptors().Free(d);
    PIActionDescriptor recorded = host->RecordedDescriptor();
    // Starts true, so a false value must come from HasKey.
    Boolean has = 1;
    ASSERT_NE(recorded, nullptr) << "the descriptor the host passed stays";
    EXPECT_EQ(Descriptors().HasKey(recorded, keyProSettings, &has), 0);
    EXPECT_FALSE(has);
    Descriptors().Free(recorded);
}

TEST_F(ApertureFlavour, TheHostVersionComesFromTheProgramsBundle)
{
    // Starts at 7 to show that the failing call writes 0.
    uint32_t version = 7;
    // The test program lies in no bundle.
    EXPECT_EQ(ZarvelFilterPluginUtilities::GetHostVersion(&host->Record(), version), -1);
    EXPECT_EQ(version, 0u);
}

} // namespace
