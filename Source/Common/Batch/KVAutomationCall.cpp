/*
 * Holds the host message and basic suite of the current call in two file-level pointers and passes
 * the suite on to the other code that talks to the host. Begin has to come before anything that
 * acquires a suite, and End withdraws the suite from the three places Begin gave it to.
 */
#include "KVAutomationCall.h"

#include "HostActionSuites.h"
#include "ZarvelHostSuite.h"
#include "ZarvelUnicode.h"

namespace {

PSActionsPlugInMessage* gMsgData = nullptr;
SPBasicSuite* sSPBasic = nullptr;

constexpr uint32_t kMaxNameUnits = 1024;

} // namespace

namespace KVAutomationCall {

void Begin(PSActionsPlugInMessage* message)
{
    gMsgData = message;
    // A null message gives a null suite, which is then passed on in the same way.
    sSPBasic = message != nullptr ? message->d.basic : nullptr;
    HostActionSuites::SetBasicSuite(sSPBasic);
    // The shared code that reaches the host outside a filter record (the
    // composites of the surrounding layers) speaks through this call.
    ZarvelHostBasicSuite::Set(sSPBasic);
}

void End()
{
    sSPBasic = nullptr;
    HostActionSuites::SetBasicSuite(nullptr);
    ZarvelHostBasicSuite::Set(nullptr);
}

PSActionsPlugInMessage* Message() { return gMsgData; }

PIActionParameters* Parameters() { return gMsgData != nullptr ? gMsgData->actionParameters : nullptr; }

SPBasicSuite* Basic() { return sSPBasic; }

std::string PluginName()
{
    const ZarvelHostSuite<PSUIHooksSuite> hooks(sSPBasic, kPSUIHooksSuiteName, kPSUIHooksSuiteVersion);
    const ZarvelHostSuite<ASZStringSuite> zstrings(sSPBasic, kASZStringSuiteName, kASZStringSuiteVersion);
    if (!hooks || !zstrings || hooks->PluginName == nullptr || gMsgData == nullptr)
        return {};
    ASZString name = nullptr;
    // The host hands out a string reference here, so every path below this test must reach
    // Release.
    if (hooks->PluginName(gMsgData->d.self, &name) != 0 || name == nullptr)
        return {};
    std::string text;
    const uint32_t length = zstrings->LengthAsUnicodeCString(name);
    // A longer name is not read and the result is empty, but the reference is still released.
    if (length <= kMaxNameUnits) {
        // One unit more than the length holds the terminator: a name of 10 units needs 11.
        std::u16string units(size_t{length} + 1, u'\0');
        if (zstrings->AsUnicodeCString(name, reinterpret_cast<uint16_t*>(units.data()), length + 1, true) == 0)
            ZarvelUnicode::AppendUTF8(text, units.c_str(), units.size());
    }
    static_cast<void>(zstrings->Release(name));
    return text;
}

} // namespace KVAutomationCall
