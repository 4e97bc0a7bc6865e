#pragma once

#include <cstdint>

#include "ZarvelPluginInterface.h"

// The automation plug-in's exports. AutoPluginMain is the product's
// command: one filter run wrapped in one history step; BatchPluginMain the
// batch command. Both answer a host error code (0, -128 cancelled, or a
// host, system or product code) and never let an exception reach the
// host.
extern "C" {
__attribute__((visibility("default"))) SPErr AutoPluginMain(const char* caller, const char* selector, void* message);
__attribute__((visibility("default"))) SPErr BatchPluginMain(const char* caller, const char* selector, void* message);
// A host-style progress callback over a BatchProgress (see there).
__attribute__((visibility("default"))) int32_t SubProgressProc(unsigned long done, unsigned long total,
                                                               void* progress);
// Arms the filter's one-shot write-back through its export; 0 when the
// filter is not loaded.
__attribute__((visibility("default"))) int SetPassingGenuineImageData(int value);
}

// The answer to messages the plug-in does not handle.
constexpr SPErr kAutomationUnknownMessage = ZarvelFourCC("!MSG");
// The batch dialog's answer when it was cancelled.
constexpr int32_t kBatchDialogCancelled = ZarvelFourCC("stop");
// Document checks of the product's command.
constexpr int kAlertUnsupportedMode = 16101;
constexpr int kAlertUnsupportedChannel = 16103;

// The packed host version taken before each batch run, for the batch panels.
extern uint32_t gBatchHostVersion;
