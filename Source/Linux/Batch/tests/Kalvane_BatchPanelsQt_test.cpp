// The batch run's Qt panels under Xvfb, behind the run's progress object:
// the bar's arithmetic, Cancel seen at the next file, the conflict and
// summary answers.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <fstream>

#include "BatchLog.h"
#include "Kalvane_BatchPanelsQt.h"
#include "Kalvane_BatchProgressDialog.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"

namespace {

// The texts of the automation bundle as it is built.
KVBatchTexts BundleTexts()
{
    return KVBatchTexts(KVBatchTexts::BundleAt(KV_PLUGINS_DIR "/KalvaneBatch.plugin"));
}

} // namespace

// Xlib's macros would clash with Qt's names: they are dropped again below.
#include <X11/Xlib.h>

namespace {

// Holds the X server from a connection of its own for a while, from the
// constructor on: the test's own requests wait as on a slow display.
class DisplayHeldBriefly {
public:
    explicit DisplayHeldBriefly(std::chrono::milliseconds hold)
    {
        std::promise<void> grabbed;
        std::future<void> ready = grabbed.get_future();
        m_holder = std::thread([hold, grabbed = std::move(grabbed)]() mutable {
            Display* display = XOpenDisplay(nullptr);
            if (display != nullptr) {
                XGrabServer(display);
                XSync(display, False);
            }
            grabbed.set_value();
            std::this_thread::sleep_for(hold);
            if (display != nullptr) {
                XUngrabServer(display);
                XCloseDisplay(display);
            }
        });
        ready.wait();
    }
    ~DisplayHeldBriefly() { m_holder.join(); }

private:
    std::thread m_holder;
};

// What the display shows of the window now, read by a connection of the
// test's own (the window's process takes no event meanwhile), against what
// the window would draw now: equal when nothing waits to be painted.
bool ScreenShowsWhatTheWindowDraws(QWidget& window, const QString& artefact)
{
    QImage shown;
    if (Display* display = XOpenDisplay(nullptr)) {
        XWindowAttributes attributes{};
        const auto id = static_cast<Window>(window.winId());
        if (XGetWindowAttributes(display, id, &attributes) != 0) {
            if (XImage* image = XGetImage(display, id, 0, 0, static_cast<unsigned>(attributes.width),
                                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
                shown = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
                for (int y = 0; y < attributes.height; ++y)
                    for (int x = 0; x < attributes.width; ++x)
                        shown.setPixel(x, y, static_cast<QRgb>(image->f.get_pixel(image, x, y)) | 0xFF000000u);
                image->f.destroy_image(image);
            }
        }
        XCloseDisplay(display);
    }
    SaveWindowArtefact(shown, artefact);
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == drawn;
}

} // namespace

#undef Bool
#undef None
#undef Status
#undef True
#undef False
#undef Always
#undef Success
#undef CursorShape
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef FontChange
#undef Unsorted

namespace {

class BatchPanelsQtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        auto owned = std::make_unique<Kalvane_BatchPanelsQt>();
        panels = owned.get();
        progress = std::make_unique<Kalvane_BatchProgressDialog>(std::move(owned), 0x0C00, BundleTexts());
    }
    QProgressBar* Bar() const { return panels->ProgressPanel()->findChild<QProgressBar*>("_progress"); }

    Kalvane_BatchPanelsQt* panels = nullptr;
    std::unique_ptr<Kalvane_BatchProgressDialog> progress;
};

TEST_F(BatchPanelsQtTest, TheBarCountsAHundredAFileAndCancelStopsBeforeTheNextFile)
{
    progress->SetTotal(10);
    progress->StartProgressSession();
    ASSERT_NE(panels->ProgressPanel(), nullptr);
    EXPECT_TRUE(panels->ProgressPanel()->isVisible());
    EXPECT_EQ(Bar()->maximum(), 1000);
    for (int file = 0; file < 3; ++file) {
        progress->SetDocumentName(("photo" + std::to_string(file) + ".jpg").c_str());
        EXPECT_TRUE(progress->SetProgress(file));
        EXPECT_EQ(Bar()->value(), file * 100);
    }
    EXPECT_EQ(panels->ProgressPanel()->findChild<QLabel*>("_fileName")->text(), "photo2.jpg");
    EXPECT_EQ(panels->ProgressPanel()->findChild<QLabel*>("_progressText")->text(), "Processing file 3 of 10");
    SaveWindowArtefact(*panels->ProgressPanel());

    // Pressed while the third file is in hand: the run learns it at the
    // fourth, and the panel is gone at once.
    panels->ProgressPanel()->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_FALSE(panels->ProgressPanel()->isVisible());
    EXPECT_TRUE(progress->SetSubProgress(50));
    EXPECT_FALSE(progress->SetProgress(3));
    EXPECT_EQ(progress->ButtonState(), Kalvane_BatchProgressDialog::kCancelState);
    progress->EndProgressSession();
    EXPECT_EQ(panels->ProgressPanel(), nullptr);
}

// The run takes no events while it works on a file: what the display
// shows at the start of each file stays there until the next one. It must
// be the panel, painted, with the file in hand and its own number.
TEST_F(BatchPanelsQtTest, TheScreenShowsEachFileWithItsNumberFromTheFirstFrame)
{
    progress->SetTotal(3);
    progress->StartProgressSession();
    ASSERT_NE(panels->ProgressPanel(), nullptr);
    // Shown painted before the run goes on, never an empty frame.
    EXPECT_TRUE(ScreenShowsWhatTheWindowDraws(*panels->ProgressPanel(), "shown"));
    // What the next panel must not let show through.
    progress->SetDocumentName("an earlier run's file.jpg");
    ASSERT_TRUE(progress->SetProgress(2));
    progress->EndProgressSession();
    // The same on a display that is slow to show a window (as a window
    // manager or a remote display is): the X server is held for a moment
    // while the session starts.
    {
        const DisplayHeldBriefly held(std::chrono::milliseconds(300));
        progress->StartProgressSession();
    }
    ASSERT_NE(panels->ProgressPanel(), nullptr);
    QWidget& panel = *panels->ProgressPanel();
    EXPECT_TRUE(ScreenShowsWhatTheWindowDraws(panel, "shown-late"));
    for (int file = 0; file < 3; ++file) {
        SCOPED_TRACE(file);
        progress->SetDocumentName(("huge_" + std::to_string(file) + ".jpg").c_str());
        ASSERT_TRUE(progress->SetProgress(file));
        EXPECT_EQ(panel.findChild<QLabel*>("_progressText")->text(), QString("Processing file %1 of 3").arg(file + 1));
        EXPECT_TRUE(ScreenShowsWhatTheWindowDraws(panel, QString("file%1").arg(file + 1)));
    }
    progress->EndProgressSession();
}

// "Show Log" opens the run's log with the default application; OK does not.
TEST_F(BatchPanelsQtTest, TheSummaryShowsWhyAndShowLogOpensTheLog)
{
    ScopedTestHome home;
    const std::string bin = home.path() + "/bin";
    const std::string opened = home.path() + "/opened.txt";
    QDir().mkpath(QString::fromStdString(bin));
    {
        std::ofstream opener(bin + "/xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    }
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    struct NoFiles final : BatchRunTotals {
        int32_t FileCount() const override { return 0; }
        int32_t StartedCount() const override { return 0; }
        int32_t SuccessCount() const override { return 0; }
        const BatchSettings* Settings() const override { return nullptr; }
    } run;
    BatchLog log(run);
    log.status = BatchLog::kSourceMissing;
    log.reason = "/photos/in";
    ASSERT_TRUE(log.SaveLog());
    for (const char* button : {"okButton", "showLogButton"}) {
        SCOPED_TRACE(button);
        QString shown;
        ModalRobot robot("_panel", [&](QWidget& panel) {
            shown = panel.findChild<QLabel*>("_summaryText")->text();
            SaveWindowArtefact(panel, button);
            panel.findChild<QPushButton*>(button)->click();
        });
        progress->DoSummaryDialog(log);
        EXPECT_TRUE(robot.acted());
        EXPECT_EQ(shown, "Could not find the source folder.\n/photos/in\n0 files, 0 processed, 0 successful.");
    }
    setenv("PATH", oldPath.c_str(), 1);
    std::ifstream launched(opened);
    const std::string launches((std::istreambuf_iterator<char>(launched)), {});
    EXPECT_EQ(launches, log.Path() + "\n");
}

TEST_F(BatchPanelsQtTest, TheConflictAndSummaryPanelsAnswerTheirButtons)
{
    struct Case {
        const char* button;
        int answer;
    };
    for (const Case& c : {Case{"abortButton", 1}, Case{"renameButton", 2}, Case{"renameAllButton", 3},
                          Case{"_overWrite", 4}, Case{"_overWriteAll", 5}}) {
        QString shownText;
        ModalRobot robot("_panel", [&](QWidget& panel) {
            shownText = panel.findChild<QLabel*>("_conflictText")->text();
            if (c.answer == 3)
                SaveWindowArtefact(panel, "conflict");
            panel.findChild<QPushButton*>(c.button)->click();
        });
        EXPECT_EQ(progress->DoNamingConflictDialog("/out/a.jpg"), c.answer) << c.button;
        EXPECT_EQ(progress->ButtonState(), c.answer);
        EXPECT_TRUE(shownText.contains("/out/a.jpg")) << shownText.toStdString();
    }
    // Closed without a button: Abort, never an overwrite.
    {
        ModalRobot robot("_panel", [](QWidget& panel) { panel.close(); });
        EXPECT_EQ(progress->DoNamingConflictDialog("/out/a.jpg"), BatchProgress::kAbort);
    }
    QString errorText;
    ModalRobot robot("_panel", [&](QWidget& panel) {
        errorText = panel.findChild<QLabel*>("_errorText")->text();
        SaveWindowArtefact(panel, "settings-error");
        panel.findChild<QPushButton*>("okButton")->click();
    });
    Kalvane_BatchProgressDialog::DoSettingsErrorDialog(panels, 0x0C00, 2, BundleTexts());
    EXPECT_TRUE(robot.acted());
    EXPECT_EQ(errorText, "Choose the folder the results go to.");
}

} // namespace
