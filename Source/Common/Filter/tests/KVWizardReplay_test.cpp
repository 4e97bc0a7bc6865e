// A guided replay in the emulated host, as an action plays it with the
// dialog hidden: the real bundles, a real photograph and a recorded guided
// result; the filter renders with no display and writes the changed image
// through the host, and the result equals a direct render of the same
// record.
#include <gtest/gtest.h>

#include <string>

#include "KVLookupData.h"
#include "KVWizardDialogModel.h"
#include "KVWizardFinalRender.h"
#include "KVWizardSharpener.h"
#include "ZarvelPSImageCache.h"
#include "support/HostReplay.h"

namespace {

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

using KVWizardReplay = HostReplayTest;

TEST_F(KVWizardReplay, ASilentGuidedReplayWritesTheDirectRenderOfItsRecordThroughTheHost)
{
    // The replay: the recorded guided result under kvwd, the dialog hidden.
    KVWizardDialogModel recorder;
    recorder.rightData = RecordedVariation();
    std::string recordedBytes;
    ASSERT_EQ(recorder.Save(recordedBytes), 0);
    Replay(keyWizardSettings, recordedBytes);
    if (HasFatalFailure())
        return;

    // The direct render of the same record (no compression is shown, so an
    // unchanged copy stands in for the library).
    KVLookupData::LoadLookupTables(host_replay::FilterResources());
    KVWizardDialogModel model;
    model.SetCompressor([](const ZarvelPSImageCache& source, int, ZarvelCacheRef& out) {
        out = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
        return out->Create(&source, nullptr, 100);
    });
    model.SetSkinLibraryLocation(host_replay::FilterResources());
    model.SetOriginalImage(original.get());
    ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    ASSERT_EQ(model.Init(photo.width, photo.height, 1 << 3), 0);
    ASSERT_EQ(model.Load(recordedBytes), 0);
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* rendered = nullptr;
    ASSERT_EQ(KVWizardFinalRender::Render(model, sharpener, {}, rendered), 0);
    const ZarvelCacheRef direct = ZarvelCacheRef::Adopt(rendered);

    const host_replay::Comparison comparison = host_replay::Compare(photo, written, *direct);
    EXPECT_EQ(comparison.differing, 0u);
    EXPECT_GT(comparison.changed, photo.pixels8.size() / 2);
}

} // namespace
