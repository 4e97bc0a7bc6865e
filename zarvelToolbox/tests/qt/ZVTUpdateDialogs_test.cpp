#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "BrowserRecorder.h"
#include "LoopbackHttpServer.h"
#include "ModalDriver.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZVTQtUpdatePresenter.h"
#include "ZVTResponsiveQuery.h"
#include "ZarvelAutoUpdateDialogController.h"

namespace {

class ZVTUpdateDialogs : public ::testing::Test {
protected:
    ZVTUpdateDialogs() { QtTestApp(); }

    BrowserRecorder browser;
    std::vector<std::string>& opened = browser.opened;
};

template <typename Widget>
Widget& Find(QDialog& dialog, const char* name)
{
    auto* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
}

TEST_F(ZVTUpdateDialogs, TheOfferShowsTheBuildAndDownloads)
{
    ZarvelAutoUpdateDialogController dialog({{3, 1, 0}, "Kalvane 3.1 adds things.", "http://info/", "http://dl/k"},
                                            true);
    ASSERT_NE(dialog.window(), nullptr);
    WhenModalShown([](QDialog& shown) {
        SaveWindowArtefact(shown);
        EXPECT_EQ(Find<QLabel>(shown, "_description").text(), "Kalvane 3.1 adds things.");
        EXPECT_TRUE(Find<QCheckBox>(shown, "_checkAtLaunchCheckbox").isChecked());
        Find<QPushButton>(shown, "_moreInfoButton").click();
        EXPECT_TRUE(shown.isVisible());
        Find<QCheckBox>(shown, "_checkAtLaunchCheckbox").setChecked(false);
        Find<QPushButton>(shown, "_downloadButton").click();
    });
    EXPECT_EQ(dialog.run(), 1);
    EXPECT_FALSE(dialog.checkAtLaunchCheckBox());
    EXPECT_EQ(opened, std::vector<std::string>{"http://info/"});
}

TEST_F(ZVTUpdateDialogs, MissingLinksDisableTheirButtons)
{
    ZarvelAutoUpdateDialogController dialog({{3, 1, 0}, "", "", ""}, false);
    ASSERT_NE(dialog.window(), nullptr);
    QDialog& window = *dialog.window();
    EXPECT_FALSE(Find<QPushButton>(window, "_downloadButton").isEnabled());
    EXPECT_FALSE(Find<QPushButton>(window, "_moreInfoButton").isEnabled());
    EXPECT_FALSE(Find<QLabel>(window, "_description").text().isEmpty());  // the interface file's text stays
    WhenModalShown([](QDialog& shown) { Find<QPushButton>(shown, "_skipButton").click(); });
    EXPECT_EQ(dialog.run(), 0);
}

TEST_F(ZVTUpdateDialogs, NoUpdateShowsTheMessageAndTheBox)
{
    ZarvelNoUpdateAvailableDialogController dialog(false, "You have the latest version.");
    ASSERT_NE(dialog.window(), nullptr);
    WhenModalShown([](QDialog& shown) {
        EXPECT_EQ(Find<QLabel>(shown, "_messageText").text(), "You have the latest version.");
        EXPECT_FALSE(Find<QCheckBox>(shown, "_checkAtLaunchCheckbox").isChecked());
        Find<QCheckBox>(shown, "_checkAtLaunchCheckbox").setChecked(true);
        SaveWindowArtefact(shown);
        Find<QPushButton>(shown, "_okButton").click();
    });
    dialog.run();
    EXPECT_TRUE(dialog.checkAtLaunchCheckBox());
}

// The whole check with its windows, against a feed on the loopback address;
// the windows keep running while the feed is awaited.
TEST_F(ZVTUpdateDialogs, ACheckKeepsTheWindowsLiveAndOffersTheDownload)
{
    ScopedTestHome home;
    const std::string feed = "<rss><channel><item><guid>M-ABC0300-3.10.0</guid>"
                             "<enclosure url=\"http://dl.invalid/K.tgz\"/></item></channel></rss>";
    // The body comes after a pause.
    LoopbackHttpServer server({LoopbackHttpServer::Reply{
        {"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(feed.size()) + "\r\n\r\n", feed}, 400}});
    ZVTUpdateInputs inputs;
    inputs.minimumVersion = 300;
    inputs.productCode = "ABC";
    inputs.bundleVersion = "3.9";
    inputs.feedAddress = server.url("/feed");
    ZVTUpdateEnvironment environment = ZVTUpdateEnvironment::Standard();
    environment.query = ZVTResponsiveQuery(environment.query);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    WhenModalShown([](QDialog& shown) { Find<QPushButton>(shown, "_downloadButton").click(); });
    ZVTQtUpdatePresenter presenter;
    EXPECT_EQ(RunUpdateCheck(inputs, true, presenter, environment), ZVTUpdateOutcome::kUpdateTaken);
    EXPECT_GT(ticks, 3);  // the event loop turned while the answer was on its way
    EXPECT_EQ(opened, std::vector<std::string>{"http://dl.invalid/K.tgz"});
}

} // namespace
