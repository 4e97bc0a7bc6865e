/*
 * Drives the real about box and update windows in a Qt application, from the first click to the
 * saved file. Since a modal window blocks the code that opened it, each test arranges with
 * WhenModalShown what to do inside the window, then makes the blocking call and checks the
 * outcome. Widgets are found by their object names, so those names are part of what the window
 * code must keep. Loopback servers play the feed and the download, and temporary folders stand for
 * the product's resources and the user's home.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

#include "ClassicResources.h"
#include "LoopbackHttpServer.h"
#include "ModalDriver.h"
#include "QtTestApp.h"
#include "TkClassicAboutBox.h"
#include "TkClassicUpdate.h"
#include "TkClassicUpdatePresenter.h"
#include "TkStyleRuns.h"
#include "TkToolboxLib.h"
#include "ZarvelResourceContext.h"
#include "WindowArtefacts.h"

namespace {

class TkClassicWindows : public ::testing::Test {
protected:
    // The application must exist before a test creates any widget.
    TkClassicWindows() { QtTestApp(); }
    ClassicResources resources;
};

QLabel& CreditsArea(TkClassicAboutBox& box)
{
    return *box.window().findChild<QLabel*>("creditsArea");
}

TEST_F(TkClassicWindows, TheAboutBoxWalksItsCredits)
{
    QImage picture(300, 180, QImage::Format_RGB32);
    picture.fill(QColor(150, 60, 40));
    // Qt chooses the image format from the file's suffix, so the picture is saved as .png and only
    // then renamed to the resource's .bin name.
    picture.save(QString::fromStdString(resources.folder() + "/picture.png"));
    std::filesystem::create_directories(resources.folder() + "/PICT");
    std::filesystem::rename(resources.folder() + "/picture.png", resources.folder() + "/PICT/25003.bin");
    resources.writeText("TEXT", 25000, "Programming: the Zarvel team");
    resources.writeText("TEXT", 25001, "Thanks to our testers");
    resources.writeText("TEXT", 25002, "Made with care");
    // The first three items are left blank; item 5, "Version ", is joined with the version
    // resource to give the line checked below.
    resources.writeStringList(25000, {"", "", "", "Kalvane 3", "Version ", "Colour and tone", "for photographs",
                                      "http://www.zarvelsoftware.com/"});
    resources.write("vers", 1, {3, 0x02, 0x80, 0, 0, 0, 5, '3', '.', '0', '.', '2'});

    // The arguments are the picture, string list and first text ids. Texts 25000 to 25002 follow
    // on without a gap, hence the count of 3.
    TkClassicAboutBox box(25003, 25000, 25000);
    EXPECT_EQ(box.stages().count(), 3);
    EXPECT_EQ(box.window().findChild<QLabel*>("versionLine")->text(), "Version 3.0.2");
    EXPECT_FALSE(CreditsArea(box).pixmap().isNull());
    // Has to be arranged before run(), which does not return until the box is closed.
    WhenModalShown([&box](QDialog& shown) {
        SaveWindowArtefact(shown, "picture");
        std::vector<QString> texts;
        for (int i = 0; i < 5; ++i) {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            // sendEvent delivers the press before it returns, so the label can be read on the next
            // line.
            QApplication::sendEvent(&CreditsArea(box), &click);
            // A null pixmap means the label is showing text; otherwise the picture is up.
            texts.push_back(CreditsArea(box).pixmap().isNull() ? CreditsArea(box).text() : "picture");
            if (i == 0)
                SaveWindowArtefact(shown, "credits");
        }
        EXPECT_EQ(texts, (std::vector<QString>{"Programming: the Zarvel team", "Thanks to our testers",
                                               "Made with care", "picture", "Programming: the Zarvel team"}));
        box.window().findChild<QPushButton*>("creditsButton")->click();
        EXPECT_EQ(box.stages().stage(), 1);
        // Closes the box and so lets run() return.
        shown.findChild<QPushButton*>("okButton")->click();
    });
    box.run();
    EXPECT_EQ(box.stages().stage(), 0);  // the next opening starts at the picture
}

// The classic check end to end: the offer, the user's choice of file, the
// download from the loopback server and the closing alert.
TEST_F(TkClassicWindows, ACheckDownloadsTheBuildWhereTheUserChose)
{
    ScopedTestHome home;
    const std::string build(50000, 'k');
    LoopbackHttpServer server({LoopbackHttpServer::Ok(build)});
    // The guid joins the product code ABC, the minimum version 300 as four digits and the offered
    // version. 3.1.0 is newer than the 3.0.9 in the inputs, so the check makes an offer.
    const std::string feed = "<rss><channel><item><guid>M-ABC0300-3.1.0</guid><description>Faster.</description>"
                             "<enclosure url=\"" + server.url("/Kalvane-3.1.tgz") + "\"/></item></channel></rss>";
    LoopbackHttpServer feedServer({LoopbackHttpServer::Ok(feed)});

    ZVTUpdateInputs inputs;
    inputs.minimumVersion = 300;
    inputs.productCode = "ABC";
    inputs.bundleVersion = "3.0.9";
    inputs.feedAddress = feedServer.url("/feed");
    const std::string chosen = home.path() + "/Kalvane-3.1.tgz";
    std::string offeredName;
    // Stands in for the file dialog and keeps the name it was offered, which must be the last part
    // of the download link.
    TkClassicUpdatePresenter presenter([&](const std::string& name) {
        offeredName = name;
        return chosen;
    });
    WhenModalShown([](QDialog& offer) {
        EXPECT_EQ(offer.findChild<QLabel*>("description")->text(), "Faster.");
        SaveWindowArtefact(offer);
        offer.findChild<QPushButton*>("downloadButton")->click();
        // Arranged from inside the offer because the download starts only after the offer closes.
        // The name singles out the closing alert, since a progress window opens before it.
        WhenModalShown([](QDialog& alert) { alert.accept(); }, "downloadedAlert");
    });
    // Returns only after the offer, the transfer and the alert are all over, so the results can be
    // checked at once.
    EXPECT_EQ(RunUpdateCheck(inputs, true, presenter, ZVTUpdateEnvironment::Standard()),
              ZVTUpdateOutcome::kUpdateTaken);
    EXPECT_TRUE(presenter.downloaded());
    EXPECT_EQ(offeredName, "Kalvane-3.1.tgz");
    EXPECT_EQ(ReadFileText(chosen), build);
}

TEST_F(TkClassicWindows, DeclinedPlaceOrBadNameSavesNothing)
{
    // The fields are version, description, info link, download link and an address that cannot be
    // fetched here.
    ZVTUpdateItem item{{3, 1, 0}, "", "", "http://127.0.0.1:9/builds/", ""};
    // Always declines, by giving an empty path.
    TkClassicUpdatePresenter presenter([](const std::string&) { return std::string(); });
    WhenModalShown([](QDialog& alert) { alert.accept(); }, "failedAlert");
    // The missing name is found before the chooser is asked, so this ends in the failure alert and
    // not in silence.
    presenter.download(item);  // a link ending in "/" names no file
    EXPECT_FALSE(presenter.downloaded());

    item.downloadLink = "http://127.0.0.1:9/K.tgz";
    // No driver is arranged for this call, so an alert would wait here with nobody to close it.
    // Neither call gets as far as contacting the address.
    presenter.download(item);  // the user declined to choose a place: no alert, nothing saved
    EXPECT_FALSE(presenter.downloaded());
}

TEST_F(TkClassicWindows, TheOfferWithoutADownloadLinkDefaultsToMoreInfo)
{
    ZVTUpdateItem item{{3, 1, 0}, "", "http://info/", "", ""};
    TkClassicUpdatePresenter presenter;
    bool automatic = true;
    WhenModalShown([](QDialog& offer) {
        EXPECT_FALSE(offer.findChild<QPushButton*>("downloadButton")->isEnabled());
        EXPECT_TRUE(offer.findChild<QPushButton*>("moreInfoButton")->isDefault());
        // The box is cleared and the offer then cancelled, to show that the new setting is written
        // back even when the update is skipped.
        offer.findChild<QCheckBox*>("automaticChecks")->setChecked(false);
        offer.findChild<QPushButton*>("cancelButton")->click();
    });
    EXPECT_EQ(presenter.showUpdate(item, automatic), ZVTUpdatePresenter::kSkip);
    EXPECT_FALSE(automatic);
}

// A build offered only at a secure address cannot be fetched here: the
// offer says so and gives the address.
TEST_F(TkClassicWindows, ASecureOnlyDownloadIsDisabledAndSaysWhy)
{
    // The download link is empty and the secure address sits in the last field, so the button is
    // disabled and the note appears.
    ZVTUpdateItem item{{3, 1, 0}, "", "http://info/", "", "https://dl.invalid/K.tgz"};
    TkClassicUpdatePresenter presenter;
    bool automatic = true;
    WhenModalShown([](QDialog& offer) {
        EXPECT_FALSE(offer.findChild<QPushButton*>("downloadButton")->isEnabled());
        const QLabel* note = offer.findChild<QLabel*>("downloadNote");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains("https://dl.invalid/K.tgz"));
        SaveWindowArtefact(offer);
        offer.findChild<QPushButton*>("cancelButton")->click();
    });
    EXPECT_EQ(presenter.showUpdate(item, automatic), ZVTUpdatePresenter::kSkip);
}

} // namespace

namespace {

// A request through the exported wrapper: the check reads the product's
// resources, asks the feed and reports; the caller's resource file is
// current again afterwards.
TEST_F(TkClassicWindows, TheCheckRequestReportsThroughTheDispatcher)
{
    // The feed lists 3.0.9, the same version the resources give for the product, so there is
    // nothing newer to offer.
    const std::string feed = "<rss><channel><item><guid>M-ABC0300-3.0.9</guid></item></channel></rss>";
    LoopbackHttpServer server({LoopbackHttpServer::Ok(feed)});
    resources.writeUpdateResources(server.url("/feed"));
    WhenModalShown(
        [](QDialog& shown) {
            EXPECT_EQ(shown.findChild<QLabel*>("message")->text(), "up to date");
            SaveWindowArtefact(shown);
            shown.accept();
        },
        "noUpdateDialog");
    // Answers 0 because no build was downloaded.
    EXPECT_EQ(TkCheckUpdate(1), 0);
    EXPECT_EQ(ZarvelResourceContext::Current(), resources.folder());
    ASSERT_EQ(server.requests().size(), 1u);
    // The query carries the product code and the minimum version padded to four digits, 300
    // becoming 0300; the text compared is exactly 27 characters.
    EXPECT_EQ(server.requests()[0].substr(0, 27), "GET /feed?product=M-ABC0300");
}

// A style run of the "styl" resource: start, line height, ascent, family,
// face and filler, size, red, green, blue.
std::vector<uint8_t> StyleRun(uint32_t start, int16_t family, uint8_t face, int16_t size, uint16_t red)
{
    // Appends a 16-bit value high byte first, so 18 becomes 0x00, 0x12.
    const auto word = [](std::vector<uint8_t>& out, uint16_t value) {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value & 0xFF));
    };
    std::vector<uint8_t> run;
    // The start is a 32-bit offset written as two words, which brings the whole run to 20 bytes.
    word(run, static_cast<uint16_t>(start >> 16));
    word(run, static_cast<uint16_t>(start & 0xFFFF));
    word(run, 16);
    word(run, 12);
    word(run, static_cast<uint16_t>(family));
    run.push_back(face);
    run.push_back(0);
    word(run, static_cast<uint16_t>(size));
    word(run, red);
    word(run, 0);
    word(run, 0);
    return run;
}

TEST_F(TkClassicWindows, CreditsShowTheirStylesAsRichText)
{
    resources.writeText("TEXT", 25000, "Programming\rthe <Zarvel> team");
    // The resource opens with a two-byte count of its runs, here 2.
    std::vector<uint8_t> style = {0, 2};
    // "Programming" has 11 characters, so the second run starts at the carriage return. That is
    // why the line break is expected inside the second span.
    for (const auto& run : {StyleRun(0, 21, kTkFaceBold, 18, 0xFFFF), StyleRun(11, 20, kTkFaceItalic, 12, 0)})
        style.insert(style.end(), run.begin(), run.end());
    resources.write("styl", 25000, style);
    resources.writeText("TEXT", 25001, "Plain thanks");
    // Claims three runs but only two bytes follow, so the text has to be shown without styles.
    resources.write("styl", 25001, {0, 3, 0, 0}); // cut short: plain

    TkClassicAboutBox box(25003, 25000, 25000);
    QLabel& area = CreditsArea(box);
    WhenModalShown([&](QDialog& shown) {
        box.window().findChild<QPushButton*>("creditsButton")->click();
        EXPECT_EQ(area.textFormat(), Qt::RichText);
        const QString html = area.text();
        // Family 21 comes out as sans-serif and 20 as serif; the 16-bit red 0xFFFF is reduced to
        // the two digits ff.
        EXPECT_TRUE(html.contains("font-weight:bold;font-size:18pt;font-family:sans-serif;color:#ff0000;"))
            << html.toStdString();
        EXPECT_TRUE(html.contains(">Programming</span>")) << html.toStdString();
        EXPECT_TRUE(html.contains("font-style:italic;font-size:12pt;font-family:serif;color:#000000;"));
        // The text's own angle brackets must be escaped, or rich text would take <Zarvel> for a
        // tag and hide it.
        EXPECT_TRUE(html.contains("<br/>the &lt;Zarvel&gt; team</span>")) << "line breaks and markup of the text";
        SaveWindowArtefact(shown, "styled");
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&area, &click);
        // The same label shows both texts, so the format has to go back to plain after a styled
        // one.
        EXPECT_EQ(area.textFormat(), Qt::PlainText);
        EXPECT_EQ(area.text(), "Plain thanks");
        shown.findChild<QPushButton*>("okButton")->click();
    });
    box.run();
}

TEST(TkClassicSaveFolder, TheDesktopIsTheUsersXdgDesktop)
{
    ScopedTestHome home;
    // A folder not called Desktop shows that the path comes from the user's setting and not from
    // the default name.
    const std::string desk = home.path() + "/Bureau";
    std::filesystem::create_directories(desk);
    std::filesystem::create_directories(home.config());
    // The setting is read from user-dirs.dirs in the configuration folder, which has to be created
    // first in the temporary home.
    WriteFileText(home.config() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desk + "\"\n");
    EXPECT_EQ(TkClassicUpdatePresenter::SuggestedSavePath("K.tgz"), desk + "/K.tgz");
    // A desktop that does not exist: the home folder.
    std::filesystem::remove(desk);
    // The setting still names the folder, but it is gone from the disk, so the suggestion falls
    // back to the home folder.
    EXPECT_EQ(TkClassicUpdatePresenter::SuggestedSavePath("K.tgz"), QDir::homePath().toStdString() + "/K.tgz");
}

} // namespace
