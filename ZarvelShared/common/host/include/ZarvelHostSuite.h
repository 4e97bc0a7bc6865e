#pragma once

#include <cstdint>

#include "ZarvelExport.h"
#include "ZarvelPluginInterface.h"

// The host's basic suite of the host call that is running, as a plug-in
// entry stored it; code that reaches the host outside the filter record
// (events played through the action system) acquires its suites through it.
// The filter entry sets it at every call and clears it when the call ends.
class ZARVEL_EXPORT ZarvelHostBasicSuite {
public:
    static void Set(SPBasicSuite* basic);
    static SPBasicSuite* Get();
};

// One suite acquired from a basic suite for the life of the object and
// released with it. Null when the basic suite is missing or the host
// refuses the suite.
template <class Procs>
class ZarvelHostSuite {
public:
    ZarvelHostSuite(SPBasicSuite* basic, const char* name, int32_t version)
        : m_basic(basic), m_name(name), m_version(version)
    {
        if (basic == nullptr || basic->AcquireSuite == nullptr)
            return;
        const void* suite = nullptr;
        if (basic->AcquireSuite(name, version, &suite) == 0)
            m_procs = static_cast<const Procs*>(suite);
    }
    ~ZarvelHostSuite()
    {
        if (m_procs != nullptr && m_basic->ReleaseSuite != nullptr)
            m_basic->ReleaseSuite(m_name, m_version);
    }
    ZarvelHostSuite(const ZarvelHostSuite&) = delete;
    ZarvelHostSuite& operator=(const ZarvelHostSuite&) = delete;

    const Procs* get() const { return m_procs; }
    const Procs* operator->() const { return m_procs; }
    explicit operator bool() const { return m_procs != nullptr; }

private:
    SPBasicSuite* m_basic;
    const char* m_name;
    int32_t m_version;
    const Procs* m_procs = nullptr;
};
