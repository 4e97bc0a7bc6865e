/*
 * Tests the update windows at three levels: the dialogs alone, a check run through the Qt
 * presenter, and the product's own check started from its bundles. An open window blocks its
 * caller, so a test first hands WhenModalShown a handler and then calls the code that opens the
 * window. The handler reads the widgets and clicks the button that ends the run. Addresses meant
 * for the browser land in the fixture's recorder, and feeds are served by a LoopbackHttpServer.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

#include "BrowserRecorder.h"
#include "KVIdentifiers.h"
#include "LoopbackHttpServer.h"
#include "ModalDriver.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZVTProductUpdateCheck.h"
#include "ZVTQtUpdatePresenter.h"
#include "ZVTResponsiveQuery.h"
#include "ZarvelAutoUpdateDialogController.h"
#include "ZarvelPreferences.h"

namespace {

class ZVTUpdateDialogs : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made, so the call stands in the
    // fixture's constructor, ahead of each test body.
    ZVTUpdateDialogs() { QtTestApp(); }

    BrowserRecorder browser;
    std::vector<std::string>& opened = browser.opened;
};

// Matches both object name and class, so a widget of the right name but another type counts as
// missing. EXPECT is used because ASSERT returns without a value and cannot stand in a function
// that returns a reference.
template <typename Widget> Widget& Find(QDialog& dialog, const char* name)
{
    auto* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
}

TEST_F(ZVTUpdateDialogs, TheOfferShowsTheBuildAndDownloads)
{
    // The item lists version, description, information link, download link and a link that needs a
    // secure connection. The second argument is the starting state of the check-at-launch box,
    // which the handler finds checked.
    ZarvelAutoUpdateDialogController dialog({{3, 1, 0}, "Kalvane 3.1 adds things.", "http://info/", "http://dl/k", ""},
                                            true);
    ASSERT_NE(dialog.window(), nullptr);
    WhenModalShown([](QDialog& shown) {
        SaveWindowArtefact(shown);
        EXPECT_EQ(Find<QLabel>(shown, "_description").text(), "Kalvane 3.1 adds things.");
        // isVisible() is false for any child of a window not yet shown, so the note is tested in
        // here rather than before run().
        EXPECT_FALSE(Find<QLabel>(shown, "_downloadNote").isVisible());
        EXPECT_TRUE(Find<QCheckBox>(shown, "_checkAtLaunchCheckbox").isChecked());
        Find<QPushButton>(shown, "_moreInfoButton").click();
        EXPECT_TRUE(shown.isVisible());
        Find<QCheckBox>(shown, "_checkAtLaunchCheckbox").setChecked(false);
        Find<QPushButton>(shown, "_downloadButton").click();
    });
    EXPECT_EQ(dialog.run(), 1);
    EXPECT_FALSE(dialog.checkAtLaunchCheckBox());
    // The download address is absent because the dialog only reports the choice, as 1 from run().
    // Opening it is left to the caller, as the full check further down shows.
    EXPECT_EQ(opened, std::vector<std::string>{"http://info/"});
}

TEST_F(ZVTUpdateDialogs, MissingLinksDisableTheirButtons)
{
    ZarvelAutoUpdateDialogController dialog({{3, 1, 0}, "", "", "", ""}, false);
    ASSERT_NE(dialog.window(), nullptr);
    QDialog& window = *dialog.window();
    EXPECT_FALSE(Find<QPushButton>(window, "_downloadButton").isEnabled());
    EXPECT_FALSE(Find<QPushButton>(window, "_moreInfoButton").isEnabled());
    EXPECT_FALSE(Find<QLabel>(window, "_description").text().isEmpty()); // the interface file's text stays
    WhenModalShown([](QDialog& shown) { Find<QPushButton>(shown, "_skipButton").click(); });
    EXPECT_EQ(dialog.run(), 0);
}

TEST_F(ZVTUpdateDialogs, ASecureOnlyDownloadIsDisabledAndSaysWhy)
{
    ZVTUpdateItem item{{3, 1, 0}, "Kalvane 3.1", "http://info/", "", "https://dl.invalid/K.tgz"};
    ZarvelAutoUpdateDialogController dialog(item, true);
    ASSERT_NE(dialog.window(), nullptr);
    WhenModalShown([](QDialog& shown) {
        EXPECT_FALSE(Find<QPushButton>(shown, "_downloadButton").isEnabled());
        const QLabel& note = Find<QLabel>(shown, "_downloadNote");
        EXPECT_TRUE(note.isVisible());
        EXPECT_TRUE(note.text().contains("https://dl.invalid/K.tgz"));
        EXPECT_TRUE(note.text().contains("cannot download"));
        SaveWindowArtefact(shown);
        Find<QPushButton>(shown, "_skipButton").click();
    });
    EXPECT_EQ(dialog.run(), 0);
    EXPECT_TRUE(opened.empty());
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
    // The guid carries the product code and line from the inputs below, ABC and 0300, then the
    // version. 3.10.0 has to count as newer than 3.9: compared number by number 10 beats 9, while
    // a plain text comparison would put "3.10" first and offer nothing.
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

    // The server waits 400 ms between headers and body, which leaves room for about twenty ticks
    // at 20 ms. Asking for more than three allows for a slow machine.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    WhenModalShown([](QDialog& shown) { Find<QPushButton>(shown, "_downloadButton").click(); });
    ZVTQtUpdatePresenter presenter;
    EXPECT_EQ(RunUpdateCheck(inputs, true, presenter, environment), ZVTUpdateOutcome::kUpdateTaken);
    EXPECT_GT(ticks, 3); // the event loop turned while the answer was on its way
    EXPECT_EQ(opened, std::vector<std::string>{"http://dl.invalid/K.tgz"});
}

// The product's own check, end to end: its built bundle names the product
// line and version, the toolbox's bundle the messages, and the feed is the
// one the toolbox's preference points at, on the loopback address.
class ProductUpdateCheck : public ZVTUpdateDialogs {
protected:
    void pointFeedAt(const std::string& address)
    {
        // The check takes its address from this preference and not from a parameter, so this must
        // run before check(). The helper returns void because ASSERT_EQ does a bare return.
        ZarvelPreferences prefs(KVIdentifiers::kToolboxDomain);
        ASSERT_EQ(prefs.putString(kAutoUpdateURLKey, address), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    // With true, the check reports through a window even when nothing is newer or the feed fails,
    // and repeated calls in the same home still ask the server. With false, it returns kUpToDate
    // without a window and may answer kNotDue.
    ZVTUpdateOutcome check(bool userInitiated)
    {
        return ZVTCheckProductUpdate(
            ZarvelBundle::FromPath(std::string(KV_PLUGINS_DIR) +
                                   "/KalvaneFilterStub.plugin/Contents/PlugIns/KalvaneFilter.plugin"),
            "KVLocalizable", ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH), userInitiated);
    }
    static std::string Feed(const std::string& guid)
    {
        // The first ten characters are the product and line, so "M-KLV0300-3.0.10" leaves "3.0.10"
        // and the description reads "Kalvane 3.0.10", the text the offer is compared with.
        return "<rss><channel><item><guid>" + guid + "</guid><description>Kalvane " + guid.substr(10) +
               "</description><enclosure url=\"http://127.0.0.1/K.tgz\"/></item></channel></rss>";
    }

    ScopedTestHome home;
};

TEST_F(ProductUpdateCheck, AsksTheFeedAndSaysWhatItFound)
{
    struct Case {
        const char* name;
        std::optional<LoopbackHttpServer::Reply> reply; // none: nothing listens
        ZVTUpdateOutcome expected;
        const char* message; // of the no-update window; null: the offer
    } cases[] = {
        {"newer", LoopbackHttpServer::Ok(Feed("M-KLV0300-3.0.10")), ZVTUpdateOutcome::kUpdateOffered, nullptr},
        {"same", LoopbackHttpServer::Ok(Feed("M-KLV0300-3.0.0")), ZVTUpdateOutcome::kUpToDate,
         "You have the latest version."},
        {"another line", LoopbackHttpServer::Ok(Feed("M-KLV0200-9.0.0")), ZVTUpdateOutcome::kUpToDate,
         "You have the latest version."},
        {"malformed", LoopbackHttpServer::Ok("<html>Not Found</html>"), ZVTUpdateOutcome::kCouldNotCheck,
         "The update server could not be reached. Please try again later."},
        {"unreachable", std::nullopt, ZVTUpdateOutcome::kCouldNotCheck,
         "The update server could not be reached. Please try again later."},
    };
    for (const Case& c : cases) {
        std::optional<LoopbackHttpServer> server;
        if (c.reply) {
            server.emplace(std::vector<LoopbackHttpServer::Reply>{*c.reply});
            pointFeedAt(server->url("/feed"));
        } else {
            // Taking the port from a server that is then destroyed gives an address that was valid
            // a moment ago, so the connection itself fails and not the parsing of the address.
            LoopbackHttpServer closed({});
            pointFeedAt(closed.url("/feed")); // the port is free again once it has gone
        }
        QString shownText;
        WhenModalShown([&](QDialog& shown) {
            if (c.message != nullptr) {
                shownText = Find<QLabel>(shown, "_messageText").text();
                SaveWindowArtefact(shown, c.name);
                Find<QPushButton>(shown, "_okButton").click();
            } else {
                shownText = Find<QLabel>(shown, "_description").text();
                Find<QPushButton>(shown, "_skipButton").click();
            }
        });
        EXPECT_EQ(check(true), c.expected) << c.name;
        EXPECT_EQ(shownText.toStdString(), c.message != nullptr ? c.message : "Kalvane 3.0.10") << c.name;
        if (server) {
            ASSERT_EQ(server->requests().size(), 1u) << c.name;
            // The 35 characters stop right after "HTTP/1.", so the test holds for a client that
            // speaks 1.0 or 1.1.
            EXPECT_EQ(server->requests()[0].substr(0, 35), "GET /feed?product=M-KLV0300 HTTP/1.") << c.name;
        }
    }
}

TEST_F(ProductUpdateCheck, TheCheckAtLaunchAsksOnceAndSaysNothingWhenNothingIsNewer)
{
    LoopbackHttpServer server({LoopbackHttpServer::Ok(Feed("M-KLV0300-3.0.0"))});
    pointFeedAt(server.url("/feed"));
    // Bound to the test: once it has ended, the timer must not close a
    // window of the next test run in this process.
    QObject testLifetime;
    // A modal window put up by the silent check would wait for a click that no handler here gives.
    // Closing it after three seconds lets the test go on.
    QTimer::singleShot(3000, &testLifetime, [] {
        if (QApplication::activeModalWidget() != nullptr)
            QApplication::activeModalWidget()->close();
    });
    EXPECT_EQ(check(false), ZVTUpdateOutcome::kUpToDate);
    EXPECT_EQ(server.requests().size(), 1u);
    // The unchanged request count shows that the second call ended before it reached the server,
    // whose script holds a single reply.
    EXPECT_EQ(check(false), ZVTUpdateOutcome::kNotDue) << "at most once per interval";
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
