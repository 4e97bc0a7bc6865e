#pragma once

#include <cstdint>

#include "ZarvelPluginInterface.h"

// The filter stub's event as the automation plug-in plays it. Each answers
// 0 or the host's code, logged where it is found.
namespace KVFilterEvent {

// The keys whose values are object addresses: they belong to one run and
// are never replayed from a recorded step.
constexpr DescriptorKeyID kPointerKeys[] = {keyBatchSettings, keyGetImage, keySetImage, keyLayersAbove,
                                            keyLayersBelow};

// The event id of the stub's event string.
[[nodiscard]] int32_t EventID(DescriptorTypeID& id);
// Plays the event with the descriptor; the result descriptor lands in
// *result (the caller frees it), or is freed when result is null.
[[nodiscard]] int32_t Play(PIActionDescriptor descriptor, int32_t playOption, PIActionDescriptor* result);
// Erases every pointer key the descriptor holds.
[[nodiscard]] int32_t StripPointerKeys(PIActionDescriptor descriptor);
// Plays the event with a descriptor of one key, an integer or an address
// (a 64-bit integer, 0 for none); the result descriptor is freed.
[[nodiscard]] int32_t PlayWithInteger(DescriptorKeyID key, int32_t value, int32_t playOption);
[[nodiscard]] int32_t PlayWithAddress(DescriptorKeyID key, const void* address, int32_t playOption);

} // namespace KVFilterEvent
