#pragma once

#include <cstdint>
#include <string>

#include "ZarvelPluginInterface.h"

class ZarvelPSImageCache;

// One run of the filter plug-in driven by the automation plug-in: the
// play option, the preset bytes under kvpd, one history step round the
// run, the target layer's preparation, the composites of the layers above
// and below, and the play of the filter stub's event. Everything reads the
// automation message of the current call (KVAutomationCall) and answers 0,
// -128 for a cancel, or the failing code, logged where it is found.

// One filter run on the active document; presetPath may be null.
[[nodiscard]] int32_t DoMainDialog(const char* presetPath);
// The body run inside the history step; its argument is unused.
[[nodiscard]] int32_t DoKalvane(void*);

// The record of one history step: the body's result.
struct SuspendHistoryData {
    int32_t result = 0;
};
[[nodiscard]] int32_t SuspendHistory(SPErr (*callback)(void*), SuspendHistoryData* record);

// The bridge's wishes for this run.
int32_t GetConduitPlayMode();
[[nodiscard]] int32_t GetPresetFromConduit(std::string& path);

// Whether the result goes to a copy of the target layer: the "Apply to"
// preference, overridden by Command (new layer) or Shift (this layer).
bool ApplyToNewLayerStatus();
void SetupApplyToNewLayerStatus();
[[nodiscard]] int32_t CreateCopyLayerIfRequired();
[[nodiscard]] int32_t RasterIfTextLayer();
[[nodiscard]] int32_t GetSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below);

// Applies the running batch's settings to the active document through a
// silent filter event. The filter's failure is the answer; a smart object
// is left unchanged (0).
[[nodiscard]] int32_t BatchApplyStack(void* batchProcess);

// Shows a hidden target layer for a run that writes into a copy of it, and
// hides it again when it goes.
class HiddenLayerSolver {
public:
    HiddenLayerSolver();
    ~HiddenLayerSolver();
    HiddenLayerSolver(const HiddenLayerSolver&) = delete;
    HiddenLayerSolver& operator=(const HiddenLayerSolver&) = delete;

    int32_t Result() const { return m_result; }

private:
    bool m_active = false;
    int32_t m_layerID = 0;
    int32_t m_result = 0;
};
