// Writes the sample preset that ./run.sh applies to the sample photo:
//   kv_make_sample_preset [--all-effects] OUT.kvpe
// The preset library's own writer makes it (in a category of a scratch
// library, then copied out), so the file is valid by construction. A mild
// correction that every pass of the full-control render touches: tone,
// colour and detail. --all-effects adds the dynamic-range compression,
// gray purity, a colour curve and the detail masks, so that every effect
// of the render runs (what the apply benchmark times).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "KVPresetLibrary.h"
#include "ProStateData.h"

int main(int argc, char** argv)
{
    const bool allEffects = argc == 3 && std::string_view(argv[1]) == "--all-effects";
    if (argc != 2 && !allEffects) {
        std::fprintf(stderr, "usage: kv_make_sample_preset [--all-effects] OUT.kvpe\n");
        return 2;
    }
    const char* const outPath = argv[argc - 1];
    namespace fs = std::filesystem;
    std::string scratch = (fs::temp_directory_path() / "kv_sample_presetXXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) {
        std::perror("kv_make_sample_preset");
        return 1;
    }
    ProStateData state;
    state.ClearAll();
    state.mToneData.mBrightness = 12;
    state.mToneData.mContrast = 10;
    state.mToneData.mClarityAmount = 35;
    state.mToneData.mPunchAmount = 20;
    state.mColorData.mEnableColors = true;
    state.mColorData.mRedAmount = 6;
    state.mColorData.mBlueAmount = -4;
    state.mColorData.mVibranceAmount = 25;
    state.mDetailData.mEnableDetailMode = true;
    state.mDetailData.mSharpeningAmount = 60;
    if (allEffects) {
        state.mToneData.m_bDravikEnabled = true;
        state.mToneData.mDREStrength = ProToneData::kDREStrength.factoryDefault;
        state.mToneData.mFillLightAmount = 30;
        state.mToneData.mRecoveryAmount = 20;
        state.mToneData.mEnableBlackPoint = true;
        state.mColorData.mGrayPurityAmount = 40;
        state.mColorData.mGrayThresholdAmount = 10;
        state.mColorData.mRedChannelCurvePoint = {{0, 0}, {128, 140}, {255, 255}};
        state.mDetailData.mEnableDSShadows = true;
        state.mDetailData.mEnableDSHighlights = true;
    }
    const std::string author = "Kalvane";
    const std::string description = "Sample preset: a little warmer and brighter, with clarity and sharpening.";
    KVPresetLibrary library(scratch);
    KVPresetCategory* category = library.CreateCategory("Samples");
    const int status = category != nullptr
                           ? library.SavePreset(category, "Warm Clarity", state, &author, &description)
                           : 1005;
    std::error_code failure;
    if (status == 0)
        fs::copy_file(library.PresetPath(category, "Warm Clarity"), outPath, fs::copy_options::overwrite_existing,
                      failure);
    fs::remove_all(scratch);
    if (status != 0 || failure) {
        std::fprintf(stderr, "kv_make_sample_preset: the preset could not be written (%d %s)\n", status,
                     failure.message().c_str());
        return 1;
    }
    return 0;
}
