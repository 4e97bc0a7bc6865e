#pragma once

#include <cstdint>

// How a photo host hands its selected versions to the edit plug-in
// (KalvaneApertureEdit.plugin). The host fills the table and calls the
// bundle's one exported entry, which shows the presets window and returns
// once the plug-in has ended or cancelled the session through the table.
// Every call happens on the host's main thread, during the entry only.
extern "C" {

struct KVApertureEditManager {
    static constexpr int32_t kVersion = 1;
    int32_t version; // kVersion
    void* context;   // the host's own, passed back on every call
    // The number of selected versions.
    int32_t (*selectedVersionCount)(void* context);
    // The editable file of the selected version at index (UTF-8 path), which
    // the plug-in may rewrite in place; null when the version has none.
    const char* (*pathOfEditableFile)(void* context, int32_t index);
    void (*endEditSession)(void* context);
    void (*cancelEditSession)(void* context);
};

// 0 once the session ended or was cancelled; -1 (logged) when the table
// is unusable or the window cannot be made (the session is then cancelled
// when it can be).
typedef int32_t (*KVApertureEditEntry)(const KVApertureEditManager* manager);
}

constexpr const char* kApertureEditEntrySymbol = "KalvaneApertureEditRun";
constexpr const char* kApertureEditBundle = "KalvaneApertureEdit.plugin";
