/*
 * Hands out the host's suites, each acquired on first use and then kept in a file-level holder.
 * SetBasicSuite has to come first: until it has given a basic suite, the getters throw
 * HostSuiteUnavailable. Changing to another basic suite releases the held suites, so references
 * got earlier must not be used afterwards.
 */
#include "HostActionSuites.h"

namespace {

SPBasicSuite* sBasic = nullptr;

// One suite of the host: acquired by name and version on first use, kept
// until released.
template <class Procs>
class AutoSuite {
public:
    AutoSuite(const char* name, int32_t version) : m_name(name), m_version(version) {}

    const Procs& Get()
    {
        if (m_procs)
            return *m_procs;
        const void* suite = nullptr;
        // A refusal is not remembered, so the next call asks the host again.
        if (!sBasic || !sBasic->AcquireSuite || sBasic->AcquireSuite(m_name, m_version, &suite) != kSPNoError ||
            !suite)
            throw HostSuiteUnavailable{m_name};
        m_procs = static_cast<const Procs*>(suite);
        // Release must go to the table that gave the suite, even if sBasic has changed.
        m_acquiredFrom = sBasic;
        return *m_procs;
    }

    void Release()
    {
        if (m_procs && m_acquiredFrom && m_acquiredFrom->ReleaseSuite)
            static_cast<void>(m_acquiredFrom->ReleaseSuite(m_name, m_version));
        m_procs = nullptr;
        m_acquiredFrom = nullptr;
    }

private:
    const char* m_name;
    int32_t m_version;
    const Procs* m_procs = nullptr;
    SPBasicSuite* m_acquiredFrom = nullptr;
};

AutoSuite<PSActionDescriptorProcs> sDescriptor(kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion);
AutoSuite<PSActionReferenceProcs> sReference(kPSActionReferenceSuiteName, kPSActionReferenceSuiteVersion);
AutoSuite<PSActionControlProcs> sControl(kPSActionControlSuiteName, kPSActionControlSuiteVersion);
AutoSuite<ASZStringSuite> sZString(kASZStringSuiteName, kASZStringSuiteVersion);
AutoSuite<PSHandleSuite2> sHandle(kPSHandleSuiteName, kPSHandleSuiteVersion);

}  // namespace

void HostActionSuites::SetBasicSuite(SPBasicSuite* basic)
{
    // Setting the same pointer again keeps the acquired suites.
    if (basic == sBasic)
        return;
    // The old basic suite is still called here, so it must stay valid until these releases are
    // done.
    sDescriptor.Release();
    sReference.Release();
    sControl.Release();
    sZString.Release();
    sHandle.Release();
    sBasic = basic;
}

const PSActionDescriptorProcs& HostActionSuites::Descriptor()
{
    return sDescriptor.Get();
}

const PSActionReferenceProcs& HostActionSuites::Reference()
{
    return sReference.Get();
}

const PSActionControlProcs& HostActionSuites::Control()
{
    return sControl.Get();
}

const ASZStringSuite& HostActionSuites::ZString()
{
    return sZString.Get();
}

const PSHandleSuite2& HostActionSuites::Handle()
{
    return sHandle.Get();
}
