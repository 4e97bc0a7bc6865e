// The batch run's Qt panels under Xvfb, behind the run's progress object:
// the bar's arithmetic, Cancel seen at the next file, the conflict and
// summary answers.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "Kalvane_BatchPanelsQt.h"
#include "Kalvane_BatchProgressDialog.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"

namespace {

class BatchPanelsQtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        auto owned = std::make_unique<Kalvane_BatchPanelsQt>();
        panels = owned.get();
        progress = std::make_unique<Kalvane_BatchProgressDialog>(std::move(owned), 0x0C00);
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
    ModalRobot robot("_panel", [](QWidget& panel) {
        SaveWindowArtefact(panel, "settings-error");
        panel.findChild<QPushButton*>("okButton")->click();
    });
    Kalvane_BatchProgressDialog::DoSettingsErrorDialog(panels, 0x0C00, 2);
    EXPECT_TRUE(robot.acted());
}

} // namespace
