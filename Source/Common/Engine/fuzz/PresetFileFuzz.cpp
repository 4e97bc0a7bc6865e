// Feeds arbitrary bytes to the preset reader: presets come from users and
// from the network. Every refusal must say what is wrong; the seeds reach
// the reader's limits (nesting, integers past 64 bits or not numbers at
// all, truncation).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "KVPresetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProStateData state;
    std::string problem;
    const int loaded = KVPresetFile::Load(bytes, state, &problem);
    if (loaded != 0 && problem.empty())
        __builtin_trap();
    if (loaded == 0) {
        // Whatever loads must be within the settings' ranges and save again.
        if (!ProToneData::kBrightness.contains(state.mToneData.mBrightness) ||
            !ProDetailData::kSharpening.contains(state.mDetailData.mSharpeningAmount))
            __builtin_trap();
        std::string xml;
        if (KVPresetFile::Save(state, nullptr, nullptr, xml) != 0)
            __builtin_trap();
        ProStateData again;
        if (KVPresetFile::Load(xml, again) != 0 || !(again == state))
            __builtin_trap();
    }
    std::string author, description;
    (void)KVPresetFile::GetMetadata(bytes, author, description);
    return 0;
}
