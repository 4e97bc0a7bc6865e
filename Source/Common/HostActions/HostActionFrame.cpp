/*
 * Plays events and reads properties through the host's action suites, with holders that free what
 * the host hands over. A failing call throws its status, which RunHostAction turns back into a
 * code, so these functions belong inside such a body. PlaySilent also keeps the host's message for
 * a failed event in one process-wide string, which HostFailureMessage returns until the next play
 * clears it.
 */
#include "HostActionFrame.h"

#include <algorithm>
#include <string>

AutoDesc::AutoDesc(Start start)
{
    if (start == Start::Made)
        ThrowIfError(CallHost(Desc().Make, &m_descriptor));
}

AutoDesc::~AutoDesc()
{
    if (!m_descriptor)
        return;
    // Destructors are noexcept by default, so an exception let out here would end the process.
    try {
        static_cast<void>(CallHost(Desc().Free, m_descriptor));
    } catch (...) {
        // The suite that made it is gone; nothing more can be freed.
    }
}

PIActionDescriptor* AutoDesc::Receive()
{
    if (m_descriptor) {
        PIActionDescriptor old = m_descriptor;
        // Emptied before the call: if Free cannot be had and CallHost throws, the destructor will
        // not free the same descriptor again.
        m_descriptor = nullptr;
        static_cast<void>(CallHost(Desc().Free, old));
    }
    return &m_descriptor;
}

AutoRef::AutoRef()
{
    ThrowIfError(CallHost(Ref().Make, &m_reference));
}

AutoRef::~AutoRef()
{
    if (!m_reference)
        return;
    try {
        static_cast<void>(CallHost(Ref().Free, m_reference));
    } catch (...) {
        // As AutoDesc.
    }
}

ZStringHolder::~ZStringHolder()
{
    if (!m_zstring)
        return;
    try {
        static_cast<void>(CallHost(HostActionSuites::ZString().Release, m_zstring));
    } catch (...) {
        // As AutoDesc.
    }
}

DescriptorTypeID StringID(const char* stringID)
{
    DescriptorTypeID type = 0;
    ThrowIfError(CallHost(Control().StringIDToTypeID, stringID, &type));
    return type;
}

namespace {

// A failure's message is a line or two; a longer one is cut.
constexpr uint32_t kMaxFailureBytes = 1u << 16;

// The host's words for the last event that failed.
std::string& FailureMessage()
{
    static std::string message;
    return message;
}

// Keeps the message a failed event's result holds; a host that gives none
// (or lacks the procedures to read it) leaves its code alone.
void KeepFailureMessage(PIActionDescriptor result) noexcept
{
    try {
        uint32_t length = 0;
        if (CallHost(Desc().GetStringLength, result, "Msge"_4cc, &length) != kSPNoError || length == 0)
            return;
        // The cap also keeps length + 1 from wrapping to 0 at the largest uint32_t; at the cap the
        // buffer is 65,537 bytes, the last for the terminator.
        length = std::min(length, kMaxFailureBytes);
        std::string text(size_t{length} + 1, '\0');
        if (CallHost(Desc().GetString, result, "Msge"_4cc, text.data(), length + 1) == kSPNoError)
            FailureMessage() = text.c_str();
    } catch (...) {
        FailureMessage().clear();
    }
}

}  // namespace

// Gives a reference to the shared string, so a caller that plays another event must copy the text
// first.
const std::string& HostFailureMessage()
{
    return FailureMessage();
}

void PlaySilent(DescriptorEventID event, PIActionDescriptor descriptor)
{
    // Cleared first, so a failure without a message does not show the words of an earlier one.
    FailureMessage().clear();
    AutoDesc result(AutoDesc::Start::Empty);
    const SPErr status = CallHost(Control().Play, result.Receive(), event, descriptor, int32_t{kPlayOptionSilent});
    // Read before ThrowIfError, since unwinding frees the result.
    if (status != kSPNoError && result.get())
        KeepFailureMessage(result.get());
    ThrowIfError(status);
}

void GetInto(AutoDesc& result, PIActionReference reference)
{
    ThrowIfError(CallHost(Control().Get, result.Receive(), reference));
}

void PutTargetDocument(PIActionReference reference)
{
    ThrowIfError(CallHost(Ref().PutEnumerated, reference, "Dcmn"_4cc, "Ordn"_4cc, "Trgt"_4cc));
}

void PutApplication(PIActionReference reference)
{
    ThrowIfError(CallHost(Ref().PutEnumerated, reference, "capp"_4cc, "Ordn"_4cc, "Trgt"_4cc));
}

void PutPropertyElement(PIActionReference reference, DescriptorKeyID key)
{
    ThrowIfError(CallHost(Ref().PutProperty, reference, "Prpr"_4cc, key));
}

void PutSelectionElement(PIActionReference reference)
{
    ThrowIfError(CallHost(Ref().PutProperty, reference, "Chnl"_4cc, "fsel"_4cc));
}

void PutTargetLayer(PIActionReference reference)
{
    ThrowIfError(CallHost(Ref().PutEnumerated, reference, "Lyr "_4cc, "Ordn"_4cc, "Trgt"_4cc));
}

void GetPropertyOf(AutoDesc& result, DescriptorKeyID key, PutContainer putContainer)
{
    AutoRef reference;
    // The property goes in ahead of its container: the reference is built from the innermost
    // element outwards.
    PutPropertyElement(reference, key);
    putContainer(reference);
    GetInto(result, reference);
}

int GetIntegerProperty(DescriptorKeyID key, PutContainer putContainer, int& out)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, key, putContainer);
        int32_t value = 0;
        ThrowIfError(CallHost(Desc().GetInteger, result.get(), key, &value));
        out = value;
    });
}
