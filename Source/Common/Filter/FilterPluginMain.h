#pragma once

#include <cstdint>

#include "ZarvelPluginInterface.h"

// The filter plug-in's exports. FilterPluginMain is the one entry; the
// host reaches it through the filter stub, which forwards every call.
extern "C" {
__attribute__((visibility("default"))) void FilterPluginMain(int16_t selector, FilterRecord* record,
                                                             intptr_t* data, int16_t* result);
// Arms the SetI write-back for one request.
__attribute__((visibility("default"))) void PassingGenuineImageData(int value);
// The host version of the last filter run, packed (major << 8) |
// (minor << 4) | fix.
__attribute__((visibility("default"))) extern uint32_t gFilterHostVersion;
// The temporary channel name the host action functions use.
__attribute__((visibility("default"))) extern const char* kTempChannelName;
}

// The name the event-log banner gives a selector.
const char* InterpretSelector(int16_t selector);
// The 16-bit host result of a failure code: its low 16 bits, or -1 when
// those are 0 (a four-character code would otherwise read as success).
int16_t HostResultOfCode(int code);
