/*
 * Plays the filter stub's event for the automation plug-in. EventID turns the event string into
 * the id Play needs, and the two PlayWith forms build a one-key descriptor, play it and free it.
 * StripPointerKeys clears recorded addresses from a descriptor before it is played again.
 */
#include "KVFilterEvent.h"

#include "HostActionSuites.h"
#include "KVIdentifiers.h"
#include "ZarvelErrors.h"

namespace KVFilterEvent {

int32_t EventID(DescriptorTypeID& id)
{
    id = 0;
    return ZARVEL_LOGGED(HostActionSuites::Control().StringIDToTypeID(KVIdentifiers::kFilterStubBundle, &id));
}

int32_t Play(PIActionDescriptor descriptor, int32_t playOption, PIActionDescriptor* result)
{
    DescriptorTypeID event = 0;
    if (const int32_t status = EventID(event); status != 0)
        return status;
    PIActionDescriptor answer = nullptr;
    const SPErr played = HostActionSuites::Control().Play(&answer, event, descriptor, playOption);
    // The answer is handed over even when the play failed, so the caller must look at both the
    // status and *result.
    if (result != nullptr)
        *result = answer;
    else if (answer != nullptr)
        static_cast<void>(HostActionSuites::Descriptor().Free(answer));
    // A cancel is the user's answer, not a failure to log.
    return played == kUserCanceledErr ? played : ZARVEL_LOGGED(played);
}

int32_t StripPointerKeys(PIActionDescriptor descriptor)
{
    if (descriptor == nullptr)
        return 0;
    const PSActionDescriptorProcs& d = HostActionSuites::Descriptor();
    for (const DescriptorKeyID key : kPointerKeys) {
        Boolean has = false;
        // The first failure ends the loop with later keys still in place, so a descriptor must not
        // be played after a nonzero answer.
        if (const SPErr status = d.HasKey(descriptor, key, &has); status != 0)
            return ZARVEL_LOGGED(status);
        if (has)
            if (const SPErr status = d.Erase(descriptor, key); status != 0)
                return ZARVEL_LOGGED(status);
    }
    return 0;
}

namespace {

// Put stores the one key and returns the host's status; the descriptor belongs to this function
// from Make to Free.
template <class Put>
int32_t PlayWith(Put put, int32_t playOption)
{
    const PSActionDescriptorProcs& d = HostActionSuites::Descriptor();
    PIActionDescriptor descriptor = nullptr;
    if (const SPErr status = d.Make(&descriptor); status != 0)
        return ZARVEL_LOGGED(status);
    // A failed put skips the play but still reaches Free, and its status is what the caller gets.
    int32_t result = ZARVEL_LOGGED(put(d, descriptor));
    if (result == 0)
        result = Play(descriptor, playOption, nullptr);
    static_cast<void>(d.Free(descriptor));
    return result;
}

} // namespace

int32_t PlayWithInteger(DescriptorKeyID key, int32_t value, int32_t playOption)
{
    return PlayWith([&](const PSActionDescriptorProcs& d, PIActionDescriptor descriptor) {
        return d.PutInteger(descriptor, key, value);
    }, playOption);
}

int32_t PlayWithAddress(DescriptorKeyID key, const void* address, int32_t playOption)
{
    // The cast goes through uintptr_t, so a 32-bit address is widened without sign extension.
    const auto value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(address));
    return PlayWith([&](const PSActionDescriptorProcs& d, PIActionDescriptor descriptor) {
        return d.PutInteger64(descriptor, key, value);
    }, playOption);
}

} // namespace KVFilterEvent
