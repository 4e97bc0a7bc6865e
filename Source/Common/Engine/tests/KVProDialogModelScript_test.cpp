/*
 * Checks how the model's settings travel through a host descriptor, either as recorded preset
 * bytes or as the address of a live object. The fixture points the model at a test host's record,
 * the model writes into it, and the tests read back what the host holds, through a second model or
 * through KVScriptParams. Recorded bytes can be replayed into another model, while an address
 * resolves only as long as its object is alive, so whoever takes the object must also delete it.
 * Refused reads are checked for both their code and what they leave in the target.
 */
#include <gtest/gtest.h>

#include "HostHandles.h"
#include "KVPresetFile.h"
#include "KVProDialogModel.h"
#include "KVScriptParams.h"
#include "support/ModelTestHost.h"
#include "ScopedTestHome.h"
#include "ZarvelPSImageCache.h"

namespace {

class ProModelScript : public ::testing::Test {
protected:
    void SetUp() override { model.m_filterRecord = host.record(); }

    // Members are destroyed in reverse order, so the model goes first, while the host record it
    // points at and the home folder still exist.
    ScopedTestHome home;
    ModelTestHost host;
    KVProDialogModel model;
};

TEST_F(ProModelScript, RecordedSettingsHoldExactlyThePresetBytesAndAnEmptyImageAddress)
{
    model.setToneBrightness(-60);
    // A curve point as well as a plain number: a fresh model has no blue points, so the final
    // comparison cannot pass on defaults alone.
    model.mCurrentPreviewData.mColorData.mBlueChannelCurvePoint[30] = 40;
    ASSERT_EQ(model.WriteScriptParams(), 0);
    EXPECT_EQ(host.parameters().recordInfo, kRecordOptionSettings);
    EXPECT_EQ(host.RecordedKeys(), (std::vector<std::string>{"kvpd", "SetI"}));
    const auto recorded = host.Recorded();
    // The image key is written even though there is no image; readers take address zero as success
    // with no object.
    const DescriptorItem* image = recorded->Find(keySetImage, typeLargeInteger);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::get<int64_t>(image->value), 0);

    // Nothing is set on this second model, so equal settings can only have come out of the
    // descriptor.
    KVProDialogModel replay;
    replay.m_filterRecord = host.record();
    EXPECT_TRUE(replay.IsProScriptParamsData(recorded.get()));
    ASSERT_EQ(replay.ReadScriptParams(recorded.get()), 0);
    EXPECT_EQ(replay.mCurrentPreviewData, model.mCurrentPreviewData);
}

TEST_F(ProModelScript, WritingAgainReplacesTheHeldDescriptorWithoutLeakingIt)
{
    ASSERT_EQ(model.WriteScriptParams(), 0);
    // The count is taken after the first write, so it already includes the descriptor the host
    // holds. A second write that kept the old one as well would raise it.
    const int64_t handles = HostHandles::HandleCount();
    ASSERT_EQ(model.WriteScriptParams(), 0);
    EXPECT_EQ(HostHandles::HandleCount(), handles);
}

TEST_F(ProModelScript, WithoutDescriptorParametersNothingIsRecorded)
{
    // Two levels can be absent, the descriptor parameters inside the record and then the record
    // itself; both give the same code.
    host.record()->descriptorParameters = nullptr;
    EXPECT_EQ(model.WriteScriptParams(), kZarvelErrParm);
    EXPECT_EQ(model.WriteBatchParams(), kZarvelErrParm);
    model.m_filterRecord = nullptr;
    EXPECT_EQ(model.WriteScriptParams(), kZarvelErrParm);
}

TEST_F(ProModelScript, ReadingWithoutTheKeyOrADescriptorIsRefused)
{
    ActionDescriptorRecord empty;
    EXPECT_FALSE(model.IsProScriptParamsData(&empty));
    EXPECT_FALSE(model.IsProScriptParamsData(nullptr));
    EXPECT_EQ(model.ReadScriptParams(&empty), kZarvelErrParm);
    EXPECT_EQ(model.ReadScriptParams(nullptr), kZarvelErrParm);
    // Here the key is present but its bytes do not parse, so the preset reader's own code comes
    // through instead of the parameter error.
    ActionDescriptorRecord garbage = DescriptorWithData(keyProSettings, "<plist>");
    EXPECT_EQ(model.ReadScriptParams(&garbage), KVPresetFile::kMalformed);
    // 70 is the strength the model started with; neither the refusals nor the failed parse may
    // change it.
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mDREStrength, 70);
}

TEST_F(ProModelScript, RecordedValuesOutsideTheirRangesAreClampedOnLoad)
{
    ProStateData hostile;
    hostile.SetFactoryDefaults();
    hostile.mToneData.mBrightness = 9999;
    hostile.mColorData.mGrayThresholdAmount = -7;
    hostile.mEpiblendData.mEthnicityLibrary = 77;
    hostile.mDetailData.mSharpeningAmount = 1 << 30;
    std::string bytes;
    ASSERT_EQ(KVPresetFile::Save(hostile, nullptr, nullptr, bytes), 0);
    ActionDescriptorRecord descriptor = DescriptorWithData(keyProSettings, bytes);
    ASSERT_EQ(model.ReadScriptParams(&descriptor), 0);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 100);
    // The lower bound is tried here, -7 rising to 0. The other three values fall to their upper
    // bounds, for example 1 << 30 to 300.
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mGrayThresholdAmount, 0);
    EXPECT_EQ(model.mCurrentPreviewData.mEpiblendData.mEthnicityLibrary, 5);
    EXPECT_EQ(model.mCurrentPreviewData.mDetailData.mSharpeningAmount, 300);
}

TEST_F(ProModelScript, TheBatchHandOverCarriesOnlyALiveSettingsAddress)
{
    model.setColorVibrance(-33);
    ASSERT_EQ(model.WriteBatchParams(), 0);
    EXPECT_EQ(host.parameters().recordInfo, kRecordOptionBatchHandOver);
    EXPECT_EQ(host.RecordedKeys(), (std::vector<std::string>{"BaAS"}));

    const auto recorded = host.Recorded();
    KVScriptParams params(host.record());
    ProStateData* handed = nullptr;
    ASSERT_EQ(params.ReadSettings(recorded.get(), keyBatchSettings, handed), 0);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(*handed, model.mCurrentPreviewData);
    // The write made a separate object for the receiver, which has to delete it; the descriptor
    // holds only its address as a number.
    KVSettingsHandOver::Delete(handed);

    // Once deleted, the same address is refused.
    ProStateData* again = nullptr;
    // kZarvelErrPARM answers an address that does not resolve. It is a different constant from
    // kZarvelErrParm, which the tests above expect for absent host parts or an absent settings
    // key.
    EXPECT_EQ(params.ReadSettings(recorded.get(), keyBatchSettings, again), kZarvelErrPARM);
    EXPECT_EQ(again, nullptr);
}

// The code and the outcome are kept apart because 0 does not promise an object: a missing key and
// a zero address both succeed and leave the pointer null.
struct AddressCase {
    const char* name;
    bool present;
    int64_t address;  // -1: a live object of the right kind
    int expected;
    bool resolves;
};

TEST_F(ProModelScript, AddressesBecomeObjectsOnlyThroughTheLiveTables)
{
    // A real, readable object that was not made by KVSettingsHandOver::Create, so its address must
    // be refused although it points at valid settings.
    ProStateData stack;
    const AddressCase cases[] = {
        {"missing key", false, 0, 0, false},
        {"zero", true, 0, 0, false},
        {"unknown", true, static_cast<int64_t>(reinterpret_cast<uintptr_t>(&stack)), kZarvelErrPARM, false},
        {"odd", true, 0x1234567, kZarvelErrPARM, false},
        {"live", true, -1, 0, true},
    };
    KVScriptParams params(host.record());
    for (const AddressCase& c : cases) {
        // Both objects are made in every round, even for rows that do not use their addresses, so
        // a bad address is looked up while live objects exist.
        ProStateData* settings = KVSettingsHandOver::Create(stack);
        auto* cache = new ZarvelPSImageCache(0, false);
        ActionDescriptorRecord descriptor;
        if (c.present) {
            descriptor.Put(keyBatchSettings, typeLargeInteger,
                           c.address == -1 ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(settings)) : c.address);
            // Other rows put one number under both keys, holding the two readers to the same rule;
            // the live row gives each key an object of its own kind.
            descriptor.Put(keySetImage, typeLargeInteger,
                           c.address == -1 ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(cache)) : c.address);
        }
        ProStateData* resolvedSettings = nullptr;
        ZarvelPSImageCache* resolvedCache = nullptr;
        EXPECT_EQ(params.ReadSettings(&descriptor, keyBatchSettings, resolvedSettings), c.expected) << c.name;
        EXPECT_EQ(params.ReadCache(&descriptor, keySetImage, resolvedCache), c.expected) << c.name;
        EXPECT_EQ(resolvedSettings, c.resolves ? settings : nullptr) << c.name;
        EXPECT_EQ(resolvedCache, c.resolves ? cache : nullptr) << c.name;
        KVSettingsHandOver::Delete(settings);
        ZarvelPSImageCache::Release(cache);
    }
}

} // namespace

namespace {

TEST(ScriptParams, WithoutTheBasicSuiteNothingIsReadOrWritten)
{
    ScopedTestHome home;
    ModelTestHost host;
    // The descriptor below does hold the key, yet HasKey must say no, because without this suite
    // the descriptor cannot be examined.
    host.record()->sSPBasic = nullptr;
    KVScriptParams params(host.record());
    EXPECT_FALSE(params.IsAvailable());
    ActionDescriptorRecord descriptor = DescriptorWithData(keyProSettings, "x");
    EXPECT_FALSE(params.HasKey(&descriptor, keyProSettings));
    // Filled beforehand to show that a refused read does not clear the caller's string.
    std::string bytes = "kept";
    EXPECT_EQ(params.ReadData(&descriptor, keyProSettings, bytes), kZarvelErrParm);
    EXPECT_EQ(bytes, "kept");
    // The callback itself would succeed, so the error can only come from the unavailable suite,
    // and the host's descriptor stays null.
    EXPECT_EQ(params.WriteRecorded(keyProSettings, [](std::string& bytes) { bytes = "y"; return 0; }), kZarvelErrParm);
    EXPECT_EQ(host.parameters().descriptor, nullptr);
}

} // namespace
