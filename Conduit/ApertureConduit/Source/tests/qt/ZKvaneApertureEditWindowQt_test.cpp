// The presets window on the test display: its interface file, the preset
// list over a real presets folder, the selection's effect on Apply Preset
// and the description, and the search. Each state is kept as a screenshot.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

#include <memory>
#include <string>
#include <vector>

#include "KalvaneTextListCell.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZKvaneApertureEdit.h"
#include "ZKvaneApertureEditWindowQt.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPreferences.h"
#include "support/ApertureEditDoubles.h"

namespace {

// Tests the real window with a real controller, while the edit host and the image runs are
// recorders. SetUp writes the presets, loads the window, attaches the controller and waits until
// the window is on screen; the tests then act on widgets found by outlet name. Modal windows block
// the click that opens them, so a timer started beforehand answers them. The controller is
// declared last and is therefore destroyed before the window, runs and manager it was given.
class ApertureEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs its application object before any widget is made.
        QtTestApp();
        // Written before the controller exists, so its first listing has them. "Portraits" is
        // written first, yet the tests find "Landscapes" at the top: the list goes by name, not by
        // order of creation.
        WriteTestPreset("Portraits", "Soft Skin", "Ann", "gentle light on faces");
        WriteTestPreset("Portraits", "Studio", "Bo", "");
        WriteTestPreset("Landscapes", "Golden Hour", "Cy", "warm evening light");
        window = ZKvaneApertureEditWindowQt::Make(KV_APERTURE_INTERFACE_FILE);
        ASSERT_NE(window, nullptr);
        controller = std::make_unique<ZKvaneApertureEdit>(manager.Table(), runs);
        controller->editWindow(*window);
        window->Show();
        // Visibility checks, mouse clicks and screenshots need a window that is really on screen,
        // not just one asked to show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when the window may still be null.
        if (window)
            window->Hide();
    }
    // A second window of the session, over the presets on disk now.
    static void ShowWindowOf(ZKvaneApertureEdit& session, std::unique_ptr<ZKvaneApertureEditWindowQt>& shown)
    {
        // Handed back through a reference because fatal assertions need a function returning void.
        // They leave just this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
        // the test as well.
        shown = ZKvaneApertureEditWindowQt::Make(KV_APERTURE_INTERFACE_FILE);
        ASSERT_NE(shown, nullptr);
        session.editWindow(*shown);
        shown->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown->Window()));
    }
    // Once the window asks its question, the user reads it and presses the
    // button of that label.
    static void AnswerTheQuestion(const QString& label, QString& asked)
    {
        // The click that raises the question does not return until it is answered. The timer keeps
        // firing in the message box's own event loop, so this must be called before the click, and
        // asked must live until the click returns.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, label, &asked] {
            auto* sheet = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box is not up yet; the next tick, 50 ms later, looks again.
            if (sheet == nullptr || !sheet->isVisible())
                return;
            // Stopped before the button is pressed, so no later tick answers a second time.
            // deleteLater is used because this code runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            asked = sheet->text();
            SaveWindowArtefact(*sheet, "question");
            // The label must equal the button's text exactly, otherwise nothing is pressed and the
            // box stays open.
            for (QAbstractButton* button : sheet->buttons())
                if (button->text() == label)
                    button->click();
        });
        poll->start(50);
    }
    // Gives null for an unknown name or an outlet that is not a button. The tests use the result
    // directly, so the name must be one of the interface file's buttons.
    QAbstractButton* Button(const char* name) { return qobject_cast<QAbstractButton*>(window->Outlet(name)); }
    QString Text(const char* name) { return qobject_cast<QLabel*>(window->Outlet(name))->text(); }

    ScopedTestHome home;
    // Two versions: enough for Open to ask its question, and few enough for Apply Preset to run
    // without one.
    RecordingEditManager manager{{"/photos/1.tif", "/photos/2.tif"}};
    RecordingImageRuns runs;
    std::unique_ptr<ZKvaneApertureEditWindowQt> window;
    std::unique_ptr<ZKvaneApertureEdit> controller;
};

TEST_F(ApertureEditWindow, ACategoryDisablesApplyPresetAndAPresetShowsItsAuthorAndDescription)
{
    ASSERT_NE(window->SelectedItem(), nullptr);
    EXPECT_EQ(window->SelectedItem()->name, "Landscapes");
    EXPECT_FALSE(Button("_applyPresetButton")->isEnabled());
    // Open stays available on a category because it can start without a preset; Apply Preset
    // cannot.
    EXPECT_TRUE(Button("_openButton")->isEnabled());
    EXPECT_EQ(Text("_descriptionField"), "Select a preset to see its description");
    SaveWindowArtefact(*window->Window(), "category");

    ASSERT_TRUE(window->SelectPreset("Portraits/Soft Skin"));
    EXPECT_TRUE(Button("_applyPresetButton")->isEnabled());
    EXPECT_EQ(Text("_descriptionField"), "Author: Ann\nDescription: gentle light on faces");
    EXPECT_TRUE(window->Outlet("_noPreviewTextView")->isVisible());
    SaveWindowArtefact(*window->Window(), "preset");

    ASSERT_TRUE(window->SelectPreset("Portraits"));
    EXPECT_FALSE(Button("_applyPresetButton")->isEnabled());
    // Qt ignores click() on a disabled button, so this goes the way a user would and shows that
    // nothing reaches the controller.
    Button("_applyPresetButton")->click();
    EXPECT_TRUE(runs.m_calls.empty()) << "a disabled button does nothing";
    EXPECT_FALSE(controller->SessionEnded());
}

TEST_F(ApertureEditWindow, APresetsPreviewImageIsShownInPlaceOfTheNoPreviewText)
{
    // A real picture is encoded as PNG in memory and stored as base64 in the preset, so the window
    // has to decode both layers to show it.
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    WriteTestPreset("Portraits", "Amber", "Di", "with a picture", png.toBase64().toStdString());
    // Valid base64 around bytes that are no image: the text decodes, the picture does not, and the
    // window must fall back to the "no preview" text.
    WriteTestPreset("Portraits", "Broken Picture", "Ed", "not an image",
                    QByteArray("no image").toBase64().toStdString());
    // The fixture's session began before these two presets were written, so a new session and
    // window are made to list them.
    ZKvaneApertureEdit session(manager.Table(), runs);
    std::unique_ptr<ZKvaneApertureEditWindowQt> shown;
    ASSERT_NO_FATAL_FAILURE(ShowWindowOf(session, shown));

    ASSERT_TRUE(shown->SelectPreset("Portraits/Amber"));
    auto* image = qobject_cast<QLabel*>(shown->Outlet("_presetImageView"));
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_FALSE(shown->Outlet("_noPreviewTextView")->isVisible());
    SaveWindowArtefact(*shown->Window());

    ASSERT_TRUE(shown->SelectPreset("Portraits/Broken Picture"));
    // The same label showed Amber's picture a moment ago, so this also proves that the earlier
    // preview is taken away.
    EXPECT_FALSE(image->isVisible());
    EXPECT_TRUE(shown->Outlet("_noPreviewTextView")->isVisible());
    // TearDown hides just the fixture's own window, so a second one is hidden by the test.
    shown->Hide();
}

TEST_F(ApertureEditWindow, APresetAtTheTopOfTheFolderIsListedFirstAndAppliesLikeAnyOther)
{
    std::string folder;
    static_cast<void>(GetStackPresetFolderPath(folder));
    // The smallest preset that can be listed: a description and no author, which is why the window
    // later shows "Description: loose" without an author line.
    WriteFileText(folder + "/Amber.kvpe", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                          "<key>description</key><string>loose</string></dict></plist>\n");
    ZKvaneApertureEdit session(manager.Table(), runs);
    std::unique_ptr<ZKvaneApertureEditWindowQt> shown;
    ASSERT_NO_FATAL_FAILURE(ShowWindowOf(session, shown));

    auto* list = qobject_cast<QTreeView*>(shown->Outlet("_presetList"));
    std::vector<QString> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows.push_back(list->model()->index(row, 0).data().toString());
    EXPECT_EQ(rows, (std::vector<QString>{"Amber", "Landscapes", "Portraits"}));
    // A loose preset is a row without children, so it cannot be expanded the way a category can.
    EXPECT_FALSE(list->model()->hasChildren(list->model()->index(0, 0)));
    EXPECT_NE(dynamic_cast<KalvaneTextListCell*>(list->itemDelegate()), nullptr) << "the styled row cell";

    // A real mouse click at the middle of the row, sent to the viewport because that is the widget
    // that receives an item view's mouse events. It tests selection by hand, which SelectPreset
    // would bypass.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_NE(shown->SelectedItem(), nullptr);
    EXPECT_EQ(shown->SelectedItem()->name, "Amber");
    auto* apply = qobject_cast<QAbstractButton*>(shown->Outlet("_applyPresetButton"));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(shown->Outlet("_descriptionField"))->text(), "Description: loose");
    SaveWindowArtefact(*shown->Window());
    apply->click();
    // One call for each of the manager's two versions. The count is fatal because the next line
    // reads the first call.
    ASSERT_EQ(runs.m_calls.size(), 2u);
    EXPECT_EQ(runs.m_calls[0].preset, folder + "/Amber.kvpe");
    shown->Hide();
}

TEST_F(ApertureEditWindow, TheButtonsSitOnOneBarAcrossTheWindowsFoot)
{
    QWidget* bar = window->Outlet("_buttonsEnclosingView");
    ASSERT_NE(bar, nullptr);
    QDialog& shown = *window->Window();
    // The bar's position is relative to its parent, so it is mapped into the window's coordinates
    // before it is compared with the window's edges.
    const QRect barFrame(bar->mapTo(&shown, QPoint(0, 0)), bar->size());
    EXPECT_EQ(barFrame.left(), 0);
    // QRect's right() and bottom() name the last pixel inside, hence the minus one: a bar filling
    // a window 420 wide ends at 419.
    EXPECT_EQ(barFrame.right(), shown.width() - 1);
    EXPECT_EQ(barFrame.bottom(), shown.height() - 1);
    const QImage image = shown.grab().toImage();
    SaveWindowArtefact(image);
    // Across the buttons' middle, whatever is not a button is the bar's grey:
    // no box of another colour beside Help.
    std::vector<QRect> buttons;
    for (const char* name : {"_helpButton", "_cancelButton", "_openButton", "_applyPresetButton"}) {
        QWidget* button = window->Outlet(name);
        buttons.emplace_back(button->mapTo(&shown, QPoint(0, 0)), button->size());
    }
    // The row to scan is taken from the Help button's middle, the first in the list. Image pixels
    // and window coordinates are treated as the same, which holds at a device pixel ratio of 1.
    const int y = buttons.front().center().y();
    int barPixels = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool onButton = false;
        // Each button is widened by two pixels on both sides to leave out its edges: one covering
        // x 10 to 89 excludes 8 to 91.
        for (const QRect& button : buttons)
            onButton = onButton || button.adjusted(-2, 0, 2, 0).contains(x, y);
        if (onButton)
            continue;
        ++barPixels;
        EXPECT_EQ(image.pixelColor(x, y), QColor(32, 32, 32)) << "at x " << x;
    }
    // Makes sure the loop compared something; if the buttons had covered the whole row, it would
    // have passed without one check.
    EXPECT_GT(barPixels, 40);
}

TEST_F(ApertureEditWindow, TypingASearchShowsTheResultsExpandedAtTheTop)
{
    auto* search = qobject_cast<QLineEdit*>(window->Outlet("_searchField"));
    ASSERT_NE(search, nullptr);
    // Typed in capitals, it matches the descriptions "gentle light on faces" and "warm evening
    // light", hence two results. "Studio" has no description and stays out.
    QTest::keyClicks(search, "LIGHT");
    auto* list = qobject_cast<QTreeView*>(window->Outlet("_presetList"));
    const QModelIndex results = list->model()->index(0, 0);
    EXPECT_EQ(results.data().toString(), "Search Results");
    EXPECT_TRUE(list->isExpanded(results));
    EXPECT_EQ(list->model()->rowCount(results), 2);
    const QModelIndex found = list->model()->index(0, 0, results);
    EXPECT_EQ(found.data().toString(), "Golden Hour");
    // The same preset is a row of its own under its category.
    const QModelIndex landscapes = list->model()->index(1, 0);
    const QModelIndex inCategory = list->model()->index(0, 0, landscapes);
    EXPECT_EQ(inCategory.data().toString(), "Golden Hour");
    // Both indexes are row 0, column 0 of the same model, so they differ only in the internal id
    // the model gives them. If that id stood for the preset alone, they would be equal and
    // parent() could not tell the results from the category.
    EXPECT_NE(found, inCategory);
    EXPECT_EQ(list->model()->parent(found), results);
    EXPECT_EQ(list->model()->parent(inCategory), landscapes);
    EXPECT_FALSE(list->model()->hasChildren(found));
    SaveWindowArtefact(*window->Window());

    // Clearing the field removes the results row, so the first category is back at row 0.
    search->clear();
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Landscapes");
}

TEST_F(ApertureEditWindow, AStoredFrameIsTakenUnlessItLiesOnNoScreen)
{
    struct Case {
        const char* stored;
        bool taken;
    };
    // The first frame lies on the test screen, the second is well formed but far outside it, and
    // the third is no frame at all. Both bad values must leave the window where it was.
    for (const Case& c : {Case{"30 40 400 500", true}, Case{"50000 50000 420 560", false}, Case{"junk", false}}) {
        SCOPED_TRACE(c.stored);
        ZarvelPreferences preferences(ZKvaneApertureEdit::kPlugInIdentifier);
        ASSERT_EQ(preferences.putString(ZKvaneApertureEdit::kWindowPositionKey, c.stored), 0);
        // Written out before the session is made, so the session finds the value in the store.
        ASSERT_EQ(preferences.synchronize(), 0);
        std::unique_ptr<ZKvaneApertureEditWindowQt> another =
            ZKvaneApertureEditWindowQt::Make(KV_APERTURE_INTERFACE_FILE);
        ASSERT_NE(another, nullptr);
        // Read before editWindow, which is the step that applies a stored frame; it is what a
        // refused frame is compared with.
        const std::string initial = another->SavedFrame();
        ZKvaneApertureEdit session(manager.Table(), runs);
        session.editWindow(*another);
        EXPECT_EQ(another->SavedFrame(), c.taken ? std::string(c.stored) : initial);
    }
}

TEST_F(ApertureEditWindow, OpenAsksFirstWithTwoVersionsAndItsCancelEndsTheSessionCancelled)
{
    QString asked;
    // Set up before the click, since the click returns only after the question has been answered.
    AnswerTheQuestion("Cancel", asked);
    Button("_openButton")->click();
    EXPECT_EQ(asked, "Only the first selected image will be opened in Kalvane. All subsequent images will have the "
                     "same effect as the first image applied.");
    EXPECT_TRUE(runs.m_calls.empty());
    EXPECT_EQ(manager.m_cancelled, 1);
}

// Help shows the product's page on the edit plug-in, at that part, in the
// help window the filter's windows use.
TEST_F(ApertureEditWindow, HelpShowsTheProductsPageOnTheEditPlugIn)
{
    runs.m_documentsFolder = KV_PLUGINS_DIR "/KalvaneBatchAperture.plugin/Contents/SharedSupport";
    QString title, text;
    // Starts at -1, a value no scroll bar here reports, so the check at the end also shows that
    // the help page was found and read.
    int scrolled = -1;
    auto* poll = new QTimer;
    // The locals are captured by reference, which works because the lambda runs while the click
    // below is still waiting. The timer pointer is captured by value.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* help = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Waits for a visible modal dialog that holds a text browser; until then each tick returns
        // and the timer goes on.
        auto* page = help != nullptr && help->isVisible() ? help->findChild<QTextBrowser*>() : nullptr;
        if (page == nullptr)
            return;
        poll->stop();
        poll->deleteLater();
        // Everything is read before the close button is pressed, while the dialog and its page
        // still exist.
        title = help->windowTitle();
        text = page->toPlainText();
        scrolled = page->verticalScrollBar()->value();
        SaveWindowArtefact(*help, "help");
        // Closing the dialog ends its event loop and lets the click on Help return to the test.
        help->findChild<QAbstractButton*>("myCloseButton")->click();
    });
    poll->start(50);
    Button("_helpButton")->click();
    EXPECT_EQ(title, "Kalvane 3 Help");
    EXPECT_TRUE(text.startsWith("Working from a photo cataloguer")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Versions and the edit plug-in"));
    EXPECT_GE(scrolled, 0);
    // Help is a side trip: the presets window must still have its session afterwards.
    EXPECT_FALSE(controller->SessionEnded());
}

} // namespace
