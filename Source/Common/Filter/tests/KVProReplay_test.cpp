// A full-control replay in the emulated host, as an action plays it with
// the dialog hidden: the real bundles, a real photograph and recorded
// settings; the filter renders with no display and writes the changed
// image through the host, and the result equals a direct render of the
// same settings.
#include <gtest/gtest.h>

#include <string>

#include "KVLookupData.h"
#include "KVPresetFile.h"
#include "KVProDialogModel.h"
#include "KVProPreviewView.h"
#include "ZarvelPSImageCache.h"
#include "support/HostReplay.h"

namespace {

// Settings that change every pixel, without the compression library.
ProStateData RecordedSettings()
{
    ProStateData settings;
    settings.mToneData.mBrightness = 25;
    settings.mToneData.mContrast = 12;
    settings.mToneData.mClarityAmount = 30;
    settings.mColorData.mVibranceAmount = 35;
    settings.mColorData.mRedAmount = 6;
    settings.mDetailData.mEnableDetailMode = true;
    settings.mDetailData.mSharpeningAmount = 80;
    return settings;
}

using KVProReplay = HostReplayTest;

TEST_F(KVProReplay, ASilentReplayWritesTheDirectRenderOfItsSettingsThroughTheHost)
{
    // The replay: the recorded settings under kvpd, the dialog hidden.
    std::string preset;
    ASSERT_EQ(KVPresetFile::Save(RecordedSettings(), nullptr, nullptr, preset), 0);
    Replay(keyProSettings, preset);
    if (HasFatalFailure())
        return;

    // The direct render of the same settings.
    KVLookupData::LoadLookupTables(host_replay::FilterResources());
    KVProDialogModel model;
    ASSERT_EQ(model.Init(photo.width, photo.height, 1 << 3), 0);
    model.SetOriginalImage(original.get());
    ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    ASSERT_EQ(model.Load(preset, false), 0);
    KVProPreviewView view;
    view.SetModel(&model);
    ZarvelPSImageCache* rendered = nullptr;
    ASSERT_EQ(view.ReadImage(rendered), 0);
    const ZarvelCacheRef direct = ZarvelCacheRef::Adopt(rendered);

    const host_replay::Comparison comparison = host_replay::Compare(photo, written, *direct);
    EXPECT_EQ(comparison.differing, 0u);
    EXPECT_GT(comparison.changed, photo.pixels8.size() / 2);
}

} // namespace
