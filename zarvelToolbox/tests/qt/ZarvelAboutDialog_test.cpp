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
        QPainter(&box).drawText(box.rect(), Qt::AlignCenter, "Kalvane 3");
        box.save(QString::fromStdString(folder + "/Contents/Resources/ProductBoxShot.png"));
        return bundle;
    }

    ScopedTestHome home;
};

QStackedWidget& Pages(ZarvelAboutDialogController& about)
{
    return *about.window()->findChild<QStackedWidget*>("_tabView");
}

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

} // namespace
