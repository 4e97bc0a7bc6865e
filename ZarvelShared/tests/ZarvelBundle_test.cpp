/*
 * Checks how a bundle is found, by an address in its module, by identifier or by folder path, and
 * what can then be read from it. The fixture loads a test bundle, and the address it gets back
 * leads to that bundle in the lookups. The path rules are tested on plain strings, and two folders
 * made on disk show what counts as a bundle.
 */
#include "ZarvelBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScopedTestHome.h"
#include "support/TestBundle.h"

namespace {

class Bundle : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the anchor
    // without checking it again.
    void SetUp() override { ASSERT_NE(anchor, nullptr) << "test bundle not loaded"; }
    const void* anchor = LoadTestBundle();
};

TEST_F(Bundle, FoundByAddressInItsModule)
{
    const auto bundle = ZarvelBundle::ContainingAddress(anchor);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->Path(), TestBundlePath());
    EXPECT_EQ(bundle->ResourcesPath(), TestBundlePath() + "/Contents/Resources");
    EXPECT_EQ(bundle->BuiltInPlugInsPath(), TestBundlePath() + "/Contents/PlugIns");
    EXPECT_EQ(bundle->ExecutablePath(), TestBundlePath() + "/Contents/Linux/TestBundle");
}

TEST_F(Bundle, FoundByIdentifier)
{
    const auto bundle = ZarvelBundle::WithIdentifier("com.zarvelsoftware.kalvane3.filter");
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->Path(), TestBundlePath());
    // An identifier that no bundle carries gives no value rather than some other bundle.
    EXPECT_FALSE(ZarvelBundle::WithIdentifier("com.zarvelsoftware.none").has_value());
    EXPECT_FALSE(ZarvelBundle::WithIdentifier("").has_value());
}

TEST_F(Bundle, InfoValues)
{
    // The trailing slash is dropped: Path() below comes back without it.
    const auto bundle = ZarvelBundle::FromPath(TestBundlePath() + "/");
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->Path(), TestBundlePath());
    EXPECT_EQ(bundle->Identifier(), "com.zarvelsoftware.kalvane3.filter");
    EXPECT_EQ(bundle->Version(), "3.0.7");
    EXPECT_EQ(bundle->ExecutableName(), "TestBundle");
    EXPECT_EQ(bundle->InfoValue("CFBundleNumber"), std::nullopt);  // not a string
    EXPECT_EQ(bundle->InfoValue("Missing"), std::nullopt);
}

TEST_F(Bundle, LocalizedStringsOfItsTables)
{
    const auto bundle = ZarvelBundle::ContainingAddress(anchor);
    ASSERT_TRUE(bundle.has_value());
    // A key is looked up in the named table alone. The same key asked of other tables below gives
    // no value, not the text found here.
    EXPECT_EQ(bundle->LocalizedString("STR_PROCESSING", "KVLocalizable"), "Processing…");
    // The parentheses are part of the key.
    EXPECT_EQ(bundle->LocalizedString("(STR_SELECT_PRESET)", ""), "Select a preset");
    EXPECT_EQ(bundle->LocalizedString("STR_PROCESSING", ""), std::nullopt);
    EXPECT_EQ(bundle->LocalizedString("STR_PROCESSING", "NoSuchTable"), std::nullopt);
}

TEST_F(Bundle, AddressOutsideABundledModule)
{
    // The test program lies in no bundle, and neither does its code.
    EXPECT_FALSE(ZarvelBundle::Main().has_value());
    // Static, so that its address lies in the test program's own image and not on the stack.
    static const int local = 0;
    EXPECT_FALSE(ZarvelBundle::ContainingAddress(&local).has_value());
    EXPECT_FALSE(ZarvelBundle::ContainingAddress(nullptr).has_value());
}

struct ModulePathCase {
    std::string module;
    std::string bundle;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModulePathCase. The quotes make an empty path visible in the output.
void PrintTo(const ModulePathCase& c, std::ostream* out) { *out << '"' << c.module << '"'; }

class BundlePathOfModule : public ::testing::TestWithParam<ModulePathCase> {};

TEST_P(BundlePathOfModule, Path)
{
    EXPECT_EQ(ZarvelBundle::BundlePathOfModule(GetParam().module), GetParam().bundle);
}

// The first path has all the parts: a bundle folder, Contents, Linux and a file name. The next
// four each lack one of them, in turn the file name, Linux, Contents and the bundle folder. The
// paths are judged as text, so the folders need not exist.
INSTANTIATE_TEST_SUITE_P(Cases, BundlePathOfModule,
                         ::testing::Values(ModulePathCase{"/a/B.plugin/Contents/Linux/B", "/a/B.plugin"},
                                           ModulePathCase{"/a/B.plugin/Contents/Linux/", ""},
                                           ModulePathCase{"/a/B.plugin/Contents/B", ""},
                                           ModulePathCase{"/a/B.plugin/Linux/B", ""},
                                           ModulePathCase{"/Contents/Linux/B", ""},
                                           ModulePathCase{"/usr/lib/libc.so.6", ""},
                                           ModulePathCase{"", ""}));

TEST(BundleFolder, WithoutInfoPlistIsNoBundle)
{
    ScopedTestHome home;
    const std::string folder = home.path() + "/Plain.plugin";
    // The folder layout is right, but without an Info.plist it does not make a bundle.
    std::filesystem::create_directories(folder + "/Contents/Linux");
    EXPECT_FALSE(ZarvelBundle::IsBundleFolder(folder));
    EXPECT_FALSE(ZarvelBundle::FromPath(folder).has_value());
}

TEST(BundleFolder, MalformedInfoPlistGivesNoValues)
{
    ScopedTestHome home;
    const std::string folder = home.path() + "/Broken.plugin";
    std::filesystem::create_directories(folder + "/Contents");
    // The text breaks off before the value and the closing tags. The file's presence is enough for
    // FromPath to give a bundle; its identifier then reads as empty.
    WriteFileText(folder + "/Contents/Info.plist", "<plist><dict><key>CFBundleIdentifier</key>");
    const auto bundle = ZarvelBundle::FromPath(folder);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->Identifier(), "");
}

} // namespace
