/*
 * Tests the about box with bundles made up on the spot and with the product bundles as built. The
 * dialog takes the caller's bundle and the toolbox's bundle, and the tests check which of the two
 * supplies each text, picture and address. Texts can be read as soon as the controller exists;
 * page turns and buttons are tried inside a WhenModalShown handler, set before run() because run()
 * blocks until the box closes and then returns the response.
 */
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "AnimatingTabView.h"
#include "ModalDriver.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "TestBundleFolder.h"
#include "WindowArtefacts.h"
#include "ZarvelAboutDialogController.h"

namespace {

class ZarvelAboutDialog : public ::testing::Test {
protected:
    ZarvelAboutDialog() { QtTestApp(); }

    // Builds a caller whose sources disagree on purpose: the strings say version 3.0.2 beta and
    // Info.plist says 3.0.1, and the box must show the strings' value. kCompanyURLKey maps to its
    // own name, which has to count as no address. With thanks.html the box has three pages,
    // without it two.
    ZarvelBundle callerBundle(bool withThanks, const std::string& extraStrings = "")
    {
        std::map<std::string, std::string> resources = {
            {"en.lproj/KVLocalizable.strings",
             "\"kVersionKey\" = \"3.0.2 beta\";\n\"kCopyrightKey\" = \"Copyright 2026 Zarvel Software\";\n"
             "\"kContactInfoFilenameKey\" = \"Contact.html\";\n\"kCompanyURLKey\" = \"kCompanyURLKey\";\n" +
                 extraStrings},
            {"Contact.html", "<p>Write to us.</p>"},
        };
        if (withThanks)
            resources["thanks.html"] = "<p>Thanks to all testers.</p>";
        const std::string folder = home.path() + "/Caller.plugin";
        ZarvelBundle bundle =
            MakeCallerBundle(folder, {{"CFBundleIdentifier", "com.zarvelsoftware.kalvane3.filter"},
                                      {"CFBundleName", "Kalvane"}, {"CFBundleShortVersionString", "3.0.1"}},
                             resources);
        QImage box(160, 200, QImage::Format_RGB32);
        box.fill(QColor(40, 90, 160));
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the image is saved.
        QPainter(&box).drawText(box.rect(), Qt::AlignCenter, "Kalvane 3");
        // QImage::save creates no folders, so the picture is written after MakeCallerBundle has
        // laid out the bundle on disk.
        box.save(QString::fromStdString(folder + "/Contents/Resources/ProductBoxShot.png"));
        return bundle;
    }

    ScopedTestHome home;
};

QStackedWidget& Pages(ZarvelAboutDialogController& about)
{
    return *about.window()->findChild<QStackedWidget*>("_tabView");
}

// Sends the press straight to the page that is current at the time of the call. sendEvent returns
// after the event has been handled, so callers can check the new page index on the next line, and
// it does not take ownership, so the event may live on the stack.
void ClickPage(QStackedWidget& pages, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* page = pages.currentWidget();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(20, 20), page->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(page, &click);
}

TEST_F(ZarvelAboutDialog, FillsTheBoxFromTheCallersBundle)
{
    ZarvelAboutDialogController about("KVLocalizable", callerBundle(false),
                                      ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH));
    ASSERT_NE(about.window(), nullptr);
    QDialog& window = *about.window();
    EXPECT_EQ(window.findChild<QLabel*>("_productName")->text(), "Kalvane");
    EXPECT_EQ(window.findChild<QLabel*>("_versionNumber")->text(), "Version 3.0.2 beta");
    EXPECT_EQ(window.findChild<QLabel*>("_copyright")->text(), "Copyright 2026 Zarvel Software");
    EXPECT_FALSE(window.findChild<QLabel*>("_productBoxImageView")->pixmap().isNull());
    EXPECT_TRUE(window.findChild<QLabel*>("_contactInfoLabel")->text().contains("Write to us."));
    EXPECT_EQ(Pages(about).count(), 2);  // no thanks text
    EXPECT_EQ(about.tabView()->transitionStyle(), 4);
    // The caller's own address is only its key: the toolbox's counts.
    EXPECT_EQ(about.companyURL(), "http://www.zarvelsoftware.com/");

    WhenModalShown([](QDialog& shown) {
        SaveWindowArtefact(shown);
        shown.findChild<QPushButton*>("_companyButton")->click();
    });
    EXPECT_EQ(about.run(), ZarvelAboutDialogController::kCompanyResponse);
}

TEST_F(ZarvelAboutDialog, TheToolboxFallsInWhereTheCallerHasNothing)
{
    const std::string folder = home.path() + "/Bare.plugin";
    // A bundle with a name and no resources. The contact text then comes from the toolbox, the
    // version label keeps its built-in text, and the picture stays empty because nothing stands in
    // for it.
    ZarvelAboutDialogController about("KVLocalizable", MakeCallerBundle(folder, {{"CFBundleName", "Bare"}}, {}),
                                      ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH));
    ASSERT_NE(about.window(), nullptr);
    QDialog& window = *about.window();
    EXPECT_EQ(window.findChild<QLabel*>("_versionNumber")->text(), "Version");  // the interface file's text
    EXPECT_TRUE(window.findChild<QLabel*>("_contactInfoLabel")->text().contains("glad to help"));
    EXPECT_TRUE(window.findChild<QLabel*>("_productBoxImageView")->pixmap().isNull());
}

TEST_F(ZarvelAboutDialog, ClicksTurnThePagesWithATransition)
{
    ZarvelAboutDialogController about("KVLocalizable", callerBundle(true),
                                      ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH));
    ASSERT_NE(about.window(), nullptr);
    QStackedWidget& pages = Pages(about);
    ASSERT_EQ(pages.count(), 3);
    // The clicks go through the pages 0, 1, 2 and back to 0, the last one with Shift held for the
    // slow transition. The lambda may capture by reference because it runs inside run(), while the
    // locals are still alive.
    WhenModalShown([&](QDialog& shown) {
        ClickPage(pages);
        EXPECT_EQ(pages.currentIndex(), 1);
        EXPECT_EQ(about.tabView()->lastTransitionMs(), AnimatingTabView::kTransitionMs);
        ClickPage(pages);
        EXPECT_EQ(pages.currentIndex(), 2);
        SaveWindowArtefact(shown, "thanks");
        ClickPage(pages, Qt::ShiftModifier);  // the last page gives way to the first, slowly
        EXPECT_EQ(pages.currentIndex(), 0);
        EXPECT_EQ(about.tabView()->lastTransitionMs(), AnimatingTabView::kSlowMotionMs);
        // The button goes straight to page 1, and the normal time shows that the slow transition
        // applied to the one Shift click and did not stick.
        shown.findChild<QPushButton*>("_contactUsButton")->click();
        EXPECT_EQ(pages.currentIndex(), 1);
        EXPECT_EQ(about.tabView()->lastTransitionMs(), AnimatingTabView::kTransitionMs);
        SaveWindowArtefact(shown, "contact");
        shown.findChild<QPushButton*>("_okButton")->click();
    });
    EXPECT_EQ(about.run(), ZarvelAboutDialogController::kOKResponse);
}

TEST_F(ZarvelAboutDialog, AnApplicationThatIsNotTestingTheInterfaceChangesPagesAtOnce)
{
    ZarvelAboutDialogController about("KVLocalizable", callerBundle(true),
                                      ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH));
    ASSERT_NE(about.window(), nullptr);
    // The application object is shared by the tests in this process, so the property is taken away
    // again at the end; setting an invalid QVariant removes a dynamic property. The ASSERT above
    // comes first so that its early return cannot leave the property set.
    qApp->setProperty("isTestingInterface", false);
    WhenModalShown([&](QDialog& shown) {
        ClickPage(Pages(about));
        EXPECT_EQ(Pages(about).currentIndex(), 1);
        EXPECT_EQ(about.tabView()->lastTransitionMs(), 0);
        shown.reject();
    });
    about.run();
    qApp->setProperty("isTestingInterface", QVariant());
}

// The product's own bundles, as built: their Info.plist and strings name
// the box, and their box shot fills it.
class ProductAboutBox : public ::testing::TestWithParam<const char*> {
protected:
    ProductAboutBox() { QtTestApp(); }
    ScopedTestHome home;
};

TEST_P(ProductAboutBox, ShowsTheProductsNameVersionCopyrightAndPicture)
{
    const auto product = ZarvelBundle::FromPath(std::string(KV_PLUGINS_DIR) + "/" + GetParam());
    // Without this check a wrong path or an unbuilt bundle would show up as a row of wrong texts
    // instead of naming the bundle.
    ASSERT_TRUE(product) << GetParam();
    ZarvelAboutDialogController about("KVLocalizable", product, ZarvelBundle::FromPath(KV_TOOLBOX_BUNDLE_PATH));
    ASSERT_NE(about.window(), nullptr);
    QDialog& window = *about.window();
    EXPECT_EQ(window.findChild<QLabel*>("_productName")->text(), "Kalvane 3");
    EXPECT_EQ(window.findChild<QLabel*>("_versionNumber")->text(), "Version 3.0.0");
    EXPECT_EQ(window.findChild<QLabel*>("_copyright")->text(), "© 2026 Zarvel Software. All rights reserved.");
    EXPECT_EQ(window.findChild<QPushButton*>("_companyButton")->text(), "www.zarvelsoftware.com");
    EXPECT_EQ(about.companyURL(), "http://www.zarvelsoftware.com/");
    const QLabel& picture = *window.findChild<QLabel*>("_productBoxImageView");
    ASSERT_FALSE(picture.pixmap().isNull());
    const QImage shown = picture.pixmap().toImage();
    // Alpha runs from 0 to 255, so a value above 200 means the middle pixel is nearly opaque. A
    // picture that loads but is blank and transparent there fails.
    EXPECT_GT(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 200) << "the box fills the picture's middle";

    WhenModalShown([&](QDialog& dialog) {
        // Nothing clipped: each text fits its label, on one line or, where
        // the label wraps, in its height.
        for (const char* name : {"_productName", "_versionNumber", "_copyright"}) {
            // Measured in the shown window, when the layout has given the labels their final
            // sizes. A wrapping label may be narrower than its text, so there the height needed at
            // its width is what counts.
            const QLabel& label = *dialog.findChild<QLabel*>(name);
            if (label.wordWrap())
                EXPECT_LE(label.heightForWidth(label.width()), label.height()) << name;
            else
                EXPECT_LE(label.sizeHint().width(), label.width()) << name;
        }
        // 0x2e is the full stop, and section 0 is the text before the first one:
        // "KalvaneFilterStub.plugin/Contents/..." becomes "KalvaneFilterStub". That keeps slashes
        // out of the artefact's name and gives each bundle its own.
        SaveWindowArtefact(dialog, QString(GetParam()).section(QChar(0x2e), 0, 0));
        dialog.findChild<QPushButton*>("_okButton")->click();
    });
    EXPECT_EQ(about.run(), ZarvelAboutDialogController::kOKResponse);
}

INSTANTIATE_TEST_SUITE_P(Bundles, ProductAboutBox,
                         ::testing::Values("KalvaneFilterStub.plugin/Contents/PlugIns/KalvaneFilter.plugin",
                                           "KalvaneBatch.plugin"));

} // namespace
