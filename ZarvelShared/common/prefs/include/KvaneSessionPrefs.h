#pragma once

#include "ZarvelExport.h"
#include "ZarvelPreferences.h"

// The preferences the Lightroom bridge shares with the plug-ins, on the
// bridge's domain. The bridge writes them; the plug-ins read them.
class ZARVEL_EXPORT KvaneSessionPrefs : public ZarvelPreferences {
public:
    KvaneSessionPrefs();

    // string: full path of the file the bridge handed to the host.
    static constexpr const char* kSmartObjectFilePath = "SmartObjectFilePath";
    // bool: whether the product shows its windows for this image.
    static constexpr const char* kShowPluginUI = "ShowPluginUI";
    // bool: whether a preset is to be applied.
    static constexpr const char* kUsePreset = "UsePreset";
    // string: full path of that preset.
    static constexpr const char* kPresetName = "PresetName";
    // int: progress of the hand-over: 0 settings answered, 1 an image is
    // being processed, 3 done, 4 cancelled.
    static constexpr const char* kSessionState = "SessionState";
    static constexpr int kSessionProcessing = 1;
};
