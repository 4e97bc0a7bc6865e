// The batch dialog's Qt window under Xvfb, driven through its controls as
// a user would, with the real controller behind it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include "BatchSettings.h"
#include "KVAutomationEntries.h"
#include "Kalvane_BatchDialog.h"
#include "Kalvane_BatchDialogQt.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"

namespace {

// Each test prepares the settings, calls Open to put the real controller between those settings
// and a real Qt window, then calls Run, which blocks in the modal loop while a robot plays the
// user. The controls' actions go through the window to the controller and land in the settings
// while the dialog is still open, so tests check both from inside the robot's callback. Settings a
// test wants the dialog to start with must be set before Open.
class BatchDialogQtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application has to exist before Make creates any widget.
        QtTestApp();
        settings.GetBatchNamingAt(0)->SetText("trip-");
        window = Kalvane_BatchDialogQt::Make();
        ASSERT_NE(window, nullptr);
    }
    // Kept out of SetUp so that a test can change the settings first. The preset and profile lists
    // are fixed here, and the item indexes used in the tests follow their order.
    void Open(bool validStack = false)
    {
        Kalvane_BatchDialog::Sources sources;
        sources.stackPresets = {"Warm.kvpe", "Portraits/Soft.kvpe"};
        sources.profiles = {"sRGB IEC61966-2.1", "Display P3"};
        sources.showSettingsError = [this](int code) { errors.push_back(code); };
        dialog = std::make_unique<Kalvane_BatchDialog>(settings, validStack, *window, std::move(sources));
    }
    QWidget* At(KVBatchPane pane, const char* outlet, int row = 0) const { return window->Find({pane, row, outlet}); }
    // Yields null when the outlet is missing or has another type; callers dereference the result
    // unchecked.
    template <class W> W* Dialog(const char* outlet) const
    {
        return qobject_cast<W*>(At(KVBatchPane::kDialog, outlet));
    }
    // A field typed into as a user types; what the field refused is gone.
    static QString Type(QWidget* field, const QString& keys)
    {
        auto* edit = qobject_cast<QLineEdit*>(field);
        edit->setFocus();
        edit->selectAll();
        // Clears the selected text with a key press of its own, so the first typed character is
        // judged against an empty field.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
        return edit->text();
    }
    // Runs the modal window; the robot acts once it shows.
    int32_t Run(const std::function<void(QDialog&)>& act)
    {
        // The robot must exist before DoModal blocks. The act has to end with a click that closes
        // the dialog, or DoModal does not return.
        ModalRobot robot("_window", [&](QWidget& shown) { act(static_cast<QDialog&>(shown)); });
        const int32_t result = dialog->DoModal();
        // Without this check a window that never showed would skip all the expectations inside the
        // act unnoticed.
        EXPECT_TRUE(robot.acted());
        return result;
    }

    // The declaration order matters: members are destroyed in reverse, so the controller goes
    // before the window and the settings it was given, and the test home goes last.
    ScopedTestHome home;
    BatchSettings settings{"MyFile.jpg"};
    std::unique_ptr<Kalvane_BatchDialogQt> window;
    std::unique_ptr<Kalvane_BatchDialog> dialog;
    std::vector<int> errors;
};

TEST_F(BatchDialogQtTest, OpenDocumentsDisableWhatOnlyAFolderRunUses)
{
    // With the watermark switched on, the disabled choose button below cannot be put down to an
    // unticked box.
    settings.watermarkEnabled = true;
    Open(true);
    const int32_t result = Run([&](QDialog& shown) {
        SaveWindowArtefact(shown, "folder-run");
        // The tip of the control under the mouse shows in the description
        // line, and never as a pop-up.
        QEvent enter(QEvent::Enter);
        // The event is sent directly, so the result does not depend on where the pointer is.
        QApplication::sendEvent(Dialog<QWidget>("srcChooseButton"), &enter);
        EXPECT_EQ(Dialog<QLabel>("_descriptionField")->text(), "The folder whose images the batch corrects.");
        EXPECT_TRUE(Dialog<QWidget>("srcChooseButton")->toolTip().isEmpty());
        Dialog<QComboBox>("srcTypePopup")->setCurrentIndex(1);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits
        // it to have the change count as a user action.
        emit Dialog<QComboBox>("srcTypePopup")->activated(1);
        EXPECT_EQ(settings.sourceType, 1);
        for (const char* outlet : {"srcChooseButton", "dstTypePopup", "dstChooseButton", "fileTypePopup",
                                   "jpegAdditionalCheckbox", "watermarkEnableCheckbox", "watermarkChooseButton"})
            EXPECT_FALSE(Dialog<QWidget>(outlet)->isEnabled()) << outlet;
        EXPECT_FALSE(At(KVBatchPane::kNaming, "nameType", 1)->isEnabled());
        EXPECT_FALSE(At(KVBatchPane::kFileResize, "resizeCheckbox")->isEnabled());
        // A disabled control describes nothing.
        QApplication::sendEvent(Dialog<QWidget>("srcChooseButton"), &enter);
        EXPECT_EQ(Dialog<QLabel>("_descriptionField")->text(), "");
        // A label stays enabled as a control; its colour tells.
        EXPECT_TRUE(Dialog<QLabel>("srcPathTitle")->isEnabled());
        // The stack's title serves as the reference for a label that is not greyed.
        EXPECT_NE(Dialog<QLabel>("srcPathTitle")->palette().color(QPalette::WindowText),
                  Dialog<QLabel>("stackTitle")->palette().color(QPalette::WindowText));
        Dialog<QTabWidget>("_tab")->setCurrentIndex(1);
        SaveWindowArtefact(shown, "open-documents");
        Dialog<QPushButton>("cancelButton")->click();
    });
    EXPECT_EQ(result, kBatchDialogCancelled);
}

TEST_F(BatchDialogQtTest, NamingRowsFieldsAndUnitsAnswerAsTyped)
{
    settings.fileOptions.resizeToFit = true;
    settings.fileOptions.sizeUnit = BatchSettings::ResizeOptions::kPixels;
    settings.fileOptions.width = 800;
    settings.fileOptions.height = 600;
    settings.fileType = BatchSettings::kFileJPEG;
    Open();
    Run([&](QDialog& shown) {
        // Rows: add after the first, then up to six.
        qobject_cast<QPushButton*>(At(KVBatchPane::kNaming, "addButton", 0))->click();
        // The two starting rows become three: the new text row goes in at index 1 and the serial
        // number row moves to index 2.
        EXPECT_EQ(settings.CountBatchNamings(), 3u);
        EXPECT_EQ(settings.GetBatchNamingAt(1)->Type(), BatchSettings::BatchNaming::kText);
        EXPECT_EQ(Type(At(KVBatchPane::kNaming, "nameEdit", 1), "x"), "x");
        // "trip-" comes from row 0, "x" from the new row 1 and "0001" from the serial number now
        // in row 2.
        EXPECT_EQ(Dialog<QLabel>("namingSampleText")->text(), "trip-x0001");
        // Three more clicks on row 0 each insert a row at index 1, which pushes the serial number
        // row to index 5, where it is typed into below.
        while (settings.CountBatchNamings() < 6)
            qobject_cast<QPushButton*>(At(KVBatchPane::kNaming, "addButton", 0))->click();
        QApplication::processEvents();
        for (int row = 0; row < 6; ++row)
            EXPECT_FALSE(At(KVBatchPane::kNaming, "addButton", row)->isEnabled()) << row;
        Dialog<QTabWidget>("_tab")->setCurrentIndex(1);
        SaveWindowArtefact(shown, "six-names");

        // The serial number takes eight digits at most and no letter.
        EXPECT_EQ(Type(At(KVBatchPane::kNaming, "nameEdit", 5), "00123a456789"), "00123456");

        // Pixels refuse a decimal separator; 40000 is stored and shown as
        // 30000 once editing ends.
        Dialog<QTabWidget>("_tab")->setCurrentIndex(2);
        QWidget* width = At(KVBatchPane::kFileResize, "widthEdit");
        // Only the dot is refused, so the 5 after it still arrives and 12.5 turns into 125.
        EXPECT_EQ(Type(width, "12.5"), "125");
        EXPECT_EQ(Type(width, "40000"), "40000");
        EXPECT_EQ(settings.fileOptions.width, 30000);
        // The field keeps the focus, so the end of editing is signalled by hand; until then the
        // typed 40000 stays visible although 30000 is already stored.
        emit qobject_cast<QLineEdit*>(width)->editingFinished();
        EXPECT_EQ(qobject_cast<QLineEdit*>(width)->text(), "30000");

        // Percent on the width switches the height's pop-up; both show it.
        auto* widthType = qobject_cast<QComboBox*>(At(KVBatchPane::kFileResize, "widthType"));
        widthType->setCurrentIndex(0);
        emit widthType->activated(0);
        EXPECT_EQ(qobject_cast<QComboBox*>(At(KVBatchPane::kFileResize, "heightType"))->currentIndex(), 0);
        EXPECT_EQ(qobject_cast<QLineEdit*>(At(KVBatchPane::kFileResize, "heightEdit"))->text(), "100");
        // Inches take a decimal separator.
        widthType->setCurrentIndex(2);
        emit widthType->activated(2);
        EXPECT_EQ(Type(width, "2.5"), "2.5");

        // Quality 12 is taken, 13 is not; the slider follows.
        QWidget* quality = At(KVBatchPane::kFileJpegOptions, "qualityEdit");
        // A widget on a hidden tab page counts as not visible, so this holds only because the tab
        // was switched above. The JPEG file type then decides which options pane shows.
        EXPECT_TRUE(quality->isVisible());
        EXPECT_FALSE(At(KVBatchPane::kFileTiffOptions, "lzwCheckbox")->isVisible());
        // The 1 is accepted, but the 3 would make 13 and is refused, which leaves "1".
        EXPECT_EQ(Type(quality, "13"), "1");
        EXPECT_EQ(Type(quality, "12"), "12");
        EXPECT_EQ(qobject_cast<QSlider*>(At(KVBatchPane::kFileJpegOptions, "qualitySlider"))->value(), 12);
        SaveWindowArtefact(shown, "file-type");
        Dialog<QPushButton>("cancelButton")->click();
    });
    // Cancelling does not roll back the settings object: the edit made in the window is still
    // there.
    EXPECT_EQ(settings.fileJpegQuality, 12);
}

TEST_F(BatchDialogQtTest, AMissingProfileShowsNoProfileAndApplyReportsIt)
{
    // Both folders are filled in so that the missing profile is what Apply stops at.
    settings.sourceFolder = "/in";
    settings.destinationFolder = "/out";
    settings.fileOptions.convertProfile = true;
    settings.fileOptions.profileName = "Not Installed";
    Open();
    const int32_t result = Run([&](QDialog& shown) {
        auto* profiles = qobject_cast<QComboBox*>(At(KVBatchPane::kFileResize, "profileNamePopup"));
        // The unknown name selects nothing, rather than falling back to the first profile, and the
        // count below shows that it is not added to the list either.
        EXPECT_EQ(profiles->currentIndex(), -1);
        EXPECT_EQ(profiles->currentText(), "");
        EXPECT_EQ(profiles->count(), 2);
        EXPECT_TRUE(profiles->isEnabled());
        Dialog<QPushButton>("_applyButton")->click();
        // The refused Apply reports one error and leaves the dialog open, so the same modal run
        // can go on to pick a profile and apply again.
        EXPECT_EQ(errors, std::vector<int>{6});
        EXPECT_TRUE(shown.isVisible());
        profiles->setCurrentIndex(1);
        emit profiles->activated(1);
        Dialog<QPushButton>("_applyButton")->click();
    });
    EXPECT_EQ(result, Kalvane_BatchDialog::kResultApply);
    EXPECT_EQ(settings.fileOptions.profileName, "Display P3");
}

// The effect stack names the presets as the preset lists do (a category
// heads its presets; no extension); "Convert to" starts on no profile, as
// new settings name none.
TEST_F(BatchDialogQtTest, TheStackNamesPresetsAsTheListsDoAndNoProfileIsProposed)
{
    Open();
    QStringList titles;
    bool headingChoosable = true;
    QString fileProfile, jpegProfile;
    const int32_t result = Run([&](QDialog& shown) {
        auto* stack = Dialog<QComboBox>("stackPopup");
        for (int item = 0; item < stack->count(); ++item)
            titles << stack->itemText(item);
        // Item 2 is the "Portraits" heading, after the no-stack entry and "Warm".
        headingChoosable = (qobject_cast<QStandardItemModel*>(stack->model())->item(2)->flags() & Qt::ItemIsEnabled) != 0;
        // Down from the first preset steps over the heading.
        stack->setFocus();
        // The two presses go from item 0 to 1 and then to 3. Qt emits activated itself for a key
        // press in a closed combo box, so nothing is emitted by hand here.
        QTest::keyClick(stack, Qt::Key_Down);
        QTest::keyClick(stack, Qt::Key_Down);
        fileProfile = qobject_cast<QComboBox*>(At(KVBatchPane::kFileResize, "profileNamePopup"))->currentText();
        jpegProfile = qobject_cast<QComboBox*>(At(KVBatchPane::kJpegResize, "profileNamePopup"))->currentText();
        Dialog<QTabWidget>("_tab")->setCurrentIndex(2);
        SaveWindowArtefact(shown);
        Dialog<QPushButton>("cancelButton")->click();
    });
    EXPECT_EQ(result, kBatchDialogCancelled);
    EXPECT_EQ(titles, (QStringList{BatchSettings::kNoStackText, "Warm", "Portraits", "Soft"}));
    EXPECT_FALSE(headingChoosable);
    EXPECT_EQ(settings.stackType, 1);
    // The settings keep the preset's folder and extension, although the list shows just "Soft".
    EXPECT_EQ(settings.stackPresetName, "Portraits/Soft.kvpe");
    EXPECT_EQ(fileProfile, "");
    EXPECT_EQ(jpegProfile, "");
}

} // namespace
