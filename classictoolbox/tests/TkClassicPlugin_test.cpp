// The classic toolbox's host entry against a recording host: its basic
// suite offers an action control suite (when asked to) and a suites suite
// that keeps what plug-ins add.
#include "TkClassicPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ClassicResources.h"

namespace {

// The first two fields set how the host behaves, and the others record what the plug-in did to it.
// A test may change the settings between two calls to the plug-in.
struct RecordingHost {
    bool offersActionControl = true;
    SPErr addNotifyResult = kSPNoError;
    std::vector<std::string> calls;
    std::map<std::string, const void*> added; // suites plug-ins added
    PIActionNotifyProc notifier = nullptr;
};

// The suite functions are plain function pointers without a context argument, so they find the
// current test's host here. The fixture sets it before any call and clears it after the shut-down.
RecordingHost* gHost = nullptr;

SPErr AddNotify(SPPluginRef, DescriptorEventID event, PIActionNotifyProc proc, void*)
{
    // Unpacks the event code from its high byte down: 0x416C6C20 becomes "All ".
    const std::string code = {static_cast<char>(event >> 24), static_cast<char>(event >> 16),
                              static_cast<char>(event >> 8), static_cast<char>(event)};
    gHost->calls.push_back("add notify " + code);
    // The proc is kept even when the answer set for this test is an error.
    gHost->notifier = proc;
    return gHost->addNotifyResult;
}

SPErr RemoveNotify(SPPluginRef, DescriptorEventID)
{
    gHost->calls.push_back("remove notify");
    return kSPNoError;
}

// Checks the fixed arguments the plug-in is expected to pass, then files the table under its name.
// A second add of the same name would replace the first, and nothing is written through suite.
SPErr AddSuite(void* list, SPPluginRef host, const char* name, int32_t api, int32_t internal, const void* procs,
               void** suite)
{
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(api, 1);
    EXPECT_EQ(internal, 1);
    EXPECT_NE(suite, nullptr);
    gHost->added[name] = procs;
    return kSPNoError;
}

PSActionControlProcs MakeActionControl()
{
    // Value-initialised, so any entry not set here stays null.
    PSActionControlProcs procs{};
    procs.AddNotify = &AddNotify;
    procs.RemoveNotify = &RemoveNotify;
    return procs;
}

const PSActionControlProcs kActionControl = MakeActionControl();
const SPSuitesSuite kSuites = {&AddSuite};

// Logs each request before deciding on it, so refused ones appear in calls too. The version is
// logged but does not affect the answer.
SPErr Acquire(const char* name, int32_t version, const void** suite)
{
    gHost->calls.push_back("acquire " + std::string(name) + " " + std::to_string(version));
    if (std::strcmp(name, kPSActionControlSuiteName) == 0 && gHost->offersActionControl) {
        *suite = &kActionControl;
        return kSPNoError;
    }
    if (std::strcmp(name, kSPSuitesSuiteName) == 0) {
        *suite = &kSuites;
        return kSPNoError;
    }
    return kSPSuiteNotFoundError;
}

SPErr Release(const char* name, int32_t version)
{
    gHost->calls.push_back("release " + std::string(name) + " " + std::to_string(version));
    return kSPNoError;
}

Boolean IsEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Wires a message to the basic suite and that suite to the recording functions, so each test only
// has to send selectors.
class TkClassicPluginTest : public ::testing::Test {
protected:
    TkClassicPluginTest()
    {
        gHost = &host;
        basic.AcquireSuite = &Acquire;
        basic.ReleaseSuite = &Release;
        basic.IsEqual = &IsEqual;
        message.SPCheck = kSPCheckCode;
        message.basic = &basic;
    }
    ~TkClassicPluginTest() override
    {
        // The plug-in keeps state between calls, so every test ends with a shut-down, even one
        // that has already sent its own. It must run while gHost is set, because Release and
        // RemoveNotify write to it.
        static_cast<void>(PluginMain("SP Interface", "Shutdown", &message));
        gHost = nullptr;
    }
    SPErr call(const char* selector) { return PluginMain("SP Interface", selector, &message); }

    ClassicResources resources;
    RecordingHost host;
    SPBasicSuite basic{};
    SPMessageData message{};
};

TEST_F(TkClassicPluginTest, StartupReadsItsStringsAndOffersTheRegistryUnderBothNames)
{
    // Items 1 to 3 are the tutorials, about and menu titles, items 4 to 6 fill the three help menu
    // titles, and item 7 is the address.
    resources.writeStringList(kTkClassicStringsId, {"Tutorials…", "About Zarvel…", "Zarvel", "Help", "Aide", "Hilfe",
                                                    "http://www.zarvelsoftware.com/learn/"});
    ASSERT_EQ(call("Startup"), kSPNoError);
    const TkClassicStrings& strings = TkClassicPluginStrings();
    EXPECT_EQ(strings.tutorialsTitle, "Tutorials…");
    EXPECT_EQ(strings.aboutTitle, "About Zarvel…");
    EXPECT_EQ(strings.menuTitle, "Zarvel");
    EXPECT_EQ(strings.helpMenuTitles, (std::array<std::string, 3>{"Help", "Aide", "Hilfe"}));
    EXPECT_EQ(strings.tutorialsURL, "http://www.zarvelsoftware.com/learn/");
    EXPECT_TRUE(TkClassicNotifierInstalled());
    // Entry 0 is the acquire of the action control suite, so the notifier is added straight after
    // it.
    EXPECT_EQ(host.calls[1], "add notify All ");
    ASSERT_EQ(host.added.size(), 2u);
    // Both names must lead to the same table, so that entries made through one are found through
    // the other.
    EXPECT_EQ(host.added.at("Zarvel ICC Suite"), &TkClassicRegistryProcs());
    EXPECT_EQ(host.added.at("Zarvel ICC Suite Mach-O"), &TkClassicRegistryProcs());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "release SP Suites Suite 2"), host.calls.end());

    // Another plug-in uses what was offered; the shut-down frees the
    // entries, never the values.
    const auto* registry = static_cast<const TkLibICCProcs*>(host.added.at("Zarvel ICC Suite Mach-O"));
    // Two values go in under one code. Lookup finds the later one, b, and removing b brings a
    // back, so registering again covers an entry rather than overwriting it.
    int a = 1, b = 2;
    registry->Register(ZarvelFourCC("KaLv"), &a);
    registry->Register(ZarvelFourCC("KaLv"), &b);
    void* found = nullptr;
    ASSERT_TRUE(registry->Lookup(ZarvelFourCC("KaLv"), &found));
    EXPECT_EQ(found, &b);
    registry->Remove(ZarvelFourCC("KaLv"), &b);
    ASSERT_TRUE(registry->Lookup(ZarvelFourCC("KaLv"), &found));
    EXPECT_EQ(found, &a);
    // Codes are case-sensitive, and a failed lookup also clears the pointer it was given, which
    // still held &a.
    EXPECT_FALSE(registry->Lookup(ZarvelFourCC("kaLv"), &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(TkClassicRegistryCount(), 1u);

    host.calls.clear();
    ASSERT_EQ(call("Shutdown"), kSPNoError);
    EXPECT_EQ(TkClassicRegistryCount(), 0u);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(TkClassicNotifierInstalled());
    // The order matters: the notifier is removed through the action control suite, so that suite
    // can only be released afterwards.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"remove notify", "release bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee 2"}));
}

// With no string list written, start-up still succeeds and each string checked is empty, including
// the last of the help titles.
TEST_F(TkClassicPluginTest, WithoutItsStringListTheStringsAreEmpty)
{
    ASSERT_EQ(call("Startup"), kSPNoError);
    const TkClassicStrings& strings = TkClassicPluginStrings();
    EXPECT_EQ(strings.aboutTitle, "");
    EXPECT_EQ(strings.tutorialsURL, "");
    EXPECT_EQ(strings.helpMenuTitles[2], "");
}

TEST_F(TkClassicPluginTest, WithoutTheNotifierNothingIsOfferedAndTheErrorIsAnswered)
{
    resources.writeStringList(kTkClassicStringsId, {"Tutorials", "About"});
    host.offersActionControl = false;
    // The error from the failed acquire comes back as the result of the start-up.
    EXPECT_EQ(call("Startup"), kSPSuiteNotFoundError);
    EXPECT_EQ(TkClassicPluginStrings().aboutTitle, "About") << "the rest of the start-up still runs";
    EXPECT_TRUE(host.added.empty());

    host.offersActionControl = true;
    // Now the suite is there but the host refuses the notifier, and the host's own code is passed
    // on unchanged.
    host.addNotifyResult = ZarvelFourCC("!IMP");
    EXPECT_EQ(call("Startup"), ZarvelFourCC("!IMP"));
    EXPECT_FALSE(TkClassicNotifierInstalled());
    EXPECT_TRUE(host.added.empty());
    host.calls.clear();
    EXPECT_EQ(call("Shutdown"), kSPNoError);
    // The suite was acquired before the notifier was refused, so it is still held and must be
    // released once.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"release bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee 2"}))
        << "no notifier to remove";
}

// A caller or selector the plug-in does not handle gets kSPNoError and reaches no suite, while a
// null message on a start-up answers the error code 'Parm'.
TEST_F(TkClassicPluginTest, OtherCallersAndSelectorsAreAnsweredWithoutWork)
{
    EXPECT_EQ(PluginMain("Photoshop", "Startup", &message), kSPNoError);
    EXPECT_EQ(call("Reload"), kSPNoError);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(PluginMain("SP Interface", "Startup", nullptr), ZarvelFourCC("Parm"));
}

} // namespace
