/*
 * Checks how requests are dispatched by selector and which addresses the launcher refuses. The
 * services are replaced by recorders, so the table test opens no window and no browser. Each row
 * sets a current resource folder, dispatches one block, and then looks at the recorded call, the
 * result fields and the folder.
 */
#include "TkToolboxLib.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ZarvelResourceContext.h"

namespace {

struct Calls {
    std::vector<std::string> seen;
};

// The returned functions hold calls by reference, so it must outlive them.
TkToolboxServices Recording(Calls& calls)
{
    return {
        [&calls](int16_t dialog, int16_t picture, int16_t strings, int16_t text) {
            calls.seen.push_back("about " + std::to_string(dialog) + " " + std::to_string(picture) + " " +
                                 std::to_string(strings) + " " + std::to_string(text));
            // Changes the current folder on purpose, so the dispatcher has to put the caller's
            // folder back.
            ZarvelResourceContext::SetCurrent("/elsewhere");
        },
        [&calls](const char* text, int32_t length) -> int16_t {
            calls.seen.push_back("url " + std::string(text, static_cast<size_t>(length)));
            // Differs from the 0 expected for other selectors, so the test can tell that the
            // service's answer reached urlResult.
            return -43;
        },
        [&calls](bool user) -> int32_t {
            calls.seen.push_back(user ? "check by user" : "check at launch");
            ZarvelResourceContext::SetCurrent("/elsewhere");
            return 1;
        },
    };
}

TEST(TkToolboxLib, TheRequestTable)
{
    // The address proper has 39 characters and urlLength is 39, so the trailing "XX" must not
    // reach the service.
    const char url[] = "http://www.zarvelsoftware.com/tutorialsXX";
    struct Case {
        uint16_t selector;
        const char* call;  // nullptr: nothing happens
    } cases[] = {
        {kToolboxSelectorAbout, "about 26004 25003 25000 25000"},
        {kToolboxSelectorLaunchURLText, "url http://www.zarvelsoftware.com/tutorials"},
        {kToolboxSelectorCheckUpdate, "check by user"},
        {1, nullptr}, {7, nullptr}, {9, nullptr}, {0xFFFF, nullptr},
    };
    for (const auto& c : cases) {
        ZarvelResourceContext::SetCurrent("/product/Resources");
        Calls calls;
        ToolboxLibParamBlock block;
        block.selector = c.selector;
        block.urlText = url;
        block.urlLength = 39;
        block.updateCheckFlag = 1;
        // A copy for the unknown selectors, which must leave both result fields untouched.
        const ToolboxLibParamBlock before = block;
        TkDispatchRequest(block, Recording(calls));
        EXPECT_EQ(ZarvelResourceContext::Current(), "/product/Resources") << c.selector;
        if (c.call == nullptr) {
            EXPECT_TRUE(calls.seen.empty()) << c.selector;
            EXPECT_EQ(block.urlResult, before.urlResult);
            EXPECT_EQ(block.updateCheckResult, before.updateCheckResult);
            continue;
        }
        EXPECT_EQ(calls.seen, std::vector<std::string>{c.call}) << c.selector;
        // Each request writes only its own result; the other field stays 0.
        EXPECT_EQ(block.urlResult, c.selector == kToolboxSelectorLaunchURLText ? -43 : 0);
        EXPECT_EQ(block.updateCheckResult, c.selector == kToolboxSelectorCheckUpdate ? 1 : 0);
    }
    // The current folder is global, so it is cleared for the tests that follow.
    ZarvelResourceContext::SetCurrent("");
}

// Script, mail, option-like, empty and ftp addresses all answer -1, as does a null pointer with a
// positive length.
TEST(TkToolboxLib, OnlyWebAddressesAreLaunched)
{
    const char* refused[] = {"javascript:alert(1)", "mailto:x@y", "-h", ""};
    for (const char* address : refused)
        EXPECT_EQ(TkLaunchURLChars(address, static_cast<int32_t>(std::strlen(address))), -1) << address;
    EXPECT_EQ(TkLaunchURLChars(nullptr, 5), -1);
    // Starts at 7 so that the -1 is seen to be written.
    int16_t result = 7;
    TkLaunchURLText("ftp://x", 7, &result);
    EXPECT_EQ(result, -1);
    TkLaunchURLText("ftp://x", 7, nullptr);  // nothing reported, nothing breaks
}

} // namespace
