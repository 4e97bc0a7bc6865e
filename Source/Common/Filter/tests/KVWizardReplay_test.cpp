// A guided replay in the emulated host, as an action plays it with the
// dialog hidden: the real bundles, a real photograph and a recorded guided
// result; the filter renders with no display and writes the changed image
// through the host, and the result equals a direct render of the same
// record.
#include <gtest/gtest.h>

#include <string>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageProperties.h"
#include "KVLookupData.h"
#include "KVWizardDialogModel.h"
#include "KVWizardFinalRender.h"
#include "KVWizardSharpener.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "ScopedTestHome.h"
#include "ZarvelCacheRef.h"
#include "ZarvelHostSuite.h"
#include "ZarvelPSImageCache.h"
#include "support/FakeFilterHost.h"

namespace {

const std::string kStub = std::string(KV_PLUGINS_DIR) + "/KalvaneFilterStub.plugin";
const std::string kFilterResources = kStub + "/Contents/PlugIns/KalvaneFilter.plugin/Contents/Resources";
const std::string kPhoto = std::string(KV_SAMPLES_DIR) + "/chelsea.png";

HostImage LoadPhoto()
{
    ImageBuffer buffer;
    ImageProperties properties;
    HostImage image;
    if (!ImageFile::Load(kPhoto, buffer, properties).ok() || buffer.Layout().Planes() != 3)
        return image;
    image.mode = 3;
    image.width = buffer.Layout().width;
    image.height = buffer.Layout().height;
    image.pixels8 = buffer.Bytes();
    return image;
}

// An accepted variation that changes every pixel: brighter, a colour
// cast taken out, skin differences and the exact sharpening, without the
// compression (a replay starts at the dynamic-range step).
tagWizardData RecordedVariation()
{
    tagWizardData data;
    data.brightness = 20;
    data.colorAmount = 25;
    data.colorType = 'B';
    data.rDiff = 4;
    data.gDiff = -2;
    data.bDiff = -3;
    data.sharpnessAmount = 60;
    return data;
}

TEST(KVWizardReplay, ASilentGuidedReplayWritesTheDirectRenderOfItsRecordThroughTheHost)
{
    ScopedTestHome home;
    const HostImage photo = LoadPhoto();
    ASSERT_GT(photo.width, 0) << kPhoto;
    PSPlugin stub(kStub.c_str());
    ASSERT_TRUE(stub.IsLoaded());
    const PSEntryPoint* entry = stub.GetEntryPoint(kPluginKindFilter);
    ASSERT_NE(entry, nullptr);
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(photo), 0);

    // The unedited image as the filter reads it.
    ZarvelCacheRef original = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    PIActionDescriptor read = DescriptorWithInteger64(
        keyGetImage, static_cast<int64_t>(reinterpret_cast<uintptr_t>(original.get())));
    static_cast<void>(host.CallFilterPlugin(*entry, nullptr, read, kPlayOptionSilent));
    Descriptors().Free(read);
    ASSERT_EQ(original->m_readResult, 0);

    // The replay: the recorded guided result under kvwd, the dialog hidden.
    KVWizardDialogModel recorder;
    recorder.rightData = RecordedVariation();
    std::string recordedBytes;
    ASSERT_EQ(recorder.Save(recordedBytes), 0);
    PIActionDescriptor recorded = nullptr;
    ASSERT_EQ(Descriptors().Make(&recorded), 0);
    ASSERT_EQ(Descriptors().PutData(recorded, keyWizardSettings, static_cast<int32_t>(recordedBytes.size()),
                                    recordedBytes.data()),
              0);
    int16_t own = 0;
    EXPECT_EQ(host.CallFilterPlugin(*entry, nullptr, recorded, kPlayOptionSilent, &own), 0);
    EXPECT_EQ(own, 0);
    Descriptors().Free(recorded);
    HostImage written;
    ASSERT_EQ(host.TakeResult(written), 0);
    ASSERT_EQ(written.pixels8.size(), photo.pixels8.size());

    // The direct render of the same record (no compression is shown, so an
    // unchanged copy stands in for the library).
    KVLookupData::LoadLookupTables(kFilterResources);
    KVWizardDialogModel model;
    model.SetCompressor([](const ZarvelPSImageCache& source, int, ZarvelCacheRef& out) {
        out = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
        return out->Create(&source, nullptr, 100);
    });
    model.SetSkinLibraryLocation(kFilterResources);
    model.SetOriginalImage(original.get());
    ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    ASSERT_EQ(model.Init(photo.width, photo.height, 1 << 3), 0);
    ASSERT_EQ(model.Load(recordedBytes), 0);
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* rendered = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(model, sharpener, {}, rendered), 0);
    const ZarvelCacheRef direct = ZarvelCacheRef::Adopt(rendered);

    const int planes = direct->m_channels + direct->m_extraChannels;
    size_t differing = 0, changed = 0;
    for (int32_t y = 0; y < photo.height; ++y) {
        const unsigned char* row = direct->GetData(y);
        for (int32_t x = 0; x < photo.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = (static_cast<size_t>(y) * photo.width + x) * 3 + c;
                differing += written.pixels8[at] != row[static_cast<size_t>(x) * planes + c];
                changed += written.pixels8[at] != photo.pixels8[at];
            }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(changed, photo.pixels8.size() / 2);
}

} // namespace
