#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ZarvelPluginInterface.h"

// A host's suites in miniature for the shared foundation's tests: a basic
// suite handing out the records a test provides, a descriptor suite of
// strings and 64-bit integers, and an action control suite whose plays a
// test answers. One lives at a time.
class FakeHostSuites {
public:
    using PlayHandler = std::function<SPErr(DescriptorEventID event, PIActionDescriptor descriptor, int32_t playInfo)>;

    FakeHostSuites();
    ~FakeHostSuites();
    FakeHostSuites(const FakeHostSuites&) = delete;
    FakeHostSuites& operator=(const FakeHostSuites&) = delete;

    SPBasicSuite* Basic() { return &m_basic; }
    void Provide(const std::string& name, const void* record) { m_records[name] = record; }
    void Withdraw(const std::string& name) { m_records.erase(name); }
    const PSActionDescriptorProcs& Descriptors() const;
    void OnPlay(PlayHandler handler) { m_play = std::move(handler); }

    // Values a descriptor of this suite holds.
    static int64_t Integer(PIActionDescriptor descriptor, DescriptorKeyID key);
    static PIActionDescriptor NewDescriptor();
    static void PutString(PIActionDescriptor descriptor, DescriptorKeyID key, const std::string& value);

    // The identifier every string id turns into.
    static constexpr DescriptorTypeID kStubEvent = 0x7fff0001;
    int acquired = 0;
    int released = 0;
    int liveDescriptors = 0;
    // The last string id turned into an identifier.
    std::string lastStringID;

private:
    static SPErr Acquire(const char* name, int32_t version, const void** suite);
    static SPErr Release(const char* name, int32_t version);

    SPBasicSuite m_basic{};
    std::map<std::string, const void*> m_records;
    PlayHandler m_play;
    friend struct FakeControl;
};
