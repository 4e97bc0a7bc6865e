#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ActionDescriptorSuite.h"
#include "ActionReferenceSuite.h"
#include "HostHandles.h"
#include "ZarvelPluginInterface.h"

// A descriptor made through the suite and freed with the scope.
class ScopedDescriptor {
public:
    ScopedDescriptor();
    // Adopts a descriptor, or starts empty to receive one through out().
    explicit ScopedDescriptor(PIActionDescriptor adopted) : m_d(adopted) {}
    ~ScopedDescriptor();
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    PIActionDescriptor get() const { return m_d; }
    PIActionDescriptor* out() { return &m_d; }

private:
    PIActionDescriptor m_d = nullptr;
};

// A handle disposed with the scope.
class ScopedHandle {
public:
    explicit ScopedHandle(Handle h = nullptr) : m_h(h) {}
    ~ScopedHandle() { HostHandles::Dispose(m_h); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Handle get() const { return m_h; }
    Handle* out() { return &m_h; }
    std::vector<uint8_t> Bytes() const;

private:
    Handle m_h;
};

// A handle holding exactly these bytes.
Handle HandleWithBytes(const std::vector<uint8_t>& bytes);

const PSActionDescriptorProcs& Desc();
const PSActionReferenceProcs& Ref();

// Big-endian byte building for hand-made blobs.
void AppendU32(std::vector<uint8_t>& out, uint32_t value);
void AppendBytes(std::vector<uint8_t>& out, const std::string& text);
