/*
 * Runs the welcome and help windows for real and checks what they show, where their links lead and
 * what they answer on closing. The calls that open a window block until it closes, so each test
 * first queues a callback that inspects the window from inside its modal run and then presses
 * Close. Addresses meant for the browser land in a recorder, which the tests read during or after
 * the run.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "BrowserRecorder.h"
#include "ModalDriver.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZTBWelcomeDialogController.h"
#include "ZarvelToolbox.h"

namespace {

// Gives each test a fresh home folder with two linked pages and a recorder in place of the
// browser. The second page lies beside the first so that the relative link between them resolves.
class ZTBWelcomeDialog : public ::testing::Test {
protected:
    ZTBWelcomeDialog()
    {
        QtTestApp();
        page = home.path() + "/welcome.html";
        WriteFileText(page, "<h1>Welcome to Kalvane</h1><p>Start with a photograph.</p>"
                            "<p><a href=\"http://www.zarvelsoftware.com/tutorials\">Tutorials</a> "
                            "<a href=\"second.html\">More</a></p>");
        WriteFileText(home.path() + "/second.html", "<p>The second page.</p>");
    }
    ScopedTestHome home;
    BrowserRecorder browser;
    // A short name for the recorder's list. Members are initialised in order of declaration, so
    // this must stay below browser.
    std::vector<std::string>& opened = browser.opened;
    std::string page;
};

// The window must contain a text browser, since the search result is dereferenced unchecked.
QTextBrowser& PageView(QDialog& dialog)
{
    return *dialog.findChild<QTextBrowser*>();
}

TEST_F(ZTBWelcomeDialog, ALocalPageShowsInTheWindowAndOutsideLinksGoToTheBrowser)
{
    WhenModalShown([this](QDialog& shown) {
        QTextBrowser& view = PageView(shown);
        EXPECT_TRUE(view.toPlainText().contains("Welcome to Kalvane"));
        // The start-up box belongs to the other entry point; here it stays hidden even though 1 is
        // passed.
        EXPECT_FALSE(shown.findChild<QCheckBox*>("myShowAtStartup")->isVisible());
        SaveWindowArtefact(shown);
        // Emitting the signal stands in for a mouse click, so the test need not know where the
        // link is drawn.
        emit view.anchorClicked(QUrl("http://www.zarvelsoftware.com/tutorials"));
        EXPECT_EQ(opened, std::vector<std::string>{"http://www.zarvelsoftware.com/tutorials"});
        emit view.anchorClicked(QUrl("second.html"));
        EXPECT_TRUE(view.toPlainText().contains("The second page."));
        // Still one address: the relative link was followed inside the window and did not reach
        // the browser as well.
        EXPECT_EQ(opened.size(), 1u);
        // Without this click the modal run, and with it the call below, would not return.
        shown.findChild<QPushButton*>("myCloseButton")->click();
    });
    doNonPrefWelcomeDialog("Welcome", 1, page.c_str());
}

TEST_F(ZTBWelcomeDialog, AnOutsideAddressOpensInTheBrowser)
{
    WhenModalShown([](QDialog& shown) {
        // The window still opens for an outside address and shows it as text, so the user can see
        // where the page went.
        EXPECT_TRUE(PageView(shown).toPlainText().contains("http://www.zarvelsoftware.com/welcome"));
        shown.findChild<QPushButton*>("myCloseButton")->click();
    });
    doNonPrefWelcomeDialog("Welcome", 0, "http://www.zarvelsoftware.com/welcome");
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.zarvelsoftware.com/welcome"});
}

TEST_F(ZTBWelcomeDialog, TheBoxStateIsAnsweredWhenTheWindowCloses)
{
    // The answer is the state of the box at closing: the initial state, flipped if the box was
    // clicked. Starting at 1 with a click gives 0.
    struct Case {
        unsigned char initial;
        bool tick;
        int expected;
    } cases[] = {{0, true, 1}, {0, false, 0}, {1, false, 1}, {1, true, 0}};
    for (const auto& c : cases) {
        WhenModalShown([this, c](QDialog& shown) {
            auto* box = shown.findChild<QCheckBox*>("myShowAtStartup");
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->isChecked(), c.initial != 0);
            if (c.tick)
                box->click();
            // One picture is enough for the four cases, so only the freshly ticked box is saved.
            if (c.initial == 0 && c.tick)
                SaveWindowArtefact(shown);
            shown.findChild<QPushButton*>("myCloseButton")->click();
        });
        EXPECT_EQ(doWelcomeDialog("Welcome", c.initial, page.c_str()), c.expected)
            << int(c.initial) << " " << c.tick;
    }
}

// A window that cannot be made changed nothing the user chose: the page
// keeps showing at start-up, whatever the caller passed.
TEST_F(ZTBWelcomeDialog, AWindowThatCannotBeMadeAnswersShowAtStartup)
{
    for (const int initial : {0, 1}) {
        // The last argument names a window that does not exist, which makes creation fail. Both
        // initial values are tried because 0 shows that the answer is a fixed 1 and not the value
        // passed in. No callback is queued, as no dialog appears.
        ZTBWelcomeDialogController missing("Welcome", initial, page, "NoSuchWindow");
        EXPECT_EQ(missing.RunForShowAtStartup(), 1) << initial;
        EXPECT_EQ(missing.window(), nullptr);
    }
}

// The product's own pages, as the filter's bundle ships them and as the
// help items address them: encoded, with the part of the page to show.
TEST_F(ZTBWelcomeDialog, TheShippedHelpPagesShowWithTheirLinks)
{
    // A file address rather than a path, so the space in the folder name is written as %20 and a
    // part of the page can follow after a # sign.
    const std::string shipped =
        "file://" KV_PLUGINS_DIR
        "/KalvaneFilterStub.plugin/Contents/PlugIns/KalvaneFilter.plugin/Contents/SharedSupport/"
        "Kalvane%203/";
    struct Page {
        const char* address;
        const char* heading;
        const char* name;
    } pages[] = {
        {"Welcome/index.html", "Welcome to Kalvane 3", "welcome"},
        {"Help/index.html", "Kalvane 3 Help", "help"},
        {"Help/full-control.html#detail", "Full control", "fullcontrol"},
    };
    for (const Page& page : pages) {
        WhenModalShown([&](QDialog& shown) {
            QTextBrowser& view = PageView(shown);
            EXPECT_TRUE(view.toPlainText().startsWith(page.heading)) << page.address;
            EXPECT_EQ(shown.windowTitle(), "Kalvane 3 Help");
            // Only an address with a part after the # must open scrolled down; a scroll value of 0
            // would mean the part was ignored and the top shown.
            if (std::string(page.address).find('#') != std::string::npos) {
                EXPECT_GT(view.verticalScrollBar()->value(), 0) << "the page shows the part asked for";
            }
            SaveWindowArtefact(shown, page.name);
            // Follows one link between the shipped pages: it must resolve against the folder of
            // the help page and stay in the window, leaving the recorder empty.
            if (std::string(page.name) == "help") {
                emit view.anchorClicked(QUrl("batch.html"));
                EXPECT_TRUE(view.toPlainText().startsWith("Batch processing"));
                EXPECT_TRUE(opened.empty());
            }
            shown.findChild<QPushButton*>("myCloseButton")->click();
        });
        doNonPrefWelcomeDialog("Kalvane 3 Help", 0, (shipped + page.address).c_str());
    }
}

} // namespace
