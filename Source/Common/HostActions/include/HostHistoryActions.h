#pragma once

#include <string>

// Host action functions on the history of the active document and the
// application's history preferences. Each returns 0, the host's code or -1.

// A snapshot of the full document from the current state, named so.
[[nodiscard]] int CreateSnapshot(const char* name);
// The same under a name made from a counter private to this plug-in,
// "__kv_0__", "__kv_1__", …; name holds it even when the host fails.
[[nodiscard]] int CreateSnapshot(std::string& name);
[[nodiscard]] int SelectSnapshot(const char* name);
[[nodiscard]] int DeleteSnapshot(const char* name);
[[nodiscard]] int ClearHistory();
// Deletes the current state and makes the layer the target again (shown);
// only the deletion is reported.
[[nodiscard]] int DeleteLastHistory(int layerID);
// Selects the state at an offset from the current one (-1: the one before).
[[nodiscard]] int SelectHistory(int offset);
[[nodiscard]] int SetMaxHistory(int count);
[[nodiscard]] int GetMaxHistory(int& count);  // preset 0
[[nodiscard]] int SetNonLinearHistoryEnabled(unsigned char enabled);
[[nodiscard]] int GetNonLinearHistoryEnabled(unsigned char& enabled);
// Deletes the state before the current one, with non-linear history on for
// the deletion and left as it was found.
[[nodiscard]] int DeletePreviousHistory();
