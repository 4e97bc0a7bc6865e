/*
 * Gives suite tests scoped ownership of descriptors and handles, short access to the procedure
 * tables, and builders for binary blobs.
 */
#include "SuiteFixtures.h"

ScopedDescriptor::ScopedDescriptor()
{
    if (Desc().Make(&m_d) != kSPNoError)
        m_d = nullptr;
}

ScopedDescriptor::~ScopedDescriptor()
{
    (void)Desc().Free(m_d);
}

std::vector<uint8_t> ScopedHandle::Bytes() const
{
    // The bytes are copied while the handle is locked, so the result stays valid after the unlock
    // and the handle's disposal.
    const auto* p = static_cast<const uint8_t*>(HostHandles::Lock(m_h, false));
    std::vector<uint8_t> bytes(p, p + HostHandles::GetSize(m_h));
    HostHandles::Unlock(m_h);
    return bytes;
}

Handle HandleWithBytes(const std::vector<uint8_t>& bytes)
{
    return HostHandles::NewWithBytes(bytes.data(), bytes.size());
}

const PSActionDescriptorProcs& Desc()
{
    return ActionDescriptorSuite::Procs();
}

const PSActionReferenceProcs& Ref()
{
    return ActionReferenceSuite::Procs();
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    // The highest byte goes first: 0x01020304 is appended as 1, 2, 3, 4.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendBytes(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}
