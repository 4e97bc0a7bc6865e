// The welcome page and help documents, with the real filter bundle loaded
// so that its strings table names them.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVFilterLaunchProxy.h"
#include "KVFilterServices.h"
#include "KVPreferences.h"
#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"
#include "ZarvelFileUtils.h"

namespace {

// The arguments of one call to the welcomePage service, kept so that a test can inspect what would
// have been displayed.
struct Shown {
    std::string title;
    bool showAtStartup;
    std::string url;
};

class WelcomePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string filter = std::string(KV_PLUGINS_DIR) +
                                   "/KalvaneFilterStub.plugin/Contents/PlugIns/KalvaneFilter.plugin/Contents/Linux/"
                                   "KalvaneFilter";
        // RTLD_NOW resolves the bundle's symbols at load, so an unresolved one fails here with
        // dlerror's text. RTLD_LOCAL keeps its symbols from being used to resolve those of
        // libraries loaded later.
        module = dlopen(filter.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        KVFilterServices services;
        // The callback holds this, so it must not outlive the fixture; TearDown replaces it.
        services.welcomePage = [this](const std::string& title, bool show, const std::string& url) {
            shown.push_back({title, show, url});
        };
        KVFilterServices::Install(std::move(services));
    }
    void TearDown() override
    {
        // Empty services go in first, to drop the callback into this fixture. TearDown also runs
        // after a fatal failure in SetUp, which is why module may still be null below.
        KVFilterServices::Install(KVFilterServices{});
        if (module != nullptr)
            dlclose(module);
    }
    // Goes through the stored preferences rather than a test hook, and synchronizes so that the
    // value is written before the dialog code reads it.
    void SetShowWelcome(bool value)
    {
        KVPreferences prefs;
        ASSERT_EQ(prefs.putBool(KVPreferences::kShowWelcomeDialog, value), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }

    ScopedTestHome home;
    void* module = nullptr;
    std::vector<Shown> shown;
};

// The path of a file: address, without its fragment.
std::string LocalPath(const std::string& url)
{
    EXPECT_EQ(url.substr(0, 7), "file://") << url;
    std::string path = url.substr(7, url.find('#') == std::string::npos ? std::string::npos : url.find('#') - 7);
    // Each %XX becomes one character, so "%20" turns into a space. The search resumes after the
    // decoded character, so "%2520" ends as "%20" and is not decoded twice.
    for (size_t at = path.find('%'); at != std::string::npos; at = path.find('%', at + 1))
        path.replace(at, 3, 1, static_cast<char>(std::stoi(path.substr(at + 1, 2), nullptr, 16)));
    return path;
}

// Tests compare decoded paths with this folder, to tell the bundle's own pages from a copy in the
// user's data folder.
const std::string kShipped = std::string(KV_PLUGINS_DIR) +
                             "/KalvaneFilterStub.plugin/Contents/PlugIns/KalvaneFilter.plugin/Contents/SharedSupport";

TEST_F(WelcomePage, ShowsTheShippedPageUnlessTheUserPutOneInPlace)
{
    ShowWelcomeDialog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Welcome to Kalvane 3");
    EXPECT_TRUE(shown[0].showAtStartup) << "the default";
    EXPECT_EQ(LocalPath(shown[0].url), kShipped + "/Kalvane 3/Welcome/index.html");
    EXPECT_NE(shown[0].url.find("/Kalvane%203/Welcome/index.html"), std::string::npos) << "the address is encoded";
    EXPECT_NE(ReadFileText(LocalPath(shown[0].url)).find("<h1>Welcome to Kalvane 3</h1>"), std::string::npos);

    // The flag does not stop ShowWelcomeDialog; it is only passed on as the state of the start-up
    // box. DoWelcomeDialog shows nothing while it is off, so the count stays at 2 until the flag
    // is set again.
    SetShowWelcome(false);
    ShowWelcomeDialog();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].showAtStartup);
    DoWelcomeDialog();
    EXPECT_EQ(shown.size(), 2u) << "the start-up variant honours the flag";
    SetShowWelcome(true);
    DoWelcomeDialog();
    ASSERT_EQ(shown.size(), 3u);

    // The same relative path under the user's data folder wins over the shipped page, and its
    // presence is looked up on each call: the earlier calls in this test got the shipped one.
    const std::string own = home.data() + "/Kalvane 3/Welcome/index.html";
    ASSERT_TRUE(MakeFolders(home.data() + "/Kalvane 3/Welcome", 0700));
    WriteFileText(own, "<p>Ours</p>");
    ShowWelcomeDialog();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(LocalPath(shown[3].url), own);
}

// Every help item of the mode windows names a page that is shipped, and
// the part of it the item points at.
TEST_F(WelcomePage, EveryHelpItemOpensItsPageInTheWelcomeWindow)
{
    const char* keys[] = {"(STR_HELP_FILENAME)",
                          "(STR_GETTING_STARTED_FILENAME)",
                          "(STR_ADVANCED_TECHNIQUES_FILENAME)",
                          "(STR_HELP_LAUNCH_FILENAME)",
                          "(STR_HELP_USING_WIZARD_FILENAME)",
                          "(STR_HELP_TONE_CONTROL_FILENAME)",
                          "(STR_HELP_COLOR_CONTROL_FILENAME)",
                          "(STR_HELP_EPIBLEND_CONTROL_FILENAME)",
                          "(STR_HELP_DETAIL_CONTROL_FILENAME)",
                          "(STR_HELP_BATCH_FILENAME)",
                          "(STR_HELP_PRESETS_FILENAME)",
                          "(STR_HELP_SMART_FILTER_FILENAME)",
                          "(STR_HELP_LIGHTROOM_FILENAME)",
                          "(STR_HELP_APERTURE_FILENAME)"};
    for (const char* key : keys) {
        // Emptied for each key, so that a size of 1 means this key opened exactly one page.
        shown.clear();
        ASSERT_EQ(LaunchFile(key), 0) << key;
        ASSERT_EQ(shown.size(), 1u) << key;
        EXPECT_EQ(shown[0].title, "Kalvane 3 Help");
        EXPECT_FALSE(shown[0].showAtStartup) << "the help window has no start-up box";
        const std::string path = LocalPath(shown[0].url);
        // The test home holds no page of its own, so each path must begin with the shipped folder.
        EXPECT_EQ(path.substr(0, kShipped.size()), kShipped) << key;
        const std::string page = ReadFileText(path);
        EXPECT_NE(page.find("<h1>"), std::string::npos) << key;
        // A fragment is optional, but when there is one the page must contain that exact id:
        // "#tone" would need id="tone" in its text. Otherwise the window would open at the top of
        // the page instead of at the topic.
        if (const size_t hash = shown[0].url.find('#'); hash != std::string::npos) {
            EXPECT_NE(page.find("id=\"" + shown[0].url.substr(hash + 1) + "\""), std::string::npos) << key;
        }
    }
}

TEST_F(WelcomePage, AKeyThatNamesNoDocumentIsReported)
{
    EXPECT_EQ(LaunchFile("(STR_NO_SUCH_KEY)"), kZarvelMissingFile) << "an unknown key names no file there";
    // The failure is returned before anything is displayed, so no empty window appears.
    EXPECT_TRUE(shown.empty());
    // Only the welcomePage service is installed here, and with no other callback ApplyToNewLayer
    // answers false.
    EXPECT_FALSE(ApplyToNewLayer());
}

} // namespace
