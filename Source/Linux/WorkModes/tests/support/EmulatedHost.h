#pragma once

#include <cstdint>

#include "PropertySuite.h"

// The windows of these tests run as in the emulated host: they ask it for
// its version as the filter does, through the host's property procs. The
// test program installs that query before any test runs.
uint32_t EmulatedHostVersion();

// The emulated host reports another version for a scope.
class ScopedHostVersion {
public:
    explicit ScopedHostVersion(uint32_t property) : m_before(PropertySuite::ReportVersion(property)) {}
    ~ScopedHostVersion() { PropertySuite::ReportVersion(m_before); }
    ScopedHostVersion(const ScopedHostVersion&) = delete;
    ScopedHostVersion& operator=(const ScopedHostVersion&) = delete;

private:
    uint32_t m_before;
};
