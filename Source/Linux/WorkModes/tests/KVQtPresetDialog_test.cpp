// The preset and create-category windows from their interface files,
// driven as a user would with QTest, on a presets folder of the test's own.
#include "KVQtPresetDialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "KVEntryName.h"
#include "KVInterfaceFile.h"
#include "KVPresetLibrary.h"
#include "KVProDialogModel.h"
#include "KVQtCreateCategoryDialog.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZarvelScriptedDialogPresenter.h"
#include "support/ModalRobot.h"
#include "support/Outlet.h"

namespace {

// Types the text as key presses, one character each (any character, not
// only those with a key of their own).
// One key a character, a character outside the basic plane included.
void Type(QWidget& widget, const QString& text)
{
    // toUcs4 yields code points, so a character stored as a surrogate pair goes out as one key
    // event with both halves in its text. Walking the QString itself would send "😀" as two events
    // with half a character in either, and the limit tests would then measure something no user
    // can type.
    for (const char32_t character : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString::fromUcs4(&character, 1), Qt::NoModifier);
}

// Replaces the field's text by typing.
void Retype(QWidget& window, const char* field, const QString& text)
{
    // Selecting everything and pressing Backspace empties the field through its key handling, and
    // the cursor is left after the last typed character. Later steps that type or paste more rely
    // on that position.
    auto& edit = Outlet<QLineEdit>(window, field);
    edit.setFocus();
    edit.selectAll();
    // With an empty text this is the one key sent, so the field ends up empty. The empty-name case
    // depends on it.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    Type(edit, text);
}

// Chooses the pop-up's item with the keyboard, as the user would.
void Choose(QWidget& window, int index)
{
    // The index is a position in the pop-up's list, the separator counted. Where the last item is
    // the new-category command, choosing it opens a second modal window inside the key click, so a
    // robot for that window has to be waiting before this is called.
    auto& popUp = Outlet<QComboBox>(window, "_categoryPopUpButton");
    popUp.setFocus();
    // End reaches the last item in one step, without passing through the categories and the
    // separator before it. The return matters as well: going on to Home would move the choice away
    // from what the command has just selected.
    if (index == popUp.count() - 1) {
        QTest::keyClick(&popUp, Qt::Key_End);
        return;
    }
    // Home gives a known starting point whatever was selected before. From there Choose(window, 1)
    // reads a current index of 0 and sends one Down.
    QTest::keyClick(&popUp, Qt::Key_Home);
    for (int step = popUp.currentIndex(); step < index; ++step)
        QTest::keyClick(&popUp, Qt::Key_Down);
}

// The darkest grey of the label's text as the window shows it.
int DarkestGrey(QWidget& window, const char* label)
{
    // The whole window is grabbed rather than the label alone, so the label is drawn with its
    // inherited style and real background. Its rectangle must therefore be mapped into the
    // window's coordinates before pixels are read.
    auto& text = Outlet<QLabel>(window, label);
    const QImage shown = window.grab().toImage();
    const QRect area(text.mapTo(&window, QPoint(0, 0)), text.size());
    // 255 is white, the result when nothing darker is found. The minimum is used because smoothed
    // letter edges are lighter than the text colour, and an average would mostly measure the
    // background.
    int darkest = 255;
    // QRect's bottom and right are the last coordinates inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    return darkest;
}

// A window with the full-control window's look (its style sheet, from its
// interface file), which the preset windows open over.
std::unique_ptr<QWidget> FullControlLook()
{
    // Only the style sheet is taken from the interface file; the widgets in it are not built. The
    // caller passes the returned widget as parent, and the preset window inherits the look through
    // Qt's style sheet cascade.
    QFile file(KVWorkModesResource("KVProDialog.ui"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    auto window = std::make_unique<QWidget>();
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"property" &&
            xml.attributes().value("name") == u"styleSheet") {
            // In an interface file the value sits in a child element of the property. The reader
            // has to step into that child first, as readElementText on the property itself would
            // stop with an error at the nested element.
            xml.readNextStartElement();
            window->setStyleSheet(xml.readElementText());
            // The first styleSheet property found is used; those of widgets further down the file
            // are not read.
            break;
        }
    // Guards the colour test: with no style sheet, or one without a rule for labels, the labels
    // would be dark anyway and the test would prove nothing. It also catches a loop that ran to
    // the end without a match.
    EXPECT_TRUE(window->styleSheet().contains("QLabel")) << window->styleSheet().toStdString();
    return window;
}

// Gives a test its own home, a scripted presenter and a model whose library holds one category,
// "Portraits". Member order counts: home is built before the model and destroyed after it, and the
// presenter outlives the scope that points to it.
class QtPresetDialog : public ::testing::Test {
protected:
    // The application comes first because Qt widgets cannot be made without one. The category is
    // created after the load, so the tests start from a list that already contains it.
    void SetUp() override
    {
        QtTestApp();
        library().LoadPresets();
        portraits = library().CreateCategory("Portraits");
        ASSERT_NE(portraits, nullptr);
    }
    KVPresetLibrary& library() { return model.PresetLibrary(); }
    // A null category answers false, so a failed lookup by name shows up as a failed expectation
    // and not as a crash.
    bool Exists(const KVPresetCategory* category, const std::string& name)
    {
        return category != nullptr && std::filesystem::exists(library().PresetPath(category, name));
    }
    // Opens the preset window modally and lets act play the user while the call is blocked. Since
    // the window is finished when this returns, act may capture the test's locals by reference and
    // the test can check the files straight afterwards.
    void Run(KVPresetDialogMode mode, const std::function<void(QWidget&)>& act, KVPresetCategory* category = nullptr,
             const std::string* name = nullptr)
    {
        // The robot has to exist before the modal call, which does not return until the window is
        // done.
        ModalRobot robot("presetWindow", act);
        KVRunPresetDialog(nullptr, mode, model, category, name);
        // Without this check a window that did not open would satisfy tests such as the cancel
        // one, which expect nothing to be saved.
        EXPECT_TRUE(robot.acted());
    }

    ScopedTestHome home;
    ZarvelScriptedDialogPresenter presenter;
    ZarvelDialogPresenterScope scope{&presenter};
    KVProDialogModel model;
    KVPresetCategory* portraits = nullptr;
};

TEST_F(QtPresetDialog, OpensWithEveryOutletBound)
{
    std::unique_ptr<KVQtPresetDialog> dialog = KVQtPresetDialog::Create();
    ASSERT_NE(dialog, nullptr);
    // The children are looked up by object name. The same names are used by the other tests
    // through Outlet, so renaming one in the interface file shows up here first, with the name in
    // the message.
    for (const char* outlet :
         {"_categoryPopUpButton", "_presetNameTextField", "_creatorTextField", "_descriptionTextField",
          "_openPresetsFolderButton", "_okButton", "_cancelButton", "_errorTextField"})
        EXPECT_NE(dialog->Window().findChild<QWidget*>(outlet), nullptr) << outlet;
    std::unique_ptr<KVQtCreateCategoryDialog> category = KVQtCreateCategoryDialog::Create();
    ASSERT_NE(category, nullptr);
}

TEST_F(QtPresetDialog, TypeANameAndSaveIntoTheChosenCategory)
{
    // A second category makes index 1 a real choice. Were Portraits alone there, index 1 would
    // fall on the separator.
    ASSERT_NE(library().CreateCategory("Landscapes"), nullptr);
    Run(kPresetDialogAdd, [&](QWidget& window) {
        EXPECT_EQ(Outlet<QLineEdit>(window, "_presetNameTextField").text(), "My Preset");
        EXPECT_TRUE(Outlet<QPushButton>(window, "_okButton").isEnabled());
        Retype(window, "_presetNameTextField", "Evening glow");
        Retype(window, "_creatorTextField", "Ann");
        Choose(window, 1);
        SaveWindowArtefact(window);
        ClickOutlet<QPushButton>(window, "_okButton");
    });
    // Looked up with the same index as was chosen in the pop-up, so the test does not care how the
    // two categories are ordered, as long as pop-up and library agree.
    KVPresetCategory* chosen = library().GetPresetCategories()[1];
    EXPECT_TRUE(Exists(chosen, "Evening glow"));
    std::string author, description;
    // Reading the metadata back shows that the creator field reached the saved preset and was not
    // merely accepted by the window. Zero means success.
    ASSERT_EQ(library().GetMetadata(chosen, "Evening glow", author, description), 0);
    EXPECT_EQ(author, "Ann");
}

TEST_F(QtPresetDialog, CancelAndWindowCloseSaveNothing)
{
    // The Cancel button and the window's own close take different routes through Qt, so both are
    // run against the same expectation.
    for (const bool byWindowManager : {false, true}) {
        Run(kPresetDialogAdd, [&](QWidget& window) {
            Retype(window, "_presetNameTextField", "Never");
            if (byWindowManager)
                window.close();
            else
                ClickOutlet<QPushButton>(window, "_cancelButton");
        });
        EXPECT_FALSE(Exists(portraits, "Never"));
    }
}

TEST_F(QtPresetDialog, RefusesBadNamesWithTheirReason)
{
    // The expected text comes from KVEntryNameMessage, so a case fixes which problem is reported
    // and leaves the wording free to change. Three of the inputs share the dotted problem: "..",
    // "." and ".hidden".
    const struct {
        QString typed;
        KVEntryNameProblem problem;
    } cases[] = {{"", kEntryNameEmpty},
                 {"..", kEntryNameDotted},
                 {".", kEntryNameDotted},
                 {".hidden", kEntryNameDotted},
                 {"a/b", kEntryNameSeparator}};
    for (const auto& c : cases) {
        QString shown;
        bool visible = false, stillOpen = false;
        // Held outside the act that creates it, so that it is still waiting when the refused
        // window comes back. It is made just before OK is clicked, since both robots look for the
        // same window name and an earlier one could take the first showing.
        std::unique_ptr<ModalRobot> again;
        Run(kPresetDialogAdd, [&](QWidget& window) {
            Retype(window, "_presetNameTextField", c.typed);
            // The refusal shows in the window, which comes back.
            again = std::make_unique<ModalRobot>("presetWindow", [&](QWidget& reopened) {
                stillOpen = true;
                shown = Outlet<QLabel>(reopened, "_errorTextField").text();
                visible = Outlet<QLabel>(reopened, "_errorTextField").isVisible();
                // Three cases have this problem, so the typed text is compared too and a single
                // picture is saved.
                if (c.problem == kEntryNameDotted && c.typed == "..")
                    SaveWindowArtefact(reopened);
                ClickOutlet<QPushButton>(reopened, "_cancelButton");
            });
            ClickOutlet<QPushButton>(window, "_okButton");
        });
        EXPECT_TRUE(stillOpen) << c.typed.toStdString();
        EXPECT_TRUE(visible) << c.typed.toStdString();
        EXPECT_EQ(shown.toStdString(), KVEntryNameMessage(c.problem)) << c.typed.toStdString();
    }
    // Counts the folder's entries rather than looking for particular names, so a preset saved
    // under an altered form of a refused name would be noticed as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(library().Folder() + "/Portraits"),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(QtPresetDialog, TypingPastThe32ByteLimitRemovesWholeCharacters)
{
    // The limit counts UTF-8 bytes: "é" takes 2, "€" 3 and "😀" 4. So 31 + 2 = 33 is over and the
    // character goes whole, while 30 + 2 = 32 and 28 + 4 = 32 just fit.
    const struct {
        const char* what;
        QString start;
        QString typed;
        QString kept;
    } cases[] = {
        {"the 33rd byte", QString(32, 'a'), "x", QString(32, 'a')},
        {"a two-byte character over the limit", QString(31, 'a'), "é", QString(31, 'a')},
        {"a two-byte character that fits", QString(30, 'a'), "é", QString(30, 'a') + "é"},
        {"a three-byte character over the limit", QString(30, 'a'), "€", QString(30, 'a')},
        {"a four-byte character over the limit", QString(29, 'a'), "😀", QString(29, 'a')},
        {"a four-byte character that fits", QString(28, 'a'), "😀", QString(28, 'a') + "😀"},
    };
    for (const auto& c : cases) {
        QString kept;
        int cursor = -1;
        Run(kPresetDialogAdd, [&](QWidget& window) {
            auto& name = Outlet<QLineEdit>(window, "_presetNameTextField");
            Retype(window, "_presetNameTextField", c.start);
            Type(name, c.typed);
            kept = name.text();
            cursor = name.cursorPosition();
            ClickOutlet<QPushButton>(window, "_cancelButton");
        });
        EXPECT_EQ(kept, c.kept) << c.what;
        // The cursor counts UTF-16 units, not bytes. After 28 letters and "😀" the text is 32 bytes
        // long but has a size of 30, and the cursor must stand at 30.
        EXPECT_EQ(cursor, c.kept.size()) << c.what;
    }
}

TEST_F(QtPresetDialog, PastingPastTheLimitKeepsWholeCharactersFromTheStart)
{
    // What no longer fits is taken from the end of the pasted part, not from the end of the field.
    // Pasting "0123" after the tenth of thirty letters makes 34 bytes, so "23" goes, the twenty
    // letters behind stay, and the cursor stands at 10 + 2 = 12.
    const struct {
        const char* what;
        QString pasted;
        QString kept;
        int at;  // where it is pasted; -1 at the end
        int cursor;
    } cases[] = {
        {"ten pasted into thirty keep two", "0123456789", QString(30, 'a') + "01", -1, 32},
        {"two-byte characters keep the one that fits", "éééé", QString(30, 'a') + "é", -1, 31},
        {"a four-byte character that does not fit is dropped whole", "😀😀", QString(30, 'a'), -1, 30},
        {"pasted in the middle, the pasted end goes", "0123", QString(10, 'a') + "01" + QString(20, 'a'), 10, 12},
    };
    for (const auto& c : cases) {
        QString kept;
        int cursor = -1;
        Run(kPresetDialogAdd, [&](QWidget& window) {
            auto& name = Outlet<QLineEdit>(window, "_presetNameTextField");
            Retype(window, "_presetNameTextField", QString(30, 'a'));
            if (c.at >= 0)
                name.setCursorPosition(c.at);
            // A paste arrives as one insertion, unlike typing, where the field can refuse one
            // character at a time. The field must therefore work out how much of the text to keep.
            QGuiApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
            kept = name.text();
            cursor = name.cursorPosition();
            ClickOutlet<QPushButton>(window, "_cancelButton");
        });
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
    }
}

TEST_F(QtPresetDialog, NewCategoryFromThePopUpAndBackOnCancel)
{
    std::vector<QString> items;
    int afterCancel = -1;
    QString refusal;
    Run(kPresetDialogAdd, [&](QWidget& window) {
        auto& popUp = Outlet<QComboBox>(window, "_categoryPopUpButton");
        {
            // This robot lives in its own block so that it is gone before the second one starts
            // waiting for the same window name.
            ModalRobot cancel("createCategoryWindow", [&](QWidget& dialog) {
                Retype(dialog, "_categoryNameTextField", "Nope");
                ClickOutlet<QPushButton>(dialog, "_cancelButton");
            });
            Choose(window, popUp.count() - 1);
            // The key click returns after the nested dialog has closed, so the index read here is
            // the one restored by the cancel: 0, the category selected before.
            afterCancel = popUp.currentIndex();
        }
        // A refused category name leaves the same dialog open, so one act can go on from the
        // refusal to a good name. The preset window, by contrast, comes back anew and needs a
        // second robot.
        ModalRobot create("createCategoryWindow", [&](QWidget& dialog) {
            Retype(dialog, "_categoryNameTextField", "Portraits");
            ClickOutlet<QPushButton>(dialog, "_okButton"); // exists: refused, the dialog stays
            refusal = Outlet<QLabel>(dialog, "_errorTextField").text();
            SaveWindowArtefact(dialog);
            Retype(dialog, "_categoryNameTextField", "Night");
            ClickOutlet<QPushButton>(dialog, "_okButton");
        });
        Choose(window, popUp.count() - 1);
        for (int item = 0; item < popUp.count(); ++item)
            items.push_back(popUp.itemText(item));
        EXPECT_EQ(popUp.currentText(), "Night");
        Retype(window, "_presetNameTextField", "Stars");
        ClickOutlet<QPushButton>(window, "_okButton");
    });
    EXPECT_EQ(afterCancel, 0);
    EXPECT_FALSE(refusal.isEmpty());
    // Two categories, the separator and the command make four. The assertion also protects the
    // indexing below.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "Portraits");
    EXPECT_EQ(items[1], "Night");
    EXPECT_TRUE(Exists(library().FindCategory("Night"), "Stars"));
    EXPECT_EQ(library().FindCategory("Nope"), nullptr);
}

TEST_F(QtPresetDialog, RenameShowsItsTitleAndLocksTheCategory)
{
    ASSERT_EQ(model.SavePreset(portraits, "Warm", nullptr, nullptr), 0);
    // The dialog takes the name by pointer, so it needs a string that lives until Run returns.
    const std::string warm = "Warm";
    Run(
        kPresetDialogRename,
        [&](QWidget& window) {
            EXPECT_FALSE(Outlet<QComboBox>(window, "_categoryPopUpButton").isEnabled());
            EXPECT_FALSE(Outlet<QLineEdit>(window, "_creatorTextField").isEnabled());
            EXPECT_EQ(Outlet<QLineEdit>(window, "_presetNameTextField").text(), "Warm");
            Retype(window, "_presetNameTextField", "Warmer");
            SaveWindowArtefact(window);
            ClickOutlet<QPushButton>(window, "_okButton");
        },
        portraits, &warm);
    // Both names are checked: a rename that copied the preset would leave "Warm" behind.
    EXPECT_FALSE(Exists(portraits, "Warm"));
    EXPECT_TRUE(Exists(portraits, "Warmer"));
}

// After a first Apply the library holds only the last-used presets'
// folder: Save Preset, opened over the full-control window, shows its
// labels in the normal text colour, proposes no category (the rotating
// folder is the product's), and its list holds only the line and the
// new-category command, which makes the category to save in.
TEST_F(QtPresetDialog, OverFullControlAfterAFirstApplyTheLabelsAreNormalAndNoCategoryIsProposed)
{
    // The folder is removed directly on disk, behind the fixture's library. That is why a fresh
    // model is loaded below instead of using the fixture's.
    std::filesystem::remove_all(library().Folder() + "/Portraits");
    ASSERT_EQ(library().SaveLastUsedPreset(ProStateData{}), 0);
    KVProDialogModel fresh;
    fresh.PresetLibrary().LoadPresets();
    // Establishes that the library does know the last-used folder. Its absence from the pop-up is
    // then the dialog's decision and not an empty library.
    ASSERT_NE(fresh.PresetLibrary().FindCategory("Recently Used"), nullptr);
    const std::unique_ptr<QWidget> fullControl = FullControlLook();

    QStringList items;
    QString proposed, created;
    // These start at the opposite of what is expected, and the greys below at white, so a value
    // that was not recorded fails its check.
    bool separator = false, okEnabled = true;
    int presetLabel = 255, categoryLabel = 255, promptLabel = 255;
    ModalRobot robot("presetWindow", [&](QWidget& window) {
        auto& popUp = Outlet<QComboBox>(window, "_categoryPopUpButton");
        for (int item = 0; item < popUp.count(); ++item)
            items << popUp.itemText(item);
        // Qt marks a combo box separator with this text under the accessible description role. An
        // ordinary item showing a dash would not carry it.
        separator = popUp.itemData(0, Qt::AccessibleDescriptionRole).toString() == "separator";
        proposed = popUp.currentText();
        okEnabled = Outlet<QPushButton>(window, "_okButton").isEnabled();
        presetLabel = std::min(DarkestGrey(window, "nameLabel"), DarkestGrey(window, "categoryLabel"));
        SaveWindowArtefact(window);
        ModalRobot create("createCategoryWindow", [&](QWidget& dialog) {
            promptLabel = DarkestGrey(dialog, "_promptTextField");
            Retype(dialog, "_categoryNameTextField", "My Looks");
            SaveWindowArtefact(dialog, "newcategory");
            ClickOutlet<QPushButton>(dialog, "_okButton");
        });
        Choose(window, popUp.count() - 1);
        created = popUp.currentText();
        // Measured a second time, because the choice has changed from no category to a new one and
        // the label must stay dark in both states.
        categoryLabel = DarkestGrey(window, "categoryLabel");
        Retype(window, "_presetNameTextField", "Warm Cat");
        ClickOutlet<QPushButton>(window, "_okButton");
    });
    // Called directly rather than through Run, which passes no parent and the fixture's own model.
    KVRunPresetDialog(fullControl.get(), kPresetDialogAdd, fresh, nullptr, nullptr);
    EXPECT_TRUE(robot.acted());

    // Text drawn in the normal colour is near black; the disabled grey is
    // lighter than 150.
    EXPECT_LT(presetLabel, 100);
    EXPECT_LT(promptLabel, 100);
    EXPECT_LT(categoryLabel, 100);
    EXPECT_EQ(items, (QStringList{"", "New Category…"}));
    EXPECT_TRUE(separator) << "the item before the command is a line, not a dash";
    EXPECT_EQ(proposed, "");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(created, "My Looks");
    KVPresetCategory* looks = fresh.PresetLibrary().FindCategory("My Looks");
    EXPECT_TRUE(looks != nullptr && std::filesystem::exists(fresh.PresetLibrary().PresetPath(looks, "Warm Cat")));
}

// With categories of the user's beside it, the last-used folder is not
// offered; a preset that lies there keeps it when edited.
TEST_F(QtPresetDialog, TheLastUsedFolderIsOfferedOnlyToAPresetInIt)
{
    ASSERT_EQ(library().SaveLastUsedPreset(ProStateData{}), 0);
    // Gives the category under the name used for last-used presets, which the edit below needs as
    // the preset's current place.
    KVPresetCategory* lastUsed = library().CreateCategory("Recently Used");
    ASSERT_NE(lastUsed, nullptr);
    std::vector<QStringList> offered;
    // Shared by both runs so that the lists are gathered in the same way. It leaves through
    // Cancel, so the first run cannot change what the second is offered.
    const auto record = [&](QWidget& window) {
        auto& popUp = Outlet<QComboBox>(window, "_categoryPopUpButton");
        QStringList items;
        for (int item = 0; item < popUp.count(); ++item)
            items << popUp.itemText(item);
        offered.push_back(items);
        ClickOutlet<QPushButton>(window, "_cancelButton");
    };
    Run(kPresetDialogAdd, record);
    const std::string first = "Last Used 1";
    Run(kPresetDialogEdit, record, lastUsed, &first);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], (QStringList{"Portraits", "", "New Category…"}));
    EXPECT_EQ(offered[1], (QStringList{"Portraits", "Recently Used", "", "New Category…"}));
}

} // namespace
