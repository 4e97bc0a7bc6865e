#pragma once

#include <cstdint>

// The automation plug-in's side of a Lightroom bridge session, read from
// the session preferences the bridge writes.
namespace KVConduitSession {

// Forgets the preset the bridge named, so that it is applied once.
void ClearPresetName();
// Whether the bridge is handing the active document over now: a session
// in progress whose handed file is the document (by its path, or by its
// name for a document that has none).
bool IsHandedOverDocument();
// After a run: when the bridge runs and the document is the one it handed
// over, saves it for the bridge (result 0) or closes it unsaved (anything
// else). Answers the run's result, or the save's failure.
[[nodiscard]] int32_t HandBack(int32_t result);

} // namespace KVConduitSession
