/*
 * Compares generated AppleScript, which carries JavaScript inside it, with golden files, and
 * checks the two inputs it is built from. A file path is first turned into an escaped URL, the URL
 * goes into a JavaScript, and that is wrapped in an AppleScript for a named application. A change
 * at any of these steps therefore shows up as a difference from the golden text. URL escaping, the
 * length limit and the application names also have tests of their own, which narrow down where
 * such a difference began.
 */
#include "KvaneScripts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "KVIdentifiers.h"
#include "ScopedTestHome.h"

namespace {

// A path that holds everything a script's quoting could trip on.
const std::string kScriptImagePath = "/home/ann/Pictures/Bob's \"best\" \\ 100% caf\xC3\xA9.tif";
const std::string kScriptHome = "/home/ann";

std::string GoldenScript(const std::string& name)
{
    return ReadFileText(std::string(KV_BRIDGE_GOLDEN_DIR) + "/" + name);
}

std::string ScriptURL()
{
    std::string url;
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value. The test runs on after a failure here.
    EXPECT_TRUE(KvaneFileURLText(kScriptImagePath, kScriptHome, url));
    return url;
}

struct ScriptCase {
    const char* golden;
    int editMode;
    bool editAsSmartObject;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ScriptCase.
void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.golden;
}

class KvaneOpenScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KvaneOpenScripts, TheOpenScriptIsTheGoldenText)
{
    const std::string javaScript =
        KvaneOpenDocumentJavaScript(ScriptURL(), GetParam().editMode, GetParam().editAsSmartObject);
    EXPECT_EQ(KvaneAppleScriptText(KvaneEditorApplicationName(4), javaScript, false), GoldenScript(GetParam().golden));
}

// The flag is tried both ways only with mode 1; mode 2 has to give its smart object script with
// the flag off.
INSTANTIATE_TEST_SUITE_P(KvaneScripts, KvaneOpenScripts,
                         ::testing::Values(ScriptCase{"OpenOriginal.applescript", 0, false},
                                           ScriptCase{"OpenCopy.applescript", 1, false},
                                           ScriptCase{"OpenCopyAsSmartObject.applescript", 1, true},
                                           ScriptCase{"OpenAsSmartObject.applescript", 2, false}));

TEST(KvaneScripts, ThePluginScriptIsTheGoldenText)
{
    EXPECT_EQ(KvaneAppleScriptText(KvaneEditorApplicationName(1),
                                   KvaneRunPluginJavaScript(KVIdentifiers::kProductDomain), true),
              GoldenScript("RunPlugin.applescript"));
}

struct URLCase {
    const char* label;
    std::string path;
    std::string url;
};

void PrintTo(const URLCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneFileURLs : public ::testing::TestWithParam<URLCase> {};

TEST_P(KvaneFileURLs, ThePathIsEscapedForASingleQuotedScriptString)
{
    std::string url;
    ASSERT_TRUE(KvaneFileURLText(GetParam().path, kScriptHome, url));
    EXPECT_EQ(url, GetParam().url);
}

// HomeLookalike shares the characters of /home/ann but not the folder, so a bare prefix test would
// wrongly shorten it. In MultiByte each byte is escaped by itself: C3 A9 becomes %C3%A9.
INSTANTIATE_TEST_SUITE_P(KvaneScripts, KvaneFileURLs,
                         ::testing::Values(URLCase{"InHome", "/home/ann/a.tif", "file://~/a.tif"},
                                           URLCase{"HomeLookalike", "/home/anna/a.tif", "file:///home/anna/a.tif"},
                                           URLCase{"Apostrophe", "/x/Bob's.tif", "file:///x/Bob%27s.tif"},
                                           URLCase{"Quotes", "/x/\"a\" b.tif", "file:///x/%22a%22%20b.tif"},
                                           URLCase{"BackslashAndPercent", "/x/a\\b%c.tif", "file:///x/a%5Cb%25c.tif"},
                                           URLCase{"MultiByte", "/x/caf\xC3\xA9.tif", "file:///x/caf%C3%A9.tif"},
                                           URLCase{"NewLine", "/x/a\nb.tif", "file:///x/a%0Ab.tif"}),
                         [](const ::testing::TestParamInfo<URLCase>& info) { return std::string(info.param.label); });

TEST(KvaneScripts, AUrlLongerThanItsLimitIsRefused)
{
    std::string url = "unchanged";
    EXPECT_FALSE(KvaneFileURLText("/" + std::string(1016, 'a'), kScriptHome, url));
    EXPECT_EQ(url, "unchanged");
    EXPECT_TRUE(KvaneFileURLText("/" + std::string(1015, 'a'), kScriptHome, url));
    EXPECT_EQ(url.size(), 1023u);
}

// The range runs past both ends of the known values and over the gap at 3.
TEST(KvaneScripts, OnlyTheFourKnownFlavorsHaveAnApplication)
{
    for (int flavor = -1; flavor <= 7; ++flavor)
        EXPECT_EQ(KvaneEditorApplicationName(flavor) != nullptr,
                  flavor == 0 || flavor == 1 || flavor == 2 || flavor == 4)
            << flavor;
}

} // namespace
