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

namespace {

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
        module = dlopen(filter.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        KVFilterServices services;
        services.welcomePage = [this](const std::string& title, bool show, const std::string& url) {
            shown.push_back({title, show, url});
        };
        KVFilterServices::Install(std::move(services));
    }
    void TearDown() override
    {
        KVFilterServices::Install(KVFilterServices{});
        if (module != nullptr)
            dlclose(module);
    }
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

TEST_F(WelcomePage, ShowsThePageOfTheStringsTableFromApplicationSupport)
{
    ShowWelcomeDialog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Welcome to Kalvane 3");
    EXPECT_TRUE(shown[0].showAtStartup) << "the default";
    EXPECT_EQ(shown[0].url, "file://" + home.data() + "/Kalvane 3/Welcome/index.html");

    SetShowWelcome(false);
    ShowWelcomeDialog();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].showAtStartup);
    DoWelcomeDialog();
    EXPECT_EQ(shown.size(), 2u) << "the start-up variant honours the flag";
    SetShowWelcome(true);
    DoWelcomeDialog();
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(WelcomePage, AMissingHelpDocumentIsReported)
{
    EXPECT_EQ(LaunchFile("(STR_HELP_FILENAME)"), kZarvelMissingFile);
    EXPECT_EQ(LaunchFile("(STR_NO_SUCH_KEY)"), kZarvelMissingFile) << "an unknown key names no file there";
    EXPECT_FALSE(ApplyToNewLayer());
}

} // namespace
