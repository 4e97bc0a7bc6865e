/*
 * Checks how the inputs of an update check are gathered from two bundles: a caller's bundle
 * written to a temporary folder for each test, and the built toolbox bundle or none. The tests
 * compare the gathered fields with the keys written, and cover absent, empty and self-answering
 * keys.
 */
#include "ZVTBundleStrings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedTestHome.h"

namespace {

// A caller's bundle with an Info.plist and a strings table.
ZarvelBundle WriteCallerBundle(const std::string& folder, const std::string& version, const std::string& strings)
{
    // The folders must exist before the two files are written. The strings table goes into the
    // English folder, under the name the tests pass as table.
    std::filesystem::create_directories(folder + "/Contents/Resources/en.lproj");
    WriteFileText(folder + "/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>com.zarvelsoftware.kalvane3.filter</string>"
                  "<key>CFBundleVersion</key><string>" + version + "</string></dict></plist>\n");
    WriteFileText(folder + "/Contents/Resources/en.lproj/KVLocalizable.strings", strings);
    // Dereferenced without a test, so the files written above must form a bundle that FromPath
    // accepts.
    return *ZarvelBundle::FromPath(folder);
}

// The caller's table gives both product code keys to show which wins: "ABC" from the auto-update
// key, not "OLD". The interval, address and messages are not in that table.
TEST(ZVTBundleStrings, InputsFromTheCallerAndTheToolbox)
{
    ScopedTestHome home;
    const auto toolbox = ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH);
    ASSERT_TRUE(toolbox.has_value());
    const auto caller = WriteCallerBundle(home.path() + "/Caller.plugin", "3.10.1",
                                          "\"kMinimumProductVersionKey\" = \"300\";\n"
                                          "\"kProductCodeKey\" = \"OLD\";\n"
                                          "\"kAutoUpdateProductCodeKey\" = \"ABC\";\n");
    const ZVTUpdateInputs inputs = ZVTUpdateInputsFromBundles(caller, "KVLocalizable", toolbox);
    EXPECT_EQ(inputs.minimumVersion, 300);
    EXPECT_EQ(inputs.productCode, "ABC");
    EXPECT_EQ(inputs.bundleVersion, "3.10.1");
    // 604800 seconds are seven days.
    EXPECT_EQ(ZVTUpdateInterval(inputs.intervalText), 604800);
    EXPECT_EQ(inputs.feedAddress.substr(0, 7), "http://");
    EXPECT_FALSE(inputs.couldNotConnectMessage.empty());
    EXPECT_FALSE(inputs.noUpdateMessage.empty());
    EXPECT_NE(inputs.couldNotConnectMessage, inputs.noUpdateMessage);
}

// A value equal to its own key counts as no value, so the minimum version stays unset instead of
// failing as a number. An empty product code stays empty, and without a bundle there is no
// version.
TEST(ZVTBundleStrings, AKeyThatAnswersItselfIsMissing)
{
    ScopedTestHome home;
    const auto caller = WriteCallerBundle(home.path() + "/Caller.plugin", "3.0",
                                          "\"kMinimumProductVersionKey\" = \"kMinimumProductVersionKey\";\n"
                                          "\"kProductCodeKey\" = \"\";\n");
    const ZVTUpdateInputs inputs = ZVTUpdateInputsFromBundles(caller, "KVLocalizable", std::nullopt);
    EXPECT_EQ(inputs.minimumVersion, std::nullopt);
    EXPECT_EQ(inputs.productCode, "");
    EXPECT_EQ(ZVTLookupKey(caller, "KVLocalizable", "kNothing"), std::nullopt);
    EXPECT_EQ(ZVTUpdateInputsFromBundles(std::nullopt, "KVLocalizable", std::nullopt).bundleVersion, std::nullopt);
}

} // namespace
