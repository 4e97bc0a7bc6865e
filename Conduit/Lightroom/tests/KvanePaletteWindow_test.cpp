/*
 * Works the palette inside the test process, with small presets written into a test home. The
 * fixture builds the model, then the window, then the controller, and RunModal acts on the widgets
 * from a timer while the window runs modally. A choice travels from a widget through the
 * controller's HandleMessage into the model, and reaches the session preferences when the run ends
 * with Open or Apply Preset. The controller ignores messages until setEventHandler has made it the
 * window's handler, so tests that send messages without RunModal call that first. The model is a
 * shared instance and has to be destroyed after each test.
 */
#include "Kalvane_MainPalette.h"

#include <gtest/gtest.h>

#include "ZarvelBundleTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "KalvaneTextListCell.h"
#include "KvaneEditorLocator.h"
#include "KvanePaletteController.h"
#include "KvanePaletteModel.h"
#include "KvaneSessionPrefs.h"
#include "KvaneSingleInstance.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZKvanePresetModel.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

// The bridge bundle's strings table as it is built.
ZarvelTextLookup BridgeTexts()
{
    // The result is called with a key and gives the text or nothing. Tests without a strings table
    // pass an empty ZarvelTextLookup instead.
    return ZarvelBundleTable(ZarvelBundle::FromPath(KV_BRIDGE_BUNDLE), "");
}

// Holds a whole palette over three presets in two categories. The controller refers to the window
// and the model, and the window to the model, so they are built in one order and taken down in the
// reverse.
class KvanePaletteWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        QtTestApp();
        KvaneSetBridgeProgram("");
        // Names a program that exists and can be run, so the palette has an editor without kalvane
        // being there.
        WriteFileText(KvaneEditorPathFile(), "/bin/true\n");
        // The presets have to be on disk before SharedInstance makes the model. One has no
        // description and one has no author, and "golden" occurs once in a name and once in a
        // description, for the search test.
        AddPreset("Landscapes", "Golden Hour", "Ann", "Warm light for evening views");
        AddPreset("Landscapes", "Blue Morning", "Ben", "");
        AddPreset("Portraits", "Soft Skin", "", "gentle GOLDEN tones");
        model = &KvanePaletteModel::SharedInstance();
        window = std::make_unique<Kalvane_MainPalette>(*model, nullptr, BridgeTexts());
        ASSERT_TRUE(window->IsLoaded());
        controller = std::make_unique<KvanePaletteController>(*model, *window, BridgeTexts());
    }

    // The model goes last because the other two refer to it. Destroying it makes the next test's
    // SharedInstance start anew with that test's own home.
    void TearDown() override
    {
        controller.reset();
        window.reset();
        KvanePaletteModel::Destroy();
    }

    // Writes a property list with just the two texts the palette shows. They go in unescaped, so
    // they must not contain characters such as & or <.
    void AddPreset(const std::string& category, const std::string& name, const std::string& author,
                   const std::string& description)
    {
        const std::string folder = KvanePaletteModel::GetPresetBasePath() + "/" + category;
        ASSERT_TRUE(MakeFolders(folder, 0755));
        WriteFileText(folder + "/" + name + ".kvpe",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>author</key><string>" +
                          author + "</string><key>description</key><string>" + description +
                          "</string></dict></plist>\n");
    }

    // Finds a widget by its object name. A missing one is reported by name, but the null is still
    // returned to the caller.
    template <typename Widget> Widget* Outlet(const char* name)
    {
        auto* widget = window->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Runs the palette modally; the steps act on it once it shows.
    int RunModal(std::function<void()> steps)
    {
        // The handler has to be set before the refresh and the run, as the controller ignores
        // messages until then.
        window->setEventHandler(controller.get());
        controller->RefreshFromModel();
        // Set up before doModal, which does not return until the window closes; the timer then
        // fires inside the modal loop. The steps may change the caller's variables by reference,
        // because RunModal is still waiting for them.
        QTimer::singleShot(50, window.get(), [this, steps] {
            steps();
            if (window->isVisible())
                Outlet<QAbstractButton>("CancelButton")->click(); // a run never blocks the test
        });
        // Gives 0 after Open or Apply Preset and 1007 after Cancel, including the Cancel that the
        // timer presses when the steps leave the window open.
        return window->doModal();
    }

    // Selects the preset row of a category, as a click would.
    void ClickPreset(int categoryRow, int presetRow)
    {
        auto* list = Outlet<QTreeView>("PresetList");
        const QModelIndex category = list->model()->index(categoryRow, 0);
        // A row in a closed category has no rectangle, and one scrolled out of sight lies outside
        // the viewport. So the category is opened and the row brought into view before its centre
        // is clicked.
        list->expand(category);
        const QModelIndex preset = list->model()->index(presetRow, 0, category);
        list->scrollTo(preset);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(preset).center());
    }

    // Returns -1 for a key that was never stored, which is how the cancel test sees that nothing
    // was kept.
    static int StoredInt(const char* key)
    {
        KvaneSessionPrefs prefs;
        int value = 0;
        return prefs.getInt(key, value) == 0 ? value : -1;
    }

    ScopedTestHome home;
    KvanePaletteModel* model = nullptr;
    std::unique_ptr<Kalvane_MainPalette> window;
    std::unique_ptr<KvanePaletteController> controller;
};

TEST_F(KvanePaletteWindow, ApplyPresetStoresTheChoicesAndTheChosenPreset)
{
    std::string description;
    // Starts as true, so that the false expected below has to come from the button itself.
    bool applyEnabledOnCategory = true;
    const int result = RunModal([&] {
        applyEnabledOnCategory = Outlet<QAbstractButton>("ApplyPresetButton")->isEnabled();
        ClickPreset(0, 0); // Landscapes, Blue Morning (name order)
        // The second click replaces the first choice, so the stored preset has to be Golden Hour
        // and not Blue Morning.
        ClickPreset(0, 1); // Golden Hour
        Outlet<QComboBox>("ColorSpaceComboBox")->setCurrentIndex(2);
        // Qt sends activated when the user picks an item, not when code sets the index, so the
        // test sends it to let the controller hear of the choice.
        emit Outlet<QComboBox>("ColorSpaceComboBox")->activated(2);
        // The click turns the box over. It is expected to end as false, so it was ticked at the
        // start.
        QTest::mouseClick(Outlet<QAbstractButton>("StackWithOrigCheckBox"), Qt::LeftButton);
        description = Outlet<QLabel>("DescriptionTextBox")->text().toStdString();
        SaveWindowArtefact(*window);
        QTest::mouseClick(Outlet<QAbstractButton>("ApplyPresetButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(applyEnabledOnCategory);
    EXPECT_EQ(description, "Author: Ann\nDescription: Warm light for evening views");
    EXPECT_EQ(model->m_preset, KvanePaletteModel::GetPresetBasePath() + "/Landscapes/Golden Hour.kvpe");
    EXPECT_TRUE(model->m_usePreset);
    // Applying a preset asks for no editor window; the Open button in the smart object test leaves
    // this flag true.
    EXPECT_FALSE(model->m_showUI);
    EXPECT_EQ(StoredInt(KvanePaletteModel::kColorSpaceKey), 2);
    KvaneSessionPrefs prefs;
    bool stack = true;
    ASSERT_EQ(prefs.getBool(KvanePaletteModel::kStackWithOriginalKey, stack), 0);
    EXPECT_FALSE(stack);
}

// The bit depth reaches the controller before Cancel is pressed, so the test shows that a choice
// is not stored at the moment it is made.
TEST_F(KvanePaletteWindow, CancelEndsWith1007AndStoresNothing)
{
    const int result = RunModal([&] {
        emit Outlet<QComboBox>("BitDepthComboBox")->activated(1);
        QTest::mouseClick(Outlet<QAbstractButton>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 1007);
    EXPECT_EQ(StoredInt(KvanePaletteModel::kBitDepthKey), -1);
}

TEST_F(KvanePaletteWindow, EditingAsASmartObjectTakesPsdAndDisablesTheCopyOptions)
{
    // One click on the radio button has to lock the options that go with a copy. Open then stores
    // edit mode 2, with file format 0, which is PSD.
    const int result = RunModal([&] {
        EXPECT_TRUE(Outlet<QComboBox>("FileFormatComboBox")->isEnabled());
        QTest::mouseClick(Outlet<QAbstractButton>("EditAsSmartObjectRadioButton"), Qt::LeftButton);
        // The names belong to combo boxes, a label and a check box, so they are looked up as plain
        // widgets, which they all are.
        for (const char* name : {"FileFormatComboBox", "ColorSpaceComboBox", "BitDepthComboBox", "EditWithComboBox",
                                 "FileFormatLabel", "StackWithOrigCheckBox"})
            EXPECT_FALSE(Outlet<QWidget>(name)->isEnabled()) << name;
        EXPECT_TRUE(Outlet<QAbstractButton>("EditAsSmartObjectRadioButton")->isChecked());
        EXPECT_FALSE(Outlet<QAbstractButton>("EditCopyWithAdjRadioButton")->isChecked());
        SaveWindowArtefact(*window);
        QTest::mouseClick(Outlet<QAbstractButton>("OpenButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(model->m_editMode, 2);
    EXPECT_EQ(model->m_fileFormat, 0);
    EXPECT_TRUE(model->m_showUI);
    EXPECT_EQ(StoredInt(KvanePaletteModel::kEditTargetKey), 2);
}

TEST_F(KvanePaletteWindow, TheSmartObjectFormatIsPsdWithTheFlagAndShowsAsItsOwnItem)
{
    // Starts from another format, so that the 0 expected below is a real change.
    model->m_fileFormat = 1;
    window->setEventHandler(controller.get());
    // Item 2 is no format of its own in the model: it becomes format 0 with the smart object flag
    // set. Refreshing turns that pair back into item 2, and choosing item 1 stores format 1 and
    // clears the flag.
    controller->HandleMessage(KvanePaletteController::kFileFormatChanged, 2, 0.0);
    EXPECT_EQ(model->m_fileFormat, 0);
    EXPECT_TRUE(model->m_editAsSmartObject);
    controller->RefreshFromModel();
    EXPECT_EQ(Outlet<QComboBox>("FileFormatComboBox")->currentData().toInt(), 2);
    controller->HandleMessage(KvanePaletteController::kFileFormatChanged, 1, 0.0);
    EXPECT_EQ(model->m_fileFormat, 1);
    EXPECT_FALSE(model->m_editAsSmartObject);
}

TEST_F(KvanePaletteWindow, MessagesBeforeTheWindowIsReadyAndUnknownIdsAreIgnored)
{
    // The same message is sent again after setEventHandler and then takes effect, so it is the
    // missing handler that held it back here. Both times the answer is 0, so an ignored message is
    // not an error.
    EXPECT_EQ(controller->HandleMessage(KvanePaletteController::kColorSpaceChanged, 2, 0.0), 0);
    EXPECT_EQ(model->m_colorSpace, 0);
    window->setEventHandler(controller.get());
    EXPECT_TRUE(controller->m_bReady);
    EXPECT_EQ(controller->HandleMessage(15, 2, 0.0), 0);
    EXPECT_EQ(controller->HandleMessage(KvanePaletteController::kColorSpaceChanged, 2, 0.0), 0);
    EXPECT_EQ(model->m_colorSpace, 2);
}

// No preset is chosen when a category is double-clicked, so the run ends as if applied, with the
// default preset and without the editor's window.
TEST_F(KvanePaletteWindow, ADoubleClickOnACategoryEndsTheRunWithTheDefaultPreset)
{
    const int result = RunModal([&] {
        auto* list = Outlet<QTreeView>("PresetList");
        const QRect category = list->visualRect(list->model()->index(1, 0));
        // The single click makes the row current first, as the first press of a real double click
        // would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, category.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, category.center());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(model->m_preset, KvanePaletteModel::GetDefaultPreset());
    EXPECT_FALSE(model->m_showUI);
}

// The field is typed in capitals and has to find "Golden Hour" by its name and "Soft Skin" by
// "GOLDEN" in its description, which makes two results. The results group goes again when the
// field is emptied, leaving the two categories.
TEST_F(KvanePaletteWindow, ASearchShowsItsResultsFirstAndAnEmptyFieldRestoresTheTree)
{
    std::string firstRow;
    int resultsShown = -1, rowsAfterClearing = -1;
    RunModal([&] {
        auto* list = Outlet<QTreeView>("PresetList");
        QTest::keyClicks(Outlet<QLineEdit>("SearchField"), "GOLDEN");
        const QModelIndex results = list->model()->index(0, 0);
        firstRow = results.data().toString().toStdString();
        // Counts the results only if their group is open, so a group that stayed closed shows up
        // as -1.
        resultsShown = list->isExpanded(results) ? list->model()->rowCount(results) : -1;
        SaveWindowArtefact(*window);
        Outlet<QLineEdit>("SearchField")->clear();
        rowsAfterClearing = list->model()->rowCount();
    });
    EXPECT_EQ(firstRow, ZKvanePresetModel::kSearchResultsName);
    EXPECT_EQ(resultsShown, 2); // by name, and by description
    EXPECT_EQ(rowsAfterClearing, 2);
}

TEST_F(KvanePaletteWindow, APresetAtTheTopOfTheFolderIsListedFirstAndCanBeApplied)
{
    WriteFileText(KvanePaletteModel::GetPresetBasePath() + "/Amber.kvpe",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>author</key><string>Cy</string></dict></plist>\n");
    // The model made in SetUp does not know the new file. All three objects are taken down in
    // TearDown's order and built again, so that the presets folder is read once more.
    controller.reset();
    window.reset();
    KvanePaletteModel::Destroy();
    model = &KvanePaletteModel::SharedInstance();
    window = std::make_unique<Kalvane_MainPalette>(*model, nullptr, BridgeTexts());
    ASSERT_TRUE(window->IsLoaded());
    controller = std::make_unique<KvanePaletteController>(*model, *window, BridgeTexts());

    std::vector<std::string> rows;
    bool applyEnabled = false;
    std::string description;
    const int result = RunModal([&] {
        auto* list = Outlet<QTreeView>("PresetList");
        for (int row = 0; row < list->model()->rowCount(); ++row)
            rows.push_back(list->model()->index(row, 0).data().toString().toStdString());
        // A preset outside any category is a row at the top level, so it can be clicked without
        // opening anything, and ClickPreset, which wants a category, does not fit.
        const QModelIndex amber = list->model()->index(0, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(amber).center());
        applyEnabled = Outlet<QAbstractButton>("ApplyPresetButton")->isEnabled();
        description = Outlet<QLabel>("DescriptionTextBox")->text().toStdString();
        SaveWindowArtefact(*window);
        QTest::mouseClick(Outlet<QAbstractButton>("ApplyPresetButton"), Qt::LeftButton);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"Amber", "Landscapes", "Portraits"}));
    EXPECT_TRUE(applyEnabled);
    // The preset has no description, so the text stops after the author's line and keeps its line
    // break.
    EXPECT_EQ(description, "Author: Cy\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(model->m_preset, KvanePaletteModel::GetPresetBasePath() + "/Amber.kvpe");
}

TEST_F(KvanePaletteWindow, ThePresetRowsAreDrawnByTheRowCell)
{
    RunModal([&] {
        auto* list = Outlet<QTreeView>("PresetList");
        auto* cell = dynamic_cast<KalvaneTextListCell*>(list->itemDelegate());
        // In a lambda a failed ASSERT leaves only the lambda. RunModal's timer then closes the
        // window, and the run still ends.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->margin(), 4.0f);
        EXPECT_EQ(list->font().pixelSize(), 11);
        const QModelIndex landscapes = list->model()->index(0, 0);
        list->expand(landscapes);
        list->setCurrentIndex(list->model()->index(0, 0, landscapes));
        // Lets the opening of the category and the change of the current row take effect before
        // the picture is taken.
        QCoreApplication::processEvents();
        // The viewport is grabbed, not the whole list, because visualRect gives its rectangles in
        // the viewport's coordinates.
        const QImage shown = list->viewport()->grab().toImage();
        SaveWindowArtefact(*window);
        // Pixels of a row close to a grey (the small text's strokes are
        // smoothed, so few are exactly the text's grey), or (for black) of
        // any very dark shade.
        const auto count = [&](const QModelIndex& index, const QColor& colour) {
            const QRect row = list->visualRect(index);
            int found = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    // A grey has nearly equal red, green and blue, here less than 4 apart. Its red
                    // then has to lie within 12 of the wanted shade: for a grey of 180, values
                    // from 168 to 192 count.
                    const bool grey =
                        std::abs(pixel.red() - pixel.green()) < 4 && std::abs(pixel.red() - pixel.blue()) < 4;
                    found += colour == Qt::black ? pixel.lightness() < 20
                                                 : grey && std::abs(pixel.red() - colour.red()) <= 12;
                }
            return found;
        };
        const QColor grey(KalvaneTextListCell::kTextGrey, KalvaneTextListCell::kTextGrey,
                          KalvaneTextListCell::kTextGrey);
        // The second category is not the current row, so it shows the ordinary colours, while the
        // chosen preset shows the reversed ones.
        const QModelIndex other = list->model()->index(1, 0);
        EXPECT_GT(count(other, grey), 5) << "light grey text";
        EXPECT_EQ(count(other, Qt::black), 0) << "drawn once, without a dark copy beside it";
        const QModelIndex chosen = list->currentIndex();
        EXPECT_EQ(count(chosen, grey), 0) << "the chosen row is black on grey";
        EXPECT_GT(count(chosen, Qt::black), 5);
    });
}

} // namespace

namespace {

TEST_F(KvanePaletteWindow, AMissingHelpFileIsReportedAndLogged)
{
    window->setEventHandler(controller.get());
    // Emptied first, so that the line looked for below was written by this one message.
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(controller->HandleMessage(KvanePaletteController::kHelp, 0, 0.0), 1016);
    const std::unique_ptr<char[]> log(ZarvelErrors::DumpErrorLog());
    ASSERT_NE(log, nullptr);
    EXPECT_NE(std::string(log.get()).find("KvanePaletteController::OnHelpButton> ERROR: Help file not launched\n"),
              std::string::npos);
}

// One help page for the strings table to name, and the file that has to be opened for it.
struct HelpCase {
    const char* label;
    const char* tablePage; // the strings table's help page; null: the built table's
    const char* page;      // the page made below the user's application support folder
};

void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvanePaletteHelp : public KvanePaletteWindow, public ::testing::WithParamInterface<HelpCase> {};

// The help page the strings table names is opened with the user's default
// application (a stand-in opener on the path records what it was given).
TEST_P(KvanePaletteHelp, TheHelpPageTheStringsTableNamesOpensWithTheDefaultApplication)
{
    const HelpCase& c = GetParam();
    if (c.tablePage != nullptr) {
        const ZarvelTextLookup built = BridgeTexts();
        const std::string page = c.tablePage;
        // Replaces the controller before it becomes the window's handler. The lookup answers the
        // help page's key itself and leaves the other keys to the built table. It holds copies of
        // both, since it outlives this block.
        controller = std::make_unique<KvanePaletteController>(
            *model, *window, [built, page](const std::string& key) -> std::optional<std::string> {
                return key == "(STR_HELP_FILE_PATH)" ? std::optional<std::string>(page) : built(key);
            });
    }
    const std::string page = home.data() + "/Zarvel Software/" + c.page;
    ASSERT_TRUE(MakeFolders(page.substr(0, page.rfind('/')), 0700));
    WriteFileText(page, "<p>The palette</p>");
    const std::string bin = home.path() + "/bin";
    const std::string opened = home.path() + "/opened.txt";
    ASSERT_TRUE(MakeFolders(bin, 0700));
    WriteFileText(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + ".part' && mv '" + opened +
                                         ".part' '" + opened + "'\n");
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
    const std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    window->setEventHandler(controller.get());
    const long answer = controller->HandleMessage(KvanePaletteController::kHelp, 0, 0.0);
    // PATH is put back as soon as the call returns, so the opener has to be looked up during the
    // call.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(answer, 0);
    // The opener runs on its own after HandleMessage has returned. The loop gives it up to 200
    // waits of 25 ms, about 5 seconds, while Qt goes on handling events.
    for (int i = 0; i < 200 && ReadFileText(opened).empty(); ++i)
        QTest::qWait(25);
    EXPECT_EQ(ReadFileText(opened), page);
}

// The second page has a space in its name, which shows that the path reaches the opener as a
// single argument.
INSTANTIATE_TEST_SUITE_P(KvanePaletteWindow, KvanePaletteHelp,
                         ::testing::Values(HelpCase{"BuiltTable", nullptr, "Kalvane 3/Help/bridge.html"},
                                           HelpCase{"AnotherPage", "Kalvane 3/Hilfe/palette page.html",
                                                    "Kalvane 3/Hilfe/palette page.html"}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.label); });

} // namespace

namespace {

TEST_F(KvanePaletteWindow, ALaterCopysRequestBringsThePaletteToTheFront)
{
    // Has to come before the raise below: a process that has set nothing for SIGUSR1 is ended by
    // it.
    ASSERT_EQ(KvaneSingleInstance::Enforce(home.path() + "/palette.lock"), 0);
    // Both start with the value that fails the test, so steps that never ran cannot pass.
    bool activeBefore = true, activeAfter = false;
    RunModal([&] {
        QWidget other;
        other.setWindowTitle("another program's window");
        other.show();
        other.activateWindow();
        // A busy machine may take a while to move the focus.
        (void)QTest::qWaitFor([&] { return other.isActiveWindow(); }, 5000);
        activeBefore = window->isActiveWindow();
        raise(SIGUSR1); // as a later copy asks
        // qWaitFor keeps the event loop going, which the palette needs to act on the signal and
        // the window system to move the focus.
        activeAfter = QTest::qWaitFor([&] { return window->isActiveWindow(); }, 2000);
    });
    EXPECT_FALSE(activeBefore);
    EXPECT_TRUE(activeAfter);
}

} // namespace

namespace {

TEST_F(KvanePaletteWindow, TheEditWithPopUpOffersTheFlavorsNewestFirst)
{
    auto* editWith = Outlet<QComboBox>("EditWithComboBox");
    ASSERT_EQ(editWith->count(), 4);
    // The items carry tags, not their positions, so the item at the top holds 4 and the last holds
    // 0. No item carries 3.
    const int tags[] = {4, 2, 1, 0};
    for (int item = 0; item < 4; ++item)
        EXPECT_EQ(editWith->itemData(item).toInt(), tags[item]) << item;
    // This title comes from the strings table; without it the same item reads "CS5", as the last
    // test shows.
    EXPECT_EQ(editWith->itemText(0), "kalvane (as CS5)");
}

} // namespace

namespace {

// Without the strings table the window keeps its interface file's texts:
// the description's, and the versions as the items' titles.
TEST_F(KvanePaletteWindow, WithoutTheStringsTableTheInterfaceFilesTextsStay)
{
    // The controller refers to the window, so it goes before the window is replaced. The model
    // needs no rebuilding, as the presets are the same.
    controller.reset();
    window = std::make_unique<Kalvane_MainPalette>(*model, nullptr, ZarvelTextLookup());
    ASSERT_TRUE(window->IsLoaded());
    controller = std::make_unique<KvanePaletteController>(*model, *window, ZarvelTextLookup());
    auto* description = Outlet<QLabel>("DescriptionTextBox");
    const QString interfaceText = description->text();
    EXPECT_EQ(interfaceText, "Select a preset to see its author and description.");
    // Other text is put in first, so that the comparison below holds only if the message has
    // really brought the interface file's text back.
    description->setText("something else");
    window->setEventHandler(controller.get());
    // No preset is selected at this point, so the controller falls back to the text for an empty
    // selection.
    controller->HandleMessage(KvanePaletteController::kPresetSelectionChanged, 0, 0.0);
    EXPECT_EQ(description->text(), interfaceText);
    EXPECT_EQ(Outlet<QComboBox>("EditWithComboBox")->itemText(0), "CS5");
}

} // namespace
