// The filter stub as the host loads it: real stub modules whose plug-ins
// folders hold a recording stand-in, nothing, or a module without the
// entry.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelResourceContext.h"
#include "fake/FakeInnerCall.h"


namespace {

using Entry = void (*)(int16_t, void*, intptr_t*, int16_t*);
using CallsAccessor = const std::vector<FakeInnerCall>* (*)();

// The build sets this folder; each stub in it is a whole bundle named after its module.
const std::string kStubs = KV_STUB_TESTS_DIR;

std::string StubModule(const std::string& name) { return kStubs + "/" + name + ".plugin/Contents/Linux/" + name; }

std::string InnerBundle(const std::string& stub)
{
    return kStubs + "/" + stub + ".plugin/Contents/PlugIns/KalvaneFilter.plugin";
}

// Loads a stub once per process, as a host does, and answers its entry.
// The log made while loading is returned through log.
Entry LoadStub(const std::string& name, std::string* log = nullptr)
{
    // Cleared first, so that the log read below holds only what this load wrote.
    ZarvelErrors::ClearErrorLog();
    // The stub binds its inner filter in a static constructor, which runs inside dlopen, so its
    // log entries are written on return. A second load of the same stub would run no constructor
    // and log nothing, so each test names a stub of its own.
    void* module = dlopen(StubModule(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    if (log != nullptr)
        *log = ReadFileText(ZarvelErrors::LogPath());
    return module != nullptr ? reinterpret_cast<Entry>(dlsym(module, "FilterPluginMain")) : nullptr;
}

class FilterStub : public ::testing::Test {
protected:
    ScopedTestHome home;
};

TEST_F(FilterStub, ForwardsEveryCallBitForBitAndRestoresTheResourceContext)
{
    std::string log;
    const Entry entry = LoadStub("StubWithFakeInner", &log);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(log, "") << "a stub that binds logs nothing";
    // RTLD_NOLOAD gives a handle only to a module already in the process, so this finds the very
    // copy the stub calls, with its record of calls.
    void* inner = dlopen((InnerBundle("StubWithFakeInner") + "/Contents/Linux/KalvaneFilter").c_str(),
                         RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(inner, nullptr) << "the stub loaded the inner filter";
    // A pointer to the live vector, which grows as the stub forwards calls.
    const auto calls = reinterpret_cast<CallsAccessor>(dlsym(inner, "FakeInnerCalls"))();

    const int16_t selectors[] = {0, 1, 2, 3, 4, 5, 99, -7};
    intptr_t data = 0;
    for (size_t i = 0; i < std::size(selectors); ++i) {
        ZarvelResourceContext::SetCurrent("/the/host/resources");
        // Distinct made-up addresses, 0x1000, 0x1010 and on to 0x1070, compared but never
        // dereferenced.
        auto* record = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + 16 * i));
        // No selector times 7 gives -1, so an unwritten result shows even for selector 0, whose
        // answer is 0.
        int16_t result = -1;
        entry(selectors[i], record, &data, &result);
        ASSERT_EQ(calls->size(), i + 1);
        const FakeInnerCall& call = calls->back();
        EXPECT_EQ(call.selector, selectors[i]);
        EXPECT_EQ(call.record, record);
        EXPECT_EQ(call.data, &data);
        EXPECT_EQ(call.result, &result);
        EXPECT_EQ(call.resources, InnerBundle("StubWithFakeInner") + "/Contents/Resources");
        EXPECT_EQ(result, static_cast<int16_t>(selectors[i] * 7)) << "the inner plug-in's answer";
        EXPECT_EQ(ZarvelResourceContext::Current(), "/the/host/resources");
    }
    entry(3, nullptr, nullptr, nullptr);
    EXPECT_EQ(calls->back().result, nullptr) << "null pointers are passed on as they are";
    // Gives back only the reference taken above; the stub's own keeps the module loaded.
    dlclose(inner);
}

TEST_F(FilterStub, AMissingInnerBundleIsLoggedAndReportedToTheHost)
{
    std::string log;
    const Entry entry = LoadStub("StubWithoutInner", &log);
    ASSERT_NE(entry, nullptr);
    // Bind passes 69 to Failed when the inner bundle cannot be opened; a missing plug-ins folder
    // would give 52.
    EXPECT_NE(log.find("Event (-1) on line 69 of KalvaneFilterStubMain"), std::string::npos) << log;
    ZarvelResourceContext::SetCurrent("/the/host/resources");
    int16_t result = 0;
    entry(3, nullptr, nullptr, &result);
    EXPECT_EQ(result, kZarvelMissingFile) << "never left as a success";
    EXPECT_EQ(ZarvelResourceContext::Current(), "/the/host/resources");
}

TEST_F(FilterStub, AnInnerBundleWithoutTheEntryIsLogged)
{
    std::string log;
    const Entry entry = LoadStub("StubWithEntrylessInner", &log);
    ASSERT_NE(entry, nullptr);
    // Bind reaches 75 only after dlopen succeeded. The inner resources are known by then, so the
    // calls below still switch the context although there is no entry.
    EXPECT_NE(log.find("Event (-1) on line 75 of KalvaneFilterStubMain"), std::string::npos) << log;
    ZarvelResourceContext::SetCurrent("/the/host/resources");
    for (const int16_t selector : {0, 3, 5}) {
        int16_t result = 0;
        entry(selector, nullptr, nullptr, &result);
        EXPECT_EQ(result, kZarvelMissingFile);
        EXPECT_EQ(ZarvelResourceContext::Current(), "/the/host/resources");
    }
}

} // namespace
