#pragma once

#include <cstdint>
#include <string>

// Runs the batch kept in a settings file without any window: progress and
// problems on standard error, the Ctrl-C of the host's abort test stopping
// it after the file in hand. 0 when every file succeeded; -128 when the
// run was cancelled; otherwise a failure code, with its reason written
// (a settings file that cannot be read or is not valid, a missing folder,
// a file that failed).
[[nodiscard]] int32_t RunSavedBatch(const std::string& settingsPath);
