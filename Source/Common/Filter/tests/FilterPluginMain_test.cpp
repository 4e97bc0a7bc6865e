// The filter entry's answers to the host, in the process: the result of
// each selector and request, what every call leaves behind, the banners.
#include "FilterPluginMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KVBatchStackSource.h"
#include "KVPreferences.h"
#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelHostSuite.h"
#include "ZarvelLiveObjects.h"
#include "ZarvelPSImageCache.h"
#include "support/FakeFilterHost.h"
#include "support/FakeFilterServices.h"

namespace {

// The entry's result is only 16 bits wide, so a four-byte code reaches the host as its low half;
// HostResultOfCode gives the same value for this code.
constexpr int16_t kPARM16 = static_cast<int16_t>(kZarvelErrPARM & 0xFFFF);

int64_t Address(const void* object) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)); }

// Stack type 0, no preset name and no state: a request that resolves to this batch is answered
// with 0 and opens no window.
class NothingToApply : public KVBatchStackSource {
public:
    int32_t StackType() const override { return 0; }
    std::string StackPresetName() const override { return {}; }
    ProStateData* HandedInState() const override { return nullptr; }
    void ClearOwnsStack() override {}
};

// Each test drives FilterPluginMain in the process against a small 16-bit RGB host image, with
// scripted windows in place of the real ones. Start puts a descriptor into the host and plays the
// start selector through Call, which also checks what every call must leave behind. The services'
// journal then tells whether the filter itself ran or only a request was served.
class FilterEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<FakeFilterHost>(kImageModeRGB48, 40, 30);
        host->image.assign(40 * 30 * 3 * 2, 0);
        // Only even bytes are set, so on a little-endian machine every sample stays below 256,
        // well inside the host's range up to 32768. The value wraps at 8 bits: i = 10 gives 310,
        // stored as 54. Bytes one 240-byte row apart differ by 16 (7440 mod 256), so a copy from
        // the neighbouring row would not compare equal.
        for (size_t i = 0; i < host->image.size(); i += 2)
            host->image[i] = static_cast<uint8_t>(i * 31);
        services.Install();
        ZarvelErrors::ClearErrorLog();  // makes the log's folder
    }
    // Runs before the fixture's members are destroyed, so the installed services are gone before
    // the fake behind them is.
    void TearDown() override { FakeFilterServices::Uninstall(); }

    // One call; the rectangles are set beforehand so that the test sees
    // them cleared.
    int16_t Call(int16_t selector)
    {
        FilterRecord& r = host->Record();
        r.inRect = r.outRect = r.maskRect = VRect{1, 2, 3, 4};
        // A value no test expects, so an entry that forgets to write its result is noticed.
        int16_t result = 12345;
        intptr_t data = 0;
        FilterPluginMain(selector, &r, &data, &result);
        EXPECT_EQ(r.inRect, VRect{});
        EXPECT_EQ(r.outRect, VRect{});
        EXPECT_EQ(r.maskRect, VRect{});
        // Holds only when no suite was set before the call; the entry puts back the one it found,
        // which the nested-call test checks without this helper.
        EXPECT_EQ(ZarvelHostBasicSuite::Get(), nullptr);
        return result;
    }
    // Takes over the descriptor: it is freed before the call runs, so a caller must neither use
    // nor free it afterwards.
    int16_t Start(PIActionDescriptor descriptor, int32_t playInfo = kPlayOptionSilent)
    {
        host->SetDescriptor(descriptor, playInfo);
        Descriptors().Free(descriptor);
        return Call(kFilterSelectorStart);
    }

    // Declared first, so the test home exists before the host and the services are built and
    // outlives both.
    ScopedTestHome home;
    std::unique_ptr<FakeFilterHost> host;
    FakeFilterServices services;
};

// 3 is missing from the list because it is the start selector. 7 and -3 show that even numbers the
// entry does not know are answered with 0 rather than an error.
TEST_F(FilterEntry, EverySelectorButStartAnswersZero)
{
    for (const int16_t selector : {0, 1, 2, 4, 5, 7, -3})
        EXPECT_EQ(Call(selector), 0) << selector;
    EXPECT_EQ(std::string(InterpretSelector(7)), "UNKNOWN SELECTOR");
}

TEST_F(FilterEntry, ACallNestedInAnotherPluginsCallHandsBackItsBasicSuite)
{
    SPBasicSuite outer{};
    // Stands for the suite of the outer plug-in's call. FilterPluginMain is called directly below
    // because Call expects no suite to be left.
    ZarvelHostBasicSuite::Set(&outer);
    FilterRecord& r = host->Record();
    int16_t result = 1;
    FilterPluginMain(kFilterSelectorPrepare, &r, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ZarvelHostBasicSuite::Get(), &outer);
    // The suite is a local of this test; left installed, it would be a dangling pointer for the
    // next one.
    ZarvelHostBasicSuite::Set(nullptr);
}

// Covers two states of the record: no descriptor parameters at all, and parameters that hold a
// null descriptor.
TEST_F(FilterEntry, StartWithoutADescriptorAnswersMinus50)
{
    host->RemoveDescriptorParameters();
    EXPECT_EQ(Call(kFilterSelectorStart), kParamErr);
    host->SetDescriptor(nullptr, kPlayOptionSilent);
    EXPECT_EQ(Call(kFilterSelectorStart), kParamErr);
}

TEST_F(FilterEntry, GetIFillsTheCacheAndKeepsTheHostUnchanged)
{
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
    // A value the read cannot leave by accident, so the 0 below proves that the read stored its
    // own result.
    cache->m_readResult = 777;
    // A served GetI is not answered with 0 here although the read succeeded; the outcome of the
    // read is in the cache's m_readResult.
    EXPECT_EQ(Start(DescriptorWithInteger64(keyGetImage, Address(cache))), -28673);
    EXPECT_EQ(cache->m_readResult, 0);
    ASSERT_EQ(cache->m_width, 40);
    // The last row, 40 pixels of 3 two-byte channels, must match byte for byte: 16-bit samples are
    // taken over without scaling.
    EXPECT_EQ(std::memcmp(cache->GetData(29), &host->image[static_cast<size_t>(host->SampleIndex(0, 29, 0))], 40 * 6),
              0);
    EXPECT_TRUE(services.journal.empty()) << "the filter did not run";
    ZarvelPSImageCache::Release(cache);
}

TEST_F(FilterEntry, AddressesThatAreNoLiveObjectAreRefused)
{
    // Aligned like a real object and readable, so neither alignment nor a memory fault can be the
    // reason for the refusal; only the lookup of live objects can.
    alignas(8) static char stranger[4096];
    for (const DescriptorKeyID key : {keyGetImage, keyBatchSettings}) {
        EXPECT_EQ(Start(DescriptorWithInteger64(key, Address(stranger))), kPARM16);
        EXPECT_EQ(Start(DescriptorWithInteger64(key, 8)), kPARM16);
    }
    // SetI is looked at only while armed. Without this the address would be ignored and the filter
    // would run instead of refusing it.
    PassingGenuineImageData(1);
    EXPECT_EQ(Start(DescriptorWithInteger64(keySetImage, Address(stranger))), kPARM16);
    // A released cache is no longer live.
    ZarvelPSImageCache* gone = new ZarvelPSImageCache(0, true);
    const int64_t address = Address(gone);
    ZarvelPSImageCache::Release(gone);
    EXPECT_EQ(Start(DescriptorWithInteger64(keyGetImage, address)), kPARM16);
    EXPECT_TRUE(services.journal.empty());
    // Disarmed again, so that no arming is left over for the tests that follow.
    PassingGenuineImageData(0);
}

TEST_F(FilterEntry, SetIWritesOnlyWhenArmedAndOnce)
{
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, false);
    // 8 bits a channel against the host's 16, so the write has to widen the samples.
    ASSERT_EQ(cache->Create(kImageModeRGB, 40, 30, 1, 3, 0, 0, 0), 0);
    for (int y = 0; y < 30; ++y)
        std::memset(cache->GetData(y), 255, 40 * 3);
    PassingGenuineImageData(1);
    EXPECT_EQ(Start(DescriptorWithInteger64(keySetImage, Address(cache))), 0);
    host->Flush();
    uint16_t first = 0;
    std::memcpy(&first, &host->output[0], 2);
    // 255 widens to (255 * 32897) >> 8 = 8388735 >> 8 = 32768, the top of the host's 16-bit range.
    EXPECT_EQ(first, 32768);
    // Disarmed now: the request is not served and the filter runs (a
    // replay, which fails without recorded settings).
    auto wholeWrites = [&] {
        // A write of this small image asks for its whole rectangle once (top 0, left 0, bottom 30,
        // right 40), so the number of such requests is the number of writes.
        return std::count(host->outRequests.begin(), host->outRequests.end(), VRect{0, 0, 30, 40});
    };
    EXPECT_EQ(wholeWrites(), 1);
    EXPECT_EQ(Start(DescriptorWithInteger64(keySetImage, Address(cache))), static_cast<int16_t>(kZarvelErrParm & 0xFFFF));
    EXPECT_EQ(wholeWrites(), 1);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(FilterEntry, RecordedSettingsWithSetIZeroReplayWithoutADereference)
{
    PassingGenuineImageData(1);
    // A recording made by a full-control run: kvpd and SetI = 0.
    services.proRuns = {ScriptedRun{0, kDialogResultOK, 0, kWelcomeChoicePro}};
    {
        PIActionDescriptor d = nullptr;
        ASSERT_EQ(Descriptors().Make(&d), 0);
        KVPreferences prefs;
        // With the preference off the launch goes straight to full control, so no welcome run has
        // to be scripted.
        ASSERT_EQ(prefs.putInt(KVPreferences::kStartInWizardMode, 0), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
        EXPECT_EQ(Start(d, kPlayOptionDisplay), 0);
    }
    PIActionDescriptor recorded = host->RecordedDescriptor();
    ASSERT_NE(recorded, nullptr);
    // Not 0 beforehand, so the check below sees a value that was really read from the recording.
    int64_t setI = -1;
    ASSERT_EQ(Descriptors().GetInteger64(recorded, keySetImage, &setI), 0);
    EXPECT_EQ(setI, 0);
    services.journal.clear();
    services.proRuns = {ScriptedRun{0, 0, 0, kWelcomeChoicePro}};
    // SetI is still armed here, but its value 0 names no cache, so the entry must go on to replay
    // the recorded settings. Start also frees the recorded descriptor.
    EXPECT_EQ(Start(recorded), 0);
    EXPECT_EQ(services.journal, (std::vector<std::string>{"pro.init", "pro.autopilot"}));
    PassingGenuineImageData(0);
}

TEST_F(FilterEntry, IstxAndBatchRequests)
{
    PIActionDescriptor istx = nullptr;
    ASSERT_EQ(Descriptors().Make(&istx), 0);
    ASSERT_EQ(Descriptors().PutBoolean(istx, keyRasterizeText, true), 0);
    EXPECT_EQ(Start(istx), 0);

    NothingToApply batch;
    // Only registered addresses resolve, so the batch is refused below once it is removed,
    // although the object itself still exists.
    ZarvelLiveObjects::Add(KVBatchStackSource::kKind, &batch);
    EXPECT_EQ(Start(DescriptorWithInteger64(keyBatchSettings, Address(&batch))), 0);
    EXPECT_EQ(Start(DescriptorWithInteger64(keyBatchSettings, 0)), 0) << "0 is no batch";
    ZarvelLiveObjects::Remove(KVBatchStackSource::kKind, &batch);
    EXPECT_EQ(Start(DescriptorWithInteger64(keyBatchSettings, Address(&batch))), kPARM16);
    EXPECT_TRUE(services.journal.empty());
}

TEST_F(FilterEntry, FailuresReachTheHostAsCodes)
{
    KVPreferences prefs;
    // Every run then opens full control directly and takes its script from proRuns alone.
    ASSERT_EQ(prefs.putInt(KVPreferences::kStartInWizardMode, 0), 0);
    ASSERT_EQ(prefs.synchronize(), 0);
    struct Case {
        ScriptedRun run;
        int16_t result;
    };
    const Case cases[] = {
        {ScriptedRun{0, kDialogResultCancel, 0, kWelcomeChoicePro}, kUserCanceledErr},
        {ScriptedRun{1017, kDialogResultOK, 0, kWelcomeChoicePro}, 1017},
        // A code whose low 16 bits are 0 must not read as success.
        {ScriptedRun{0x20000, kDialogResultOK, 0, kWelcomeChoicePro}, -1},
    };
    for (const Case& c : cases) {
        services.proRuns = {c.run};
        PIActionDescriptor d = nullptr;
        ASSERT_EQ(Descriptors().Make(&d), 0);
        EXPECT_EQ(Start(d, kPlayOptionDisplay), c.result);
    }
    EXPECT_EQ(HostResultOfCode(kZarvelErrPARM), kPARM16);
    // The low half is 0, which the host would take for success, so -1 is sent instead; 0x20000 in
    // the table above is the same case.
    EXPECT_EQ(HostResultOfCode(0x12340000), -1);
    EXPECT_EQ(HostResultOfCode(0), 0);
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    // A failed run is logged once, where the launch code found it, not
    // again by the entry that passes it to the host.
    const std::vector<LoggedEvent> events = LoggedEvents(log);
    for (const int code : {1017, 0x20000}) {
        const auto count = std::count_if(events.begin(), events.end(),
                                         [&](const LoggedEvent& event) { return event.code == code; });
        EXPECT_EQ(count, 1) << code << "\n" << log;
    }
    for (const LoggedEvent& event : events)
        EXPECT_TRUE(event.From("KVFilterLaunchProxy.cpp")) << event.file;
    // The entry says what stopped the filter and what the host was told.
    EXPECT_NE(log.find("FilterPluginMain> the filter stopped: off-screen drawing failed (code 1017); the host is "
                       "told 1017\n"),
              std::string::npos)
        << log;
    // 131072 is 0x20000 in decimal: the log keeps the full code beside the -1 that the host
    // receives.
    EXPECT_NE(log.find("FilterPluginMain> the filter stopped: an unknown status (code 131072); the host is told -1\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Event (-128)"), std::string::npos) << "a cancel leaves no event line";
}

TEST_F(FilterEntry, BannersNameTheSelectorsInOrder)
{
    PIActionDescriptor istx = nullptr;
    ASSERT_EQ(Descriptors().Make(&istx), 0);
    // A request to rasterize text lets the start selector succeed without a window, so all four
    // calls can share this one descriptor.
    ASSERT_EQ(Descriptors().PutBoolean(istx, keyRasterizeText, true), 0);
    host->SetDescriptor(istx, kPlayOptionSilent);
    Descriptors().Free(istx);
    for (const int16_t selector : {1, 2, 3, 5})
        EXPECT_EQ(Call(selector), 0);
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    size_t at = 0;
    for (const char* banner : {"Kalvane 3 Filter [Parameters]", "Kalvane 3 Filter [Prepare]", "Kalvane 3 Filter [Start]",
                               "Kalvane 3 Filter [Finish]"}) {
        // Each search starts behind the previous hit, so the banners must follow one another in
        // this order. The assertion has to stop the test on a miss, since npos + 1 would wrap
        // round to 0.
        const size_t found = log.find(banner, at);
        ASSERT_NE(found, std::string::npos) << banner;
        at = found + 1;
    }
}

} // namespace
