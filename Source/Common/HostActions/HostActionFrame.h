#pragma once

// What every host action function shares. Each function runs its body
// under RunHostAction: a failing suite call throws its status at once
// (ThrowIfError), the one handler at the end returns it, any other
// exception (a suite the host does not offer, memory) becomes -1, and no
// exception leaves the function. Descriptors and references live in
// holders freed on every path; events are played silently (mode 2).

#include <cstddef>
#include <cstdint>

#include "HostActionSuites.h"
#include "ZarvelPluginInterface.h"

// A four-character code of the host's terminology: "Lyr "_4cc.
consteval uint32_t operator""_4cc(const char* text, size_t length)
{
    if (length != 4)
        throw "a four-character code has four characters";
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// A failure code on its way to the function's handler.
struct HostActionStatus {
    int code;
};

// A failure of the function's own (a missing argument, a bad length): -1.
struct HostActionRefused {};

// A snapshot or layer name the caller must give.
inline void RequireName(const char* name)
{
    if (!name)
        throw HostActionRefused{};
}

constexpr int kHostActionFailed = -1;

inline void ThrowIfError(SPErr status)
{
    if (status != kSPNoError)
        throw HostActionStatus{static_cast<int>(status)};
}

// Calls a suite procedure; a procedure the host left out counts as a suite
// that cannot be had.
template <class Proc, class... Args>
auto CallHost(Proc proc, Args... args)
{
    if (!proc)
        throw HostSuiteUnavailable{"procedure"};
    return proc(args...);
}

template <class Body>
[[nodiscard]] int RunHostAction(Body&& body) noexcept
{
    try {
        body();
        return 0;
    } catch (const HostActionStatus& status) {
        return status.code;
    } catch (...) {
        return kHostActionFailed;
    }
}

inline const PSActionDescriptorProcs& Desc()
{
    return HostActionSuites::Descriptor();
}

inline const PSActionReferenceProcs& Ref()
{
    return HostActionSuites::Reference();
}

inline const PSActionControlProcs& Control()
{
    return HostActionSuites::Control();
}

// A descriptor freed when the scope ends: made at construction, or empty
// to receive the result of a play, a get or a GetObject.
class AutoDesc {
public:
    enum class Start { Made, Empty };
    explicit AutoDesc(Start start = Start::Made);
    ~AutoDesc();
    AutoDesc(const AutoDesc&) = delete;
    AutoDesc& operator=(const AutoDesc&) = delete;

    PIActionDescriptor get() const { return m_descriptor; }
    operator PIActionDescriptor() const { return m_descriptor; }
    // Frees what it holds and hands out its slot for a new result.
    PIActionDescriptor* Receive();

private:
    PIActionDescriptor m_descriptor = nullptr;
};

// A reference made at construction and freed when the scope ends.
class AutoRef {
public:
    AutoRef();
    ~AutoRef();
    AutoRef(const AutoRef&) = delete;
    AutoRef& operator=(const AutoRef&) = delete;

    PIActionReference get() const { return m_reference; }
    operator PIActionReference() const { return m_reference; }

private:
    PIActionReference m_reference = nullptr;
};

// A ZString released when the scope ends.
class ZStringHolder {
public:
    ZStringHolder() = default;
    ~ZStringHolder();
    ZStringHolder(const ZStringHolder&) = delete;
    ZStringHolder& operator=(const ZStringHolder&) = delete;

    ASZString* Receive() { return &m_zstring; }
    ASZString get() const { return m_zstring; }

private:
    ASZString m_zstring = nullptr;
};

// The type identifier of a string identifier, asked of the host each time.
[[nodiscard]] DescriptorTypeID StringID(const char* stringID);

// Plays the event silently; the result descriptor is freed unread. A null
// descriptor plays the event without one.
void PlaySilent(DescriptorEventID event, PIActionDescriptor descriptor);

// Gets the object or property the reference names into result.
void GetInto(AutoDesc& result, PIActionReference reference);

// Reference elements used by many functions.
void PutTargetDocument(PIActionReference reference);
void PutApplication(PIActionReference reference);
void PutTargetLayer(PIActionReference reference);
void PutPropertyElement(PIActionReference reference, DescriptorKeyID key);
// The selection: property 'fsel' of class 'Chnl'.
void PutSelectionElement(PIActionReference reference);

// A container element of a property reference.
using PutContainer = void (*)(PIActionReference reference);

// Gets the property key of the container into result.
void GetPropertyOf(AutoDesc& result, DescriptorKeyID key, PutContainer putContainer);

// Reads the integer property key of the container; out is written only by
// a successful read.
[[nodiscard]] int GetIntegerProperty(DescriptorKeyID key, PutContainer putContainer, int& out);
