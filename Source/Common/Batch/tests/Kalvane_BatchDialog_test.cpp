// The batch dialog's controller through its headless window: enabling per
// source, naming limits, field validation, units, missing presets and
// profiles, Apply and Cancel.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BatchSettings.h"
#include "Kalvane_BatchDialog.h"
#include "Kalvane_BatchDialogHeadless.h"
#include "KVAutomationEntries.h"
#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

KVBatchControl DialogOutlet(const char* outlet) { return {KVBatchPane::kDialog, 0, outlet}; }
KVBatchControl FileResizeOutlet(const char* outlet) { return {KVBatchPane::kFileResize, 0, outlet}; }
// The row is the element's position in the naming list, counted from 0. The other two helpers
// address panes without rows and pass 0.
KVBatchControl NamingOutlet(int row, const char* outlet) { return {KVBatchPane::kNaming, row, outlet}; }

class BatchDialogTest : public ::testing::Test {
protected:
    // The default name: a text element and a serial number.
    BatchDialogTest() : settings("MyFile.jpg") { settings.GetBatchNamingAt(0)->SetText("photo-"); }

    // The controller on the settings as they are now.
    Kalvane_BatchDialog& Open(bool validStack = false)
    {
        // Opening again replaces the controller but keeps the window and the settings. A test that
        // changes a setting directly has to do so before this call, or make the dialog refresh
        // afterwards, to see it in the controls.
        Kalvane_BatchDialog::Sources sources;
        // A preset in a category is named by its path below the preset folder, and the part before
        // the slash becomes the heading in the pop-up.
        sources.stackPresets = {"Warm.kvpe", "Portraits/Soft.kvpe"};
        sources.profiles = {"sRGB IEC61966-2.1", "Display P3"};
        sources.batchPresetFolder = "/presets";
        // Error codes are collected instead of shown, so a test can check which ones Apply raised
        // and in which order.
        sources.showSettingsError = [this](int code) { errors.push_back(code); };
        dialog = std::make_unique<Kalvane_BatchDialog>(settings, validStack, window, std::move(sources));
        return *dialog;
    }
    bool Enabled(const KVBatchControl& control) const { return window.Get(control).enabled; }
    const std::string& Text(const KVBatchControl& control) const { return window.Get(control).text; }

    // The dialog works directly on these settings and this window. It is declared after them so
    // that it is destroyed first.
    BatchSettings settings;
    Kalvane_BatchDialogHeadless window;
    std::unique_ptr<Kalvane_BatchDialog> dialog;
    std::vector<int> errors;
};

TEST_F(BatchDialogTest, EnabledControlsFollowSourceDestinationAndHandedInSettings)
{
    struct Case {
        int source, destination;
        bool stack;
        bool srcChoose, dstType, dstChoose, naming, fileType, additionalJpeg, watermarkBox;
    };
    // Destination 1 switches off the folder button, the naming and the file options, but leaves
    // the watermark. Source 1 also switches off the source and destination controls, and with
    // handed-in settings the watermark as well. Handed-in settings alone change nothing for a
    // folder run, as the last row shows.
    const Case cases[] = {
        {0, 0, false, true, true, true, true, true, true, true},
        {0, 1, false, true, true, false, false, false, false, true},
        {1, 0, false, false, false, false, false, false, false, true},
        {1, 0, true, false, false, false, false, false, false, false},
        {0, 0, true, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        settings.sourceType = c.source;
        settings.destinationType = c.destination;
        // With the watermark box ticked, its choose button can be expected to match the box itself
        // in each row.
        settings.watermarkEnabled = true;
        Open(c.stack);
        const std::string at = "source " + std::to_string(c.source) + " destination " +
                               std::to_string(c.destination) + (c.stack ? " with settings" : "");
        EXPECT_EQ(Enabled(DialogOutlet("srcChooseButton")), c.srcChoose) << at;
        EXPECT_EQ(Enabled(DialogOutlet("srcFoldersCheckbox")), c.srcChoose) << at;
        EXPECT_EQ(Enabled(DialogOutlet("dstTypePopup")), c.dstType) << at;
        EXPECT_EQ(Enabled(DialogOutlet("dstChooseButton")), c.dstChoose) << at;
        EXPECT_EQ(Enabled(DialogOutlet("namingSampleText")), c.naming) << at;
        EXPECT_EQ(Enabled(NamingOutlet(0, "nameType")), c.naming) << at;
        EXPECT_EQ(Enabled(DialogOutlet("fileTypePopup")), c.fileType) << at;
        EXPECT_EQ(Enabled(FileResizeOutlet("resizeCheckbox")), c.fileType) << at;
        EXPECT_EQ(Enabled(DialogOutlet("jpegAdditionalCheckbox")), c.additionalJpeg) << at;
        EXPECT_EQ(Enabled(DialogOutlet("watermarkEnableCheckbox")), c.watermarkBox) << at;
        EXPECT_EQ(Enabled(DialogOutlet("watermarkChooseButton")), c.watermarkBox) << at;
    }

    // Switching the source at run time re-enables at once.
    settings.sourceType = 0;
    settings.destinationType = 0;
    Open();
    // This goes through the dialog's own handler, unlike the table above, where the values are in
    // place before the dialog opens. Setting and controls both have to follow without opening it
    // again.
    dialog->Selected(DialogOutlet("srcTypePopup"), 1, "Open Documents");
    EXPECT_EQ(settings.sourceType, 1);
    EXPECT_FALSE(Enabled(DialogOutlet("dstChooseButton")));
    EXPECT_FALSE(Enabled(NamingOutlet(1, "nameEdit")));
}

TEST_F(BatchDialogTest, FileTypeShowsItsOptionsAndTheFlattenBoxAllowsForJpeg)
{
    Open();
    // These two address a whole pane and not a control inside it, because the file type shows or
    // hides the options as a block.
    const KVBatchControl jpegPane{KVBatchPane::kFileJpegOptions, 0, ""};
    const KVBatchControl tiffPane{KVBatchPane::kFileTiffOptions, 0, ""};
    // Types 0 and 1 have no options pane, 2 shows the TIFF options and 3 the JPEG options. Type 3
    // is also the one that disables the flatten box.
    for (const auto& [type, jpeg, tiff] : {std::tuple{0, false, false}, std::tuple{1, false, false},
                                           std::tuple{2, false, true}, std::tuple{3, true, false}}) {
        dialog->Selected(DialogOutlet("fileTypePopup"), type, "");
        EXPECT_EQ(settings.fileType, type);
        EXPECT_EQ(window.Get(jpegPane).visible, jpeg) << type;
        EXPECT_EQ(window.Get(tiffPane).visible, tiff) << type;
        EXPECT_EQ(Enabled(DialogOutlet("fileFlattenCheckbox")), type != 3) << type;
    }
    // The additional JPEG's panes and the JPEG-only watermark box follow
    // its box.
    dialog->Checked(DialogOutlet("watermarkEnableCheckbox"), true);
    // The JPEG-only box needs both the watermark and the additional JPEG. With just the watermark
    // ticked it stays off.
    EXPECT_FALSE(Enabled({KVBatchPane::kJpegResize, 0, "resizeCheckbox"}));
    EXPECT_FALSE(Enabled(DialogOutlet("watermarkJpegOnlyCheckbox")));
    dialog->Checked(DialogOutlet("jpegAdditionalCheckbox"), true);
    EXPECT_TRUE(Enabled({KVBatchPane::kJpegResize, 0, "resizeCheckbox"}));
    EXPECT_TRUE(Enabled({KVBatchPane::kJpegJpegOptions, 0, "qualityEdit"}));
    EXPECT_TRUE(Enabled(DialogOutlet("watermarkJpegOnlyCheckbox")));
}

TEST_F(BatchDialogTest, NamingElementsStayBetweenOneAndSix)
{
    Open();
    ASSERT_EQ(window.NamingRows(), 2);
    // After the second of three: a text element at list position 2, shown
    // in the sample at once.
    dialog->Clicked(NamingOutlet(1, "addButton"));
    // Each click inserts directly after row 1, so the second new element lands at 2 and pushes the
    // first one to 3. Two defaults and two clicks make four.
    dialog->Clicked(NamingOutlet(1, "addButton"));
    ASSERT_EQ(settings.CountBatchNamings(), 4u);
    // The last argument says that editing has not ended. The setting and the sample name must
    // still follow each keystroke.
    dialog->Edited(NamingOutlet(2, "nameEdit"), "-x", false);
    EXPECT_EQ(settings.GetBatchNamingAt(2)->Type(), BatchSettings::BatchNaming::kText);
    EXPECT_EQ(settings.GetBatchNamingAt(2)->Text(), "-x");
    std::string sample;
    settings.GetSampleFileName(sample);
    EXPECT_EQ(Text(DialogOutlet("namingSampleText")), sample);
    EXPECT_NE(sample.find("-x"), std::string::npos);

    while (window.NamingRows() < 6)
        dialog->Clicked(NamingOutlet(0, "addButton"));
    // The headless window passes a click on even when the button is disabled, so the controller
    // has to check the limit of six itself. The same holds for the last delete click below, which
    // must leave one element.
    dialog->Clicked(NamingOutlet(5, "addButton"));
    EXPECT_EQ(settings.CountBatchNamings(), 6u);
    // The limit belongs to the whole list, so the add button goes off in each row and not just in
    // the one clicked.
    for (int row = 0; row < 6; ++row)
        EXPECT_FALSE(Enabled(NamingOutlet(row, "addButton"))) << row;

    while (window.NamingRows() > 1)
        dialog->Clicked(NamingOutlet(0, "delButton"));
    dialog->Clicked(NamingOutlet(0, "delButton"));
    EXPECT_EQ(settings.CountBatchNamings(), 1u);
    EXPECT_FALSE(Enabled(NamingOutlet(0, "delButton")));
    EXPECT_TRUE(Enabled(NamingOutlet(0, "addButton")));

    // A serial element takes its default text and only digits.
    dialog->Selected(NamingOutlet(0, "nameType"), BatchSettings::BatchNaming::kSerial, "");
    EXPECT_EQ(Text(NamingOutlet(0, "nameEdit")), "0001");
    EXPECT_TRUE(Enabled(NamingOutlet(0, "nameEdit")));
    dialog->Selected(NamingOutlet(0, "nameType"), BatchSettings::BatchNaming::kDate, "");
    // The date's text is derived from the settings, so its field is shown but cannot be edited.
    EXPECT_FALSE(Enabled(NamingOutlet(0, "nameEdit")));
}

TEST_F(BatchDialogTest, FieldsRefuseWhatTheirKindCannotHold)
{
    // In pixels the width takes whole numbers only, which the "64.5" case depends on. The unit is
    // set before opening so that the dialog starts with it.
    settings.fileOptions.sizeUnit = BatchSettings::ResizeOptions::kPixels;
    Open();
    dialog->Selected(NamingOutlet(1, "nameType"), BatchSettings::BatchNaming::kSerial, "");
    struct Case {
        KVBatchControl control;
        const char* typed;
        bool accepted;
    };
    // A serial takes digits only, and nine of them are too many; a text element takes other
    // characters, but not 33 of them. Quality is judged by its value and not its length, so "012"
    // passes as 12 while "13" does not. The resolution takes one decimal separator whatever the
    // size unit is.
    const Case cases[] = {
        {NamingOutlet(1, "nameEdit"), "00123", true},
        {NamingOutlet(1, "nameEdit"), "0012a", false},
        {NamingOutlet(1, "nameEdit"), "123456789", false},
        {NamingOutlet(0, "nameEdit"), "any text, even /", true},
        {NamingOutlet(0, "nameEdit"), "123456789012345678901234567890123", false},
        {{KVBatchPane::kFileJpegOptions, 0, "qualityEdit"}, "12", true},
        {{KVBatchPane::kFileJpegOptions, 0, "qualityEdit"}, "012", true},
        {{KVBatchPane::kFileJpegOptions, 0, "qualityEdit"}, "13", false},
        {{KVBatchPane::kFileJpegOptions, 0, "qualityEdit"}, "1a", false},
        {FileResizeOutlet("widthEdit"), "640", true},
        {FileResizeOutlet("widthEdit"), "64.5", false},
        {FileResizeOutlet("resolutionEdit"), "72.5", true},
        {FileResizeOutlet("resolutionEdit"), "72.5.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog->Accepts(c.control, c.typed), c.accepted) << c.control.outlet << " " << c.typed;

    // In inches the width takes a decimal separator.
    dialog->Selected(FileResizeOutlet("widthType"), BatchSettings::ResizeOptions::kInches, "");
    // What a field accepts depends on the unit at that moment, so the same field that refused
    // "64.5" now takes a fraction.
    EXPECT_TRUE(dialog->Accepts(FileResizeOutlet("widthEdit"), "2.5"));

    // The quality field and its slider follow each other.
    dialog->Edited({KVBatchPane::kFileJpegOptions, 0, "qualityEdit"}, "7", false);
    // Typing moves the slider and sliding rewrites the text. Both go through the one setting,
    // which has to agree with them after either event.
    EXPECT_EQ(settings.fileJpegQuality, 7);
    EXPECT_EQ(window.Get({KVBatchPane::kFileJpegOptions, 0, "qualitySlider"}).value, 7);
    dialog->Slid({KVBatchPane::kFileJpegOptions, 0, "qualitySlider"}, 12);
    EXPECT_EQ(settings.fileJpegQuality, 12);
    EXPECT_EQ(Text({KVBatchPane::kFileJpegOptions, 0, "qualityEdit"}), "12");
}

TEST_F(BatchDialogTest, SizesAreLimitedAndShownInTheChosenUnit)
{
    settings.fileOptions.resizeToFit = true;
    settings.fileOptions.sizeUnit = BatchSettings::ResizeOptions::kPixels;
    settings.fileOptions.width = 800;
    settings.fileOptions.height = 600;
    settings.fileOptions.percent = 50;
    Open();
    EXPECT_EQ(Text(FileResizeOutlet("widthEdit")), "800");
    // Typing keeps the field as typed; the limit shows when editing ends.
    dialog->Edited(FileResizeOutlet("widthEdit"), "40000", false);
    // The setting is limited at once, but the window's text stays at the 800 last shown. Rewriting
    // the field during typing would change the number under the user's hands.
    EXPECT_EQ(settings.fileOptions.width, 30000);
    EXPECT_EQ(Text(FileResizeOutlet("widthEdit")), "800");
    dialog->Edited(FileResizeOutlet("widthEdit"), "40000", true);
    EXPECT_EQ(Text(FileResizeOutlet("widthEdit")), "30000");

    // Percent on the width switches the height's unit; both show the one
    // percent.
    dialog->Selected(FileResizeOutlet("widthType"), BatchSettings::ResizeOptions::kPercent, "");
    // There is one size unit for both sides, so choosing it on either pop-up has to move the other
    // one too.
    EXPECT_EQ(settings.fileOptions.sizeUnit, BatchSettings::ResizeOptions::kPercent);
    EXPECT_EQ(window.Get(FileResizeOutlet("heightType")).selected, BatchSettings::ResizeOptions::kPercent);
    EXPECT_EQ(Text(FileResizeOutlet("widthEdit")), "50");
    EXPECT_EQ(Text(FileResizeOutlet("heightEdit")), "50");
    // Width and height share the single percent value, so an edit of the height must also refresh
    // the width's field.
    dialog->Edited(FileResizeOutlet("heightEdit"), "75", true);
    EXPECT_EQ(Text(FileResizeOutlet("widthEdit")), "75");

    // Inches at 100 per inch show pixels / 100 with three decimals.
    settings.fileOptions.resolution = 100;
    // The pixel sizes were not touched by the percent edits: 30000 / 100 shows as 300 and 600 /
    // 100 as 6, without trailing zeros.
    dialog->Selected(FileResizeOutlet("heightType"), BatchSettings::ResizeOptions::kInches, "");
    EXPECT_EQ(window.Get(FileResizeOutlet("widthType")).selected, BatchSettings::ResizeOptions::kInches);
    EXPECT_EQ(Text(FileResizeOutlet("widthEdit")), "300");
    EXPECT_EQ(Text(FileResizeOutlet("heightEdit")), "6");
    // 2.555 inches at 100 per inch are 255.5 pixels, which are stored rounded to 256.
    dialog->Edited(FileResizeOutlet("heightEdit"), "2.555", true);
    EXPECT_EQ(settings.fileOptions.height, 256);

    // The size fields are off while the resize box is.
    dialog->Checked(FileResizeOutlet("resizeCheckbox"), false);
    EXPECT_FALSE(Enabled(FileResizeOutlet("widthEdit")));
    EXPECT_FALSE(Enabled(FileResizeOutlet("heightType")));
}

TEST_F(BatchDialogTest, AProfileOrPresetThatIsGoneIsForgotten)
{
    // The first profile is not among those offered, while Display P3 is the second in the list and
    // so keeps its name and index 1.
    settings.fileOptions.convertProfile = true;
    settings.fileOptions.profileName = "Removed Profile";
    settings.jpegOptions.profileName = "Display P3";
    settings.stackType = 1;
    settings.stackPresetName = "Gone.kvpe";
    Open();
    EXPECT_EQ(window.Get(FileResizeOutlet("profileNamePopup")).selected, -1) << "no profile shown";
    EXPECT_EQ(settings.fileOptions.profileName, "");
    EXPECT_EQ(window.Get({KVBatchPane::kJpegResize, 0, "profileNamePopup"}).selected, 1);
    EXPECT_EQ(settings.jpegOptions.profileName, "Display P3");
    // Both folders are filled in, and the fixture already gave the text element "photo-", so
    // validation gets past codes 1 to 3. It then stops at 6, because conversion is still on but
    // the profile name was cleared.
    settings.sourceFolder = "/in";
    settings.destinationFolder = "/out";
    EXPECT_EQ(settings.Validate(), 6);

    // A missing preset resets the type along with the name, and the pop-up falls back to its first
    // item, which stands for no stack.
    EXPECT_EQ(window.Get(DialogOutlet("stackPopup")).selected, 0);
    EXPECT_EQ(settings.stackType, 0);
    EXPECT_EQ(settings.stackPresetName, "");
    // The presets as the preset lists name them, each category a heading.
    const std::vector<std::string> items = window.Get(DialogOutlet("stackPopup")).items;
    EXPECT_EQ(items, (std::vector<std::string>{BatchSettings::kNoStackText, "Warm", "Portraits", "Soft"}));
    EXPECT_EQ(window.Get(DialogOutlet("stackPopup")).headings, std::vector<int>{2});
    // The comparison above does not stop the test, so this guards the indexing up to items[3].
    ASSERT_EQ(items.size(), 4u);

    // The settings keep the preset's file as before.
    dialog->Selected(DialogOutlet("stackPopup"), 3, items[3]);
    // Headings take up an index without being a preset, so a pop-up index cannot be used directly
    // in the preset list. Item 3 is the second preset, and the stored name gets its folder and
    // extension back.
    EXPECT_EQ(settings.stackPresetName, "Portraits/Soft.kvpe");
    // The first preset of the list, chosen while another is.
    dialog->Selected(DialogOutlet("stackPopup"), 1, items[1]);
    EXPECT_EQ(settings.stackType, 1);
    EXPECT_EQ(settings.stackPresetName, "Warm.kvpe");
    // A heading chooses nothing.
    dialog->Selected(DialogOutlet("stackPopup"), 2, items[2]);
    EXPECT_EQ(settings.stackPresetName, "Warm.kvpe");
    // The pop-up has already moved to the heading when the event arrives, so the controller has to
    // put it back on the preset that is still in force.
    EXPECT_EQ(window.Get(DialogOutlet("stackPopup")).selected, 1);
    dialog->Selected(DialogOutlet("stackPopup"), 0, items[0]);
    EXPECT_EQ(settings.stackType, 0);

    // With handed-in settings the pop-up holds only their item.
    Open(true);
    EXPECT_EQ(window.Get(DialogOutlet("stackPopup")).items.size(), 1u);
}

TEST_F(BatchDialogTest, ApplyValidatesAndCancelKeepsTheEdits)
{
    Open();
    window.QueueChoice("/photos/in");
    // The script plays the user while DoModal runs. Choices are queued beforehand and answer the
    // file panels in the order in which they open.
    window.SetScript([&](KVBatchDialogActions& actions) {
        actions.Clicked(DialogOutlet("srcChooseButton"));
        // No destination yet: the error is shown and the dialog stays.
        actions.Clicked(DialogOutlet("_applyButton"));
    });
    // The refused Apply leaves the dialog open, so the script runs out without a result. Code 2 is
    // the missing destination, as the source was chosen just before.
    EXPECT_EQ(dialog->DoModal(), Kalvane_BatchDialog::kResultNone);
    EXPECT_EQ(errors, std::vector<int>{2});
    EXPECT_EQ(settings.sourceFolder, "/photos/in");
    EXPECT_EQ(Text(DialogOutlet("srcPathText")), "/photos/in");

    // An empty choice stands for a cancelled panel. It is used up by the first click and must
    // leave the folder as it was, and the second click gets the real path.
    window.QueueChoice(std::nullopt);
    window.QueueChoice("/photos/out");
    window.SetScript([&](KVBatchDialogActions& actions) {
        actions.Clicked(DialogOutlet("dstChooseButton"));  // cancelled: nothing stored
        EXPECT_EQ(settings.destinationFolder, "");
        actions.Clicked(DialogOutlet("dstChooseButton"));
        actions.Clicked(DialogOutlet("_applyButton"));
    });
    EXPECT_EQ(dialog->DoModal(), Kalvane_BatchDialog::kResultApply);
    EXPECT_EQ(settings.destinationFolder, "/photos/out");

    window.SetScript([&](KVBatchDialogActions& actions) {
        actions.Checked(DialogOutlet("srcFoldersCheckbox"), true);
        actions.Clicked(DialogOutlet("cancelButton"));
    });
    // Cancel does not undo edits, because the dialog writes straight into the settings it was
    // given. A caller that wants the former values has to keep its own copy.
    EXPECT_EQ(dialog->DoModal(), kBatchDialogCancelled);
    EXPECT_TRUE(settings.sourceIncludeSubfolders);
}

TEST_F(BatchDialogTest, SettingsFilesAreSavedAndLoadedAndABadOneChangesNothing)
{
    // The process number keeps test runs that go on at the same time out of each other's folder.
    const std::string folder = ::testing::TempDir() + "batch-dialog-files-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    settings.sourceFolder = "/photos";
    settings.fileType = BatchSettings::kFileTIFF;
    Open();
    window.QueueChoice(folder + "/saved.kvbp");
    dialog->Clicked(DialogOutlet("saveButton"));
    EXPECT_EQ(window.SettingsFolder(), "/presets");

    // Edited after saving; loading brings the saved record back into the
    // controls.
    dialog->Selected(DialogOutlet("fileTypePopup"), BatchSettings::kFileJPEG, "JPEG");
    // Source type 1 disables the source button, so the check after loading proves that the enabled
    // state is worked out again along with the values.
    dialog->Selected(DialogOutlet("srcTypePopup"), 1, "");
    window.QueueChoice(folder + "/saved.kvbp");
    dialog->Clicked(DialogOutlet("loadButton"));
    EXPECT_EQ(settings.fileType, BatchSettings::kFileTIFF);
    EXPECT_EQ(window.Get(DialogOutlet("fileTypePopup")).selected, BatchSettings::kFileTIFF);
    EXPECT_EQ(window.Get(DialogOutlet("srcTypePopup")).selected, 0);
    EXPECT_TRUE(Enabled(DialogOutlet("srcChooseButton")));
    EXPECT_EQ(Text(DialogOutlet("srcPathText")), "/photos");

    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the dialog reads it.
    std::ofstream(folder + "/bad.kvbp") << "not a property list";
    dialog->Selected(DialogOutlet("fileTypePopup"), BatchSettings::kFileJPEG, "JPEG");
    window.QueueChoice(folder + "/bad.kvbp");
    dialog->Clicked(DialogOutlet("loadButton"));
    // The type chosen just before the load has to survive, since a file that cannot be read must
    // not replace any part of the settings.
    EXPECT_EQ(settings.fileType, BatchSettings::kFileJPEG);
    // Nor were the controls shown again (the headless pop-up still holds
    // what the last load showed).
    EXPECT_EQ(window.Get(DialogOutlet("fileTypePopup")).selected, BatchSettings::kFileTIFF);
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// The stack pop-up offers the presets on disk, top level and in a
// category, in name order, every time the dialog opens (the presets
// folder exists from the second time on).
TEST(BatchDialogSources, ThePresetsOnDiskAreOfferedEveryTime)
{
    ScopedTestHome home;
    std::string folder;
    ASSERT_EQ(GetStackPresetFolderPath(folder), 0);
    std::filesystem::create_directories(folder + "/Portraits");
    // The files are created out of order on purpose. "Warm 9" has to come before "Warm 10", so
    // numbers are compared by value and not by character. Top-level presets come before those in a
    // category, and notes.txt is left out for its extension.
    for (const char* name : {"Warm 10.kvpe", "Portraits/Soft.kvpe", "Warm 9.kvpe", "notes.txt"})
        std::ofstream(folder + "/" + name) << "x";
    const std::vector<std::string> expected{"Warm 9.kvpe", "Warm 10.kvpe", "Portraits/Soft.kvpe"};
    // The list is built anew on each pass, so the second one catches a result that depends on the
    // first call.
    for (int opening = 0; opening < 2; ++opening) {
        const Kalvane_BatchDialog::Sources sources = Kalvane_BatchDialog::InstalledSources();
        EXPECT_EQ(sources.stackPresets, expected) << "opening " << opening;
        EXPECT_EQ(sources.batchPresetFolder, home.data() + "/Zarvel Software/Kalvane 3/Batch Presets");
    }
    BatchSettings settings("MyFile.jpg");
    Kalvane_BatchDialogHeadless window;
    Kalvane_BatchDialog dialog(settings, false, window, Kalvane_BatchDialog::InstalledSources());
    EXPECT_EQ(window.Get({KVBatchPane::kDialog, 0, "stackPopup"}).items,
              (std::vector<std::string>{BatchSettings::kNoStackText, "Warm 9", "Warm 10", "Portraits", "Soft"}));
    // The no-stack item and the two top-level presets take indexes 0 to 2, so the Portraits
    // heading is at 3.
    EXPECT_EQ(window.Get({KVBatchPane::kDialog, 0, "stackPopup"}).headings, std::vector<int>{3});
}

// Help opens the product's help page, found in the automation bundle that
// holds the dialog (loaded here as the host loads it).
TEST_F(BatchDialogTest, HelpShowsTheProductsHelpPage)
{
    ScopedTestHome home;
    const std::string bundle = std::string(KV_PLUGINS_DIR) + "/KalvaneBatch.plugin";
    void* module = dlopen((bundle + "/Contents/Linux/KalvaneBatch").c_str(), RTLD_NOW | RTLD_LOCAL);
    // Without the loaded bundle there is no help page to find, so the test ends here with the
    // loader's own message.
    ASSERT_NE(module, nullptr) << dlerror();
    Open().Clicked(DialogOutlet("helpButton"));
    ASSERT_EQ(window.HelpShown().size(), 1u);
    const std::string shown = window.HelpShown()[0];
    // The 16 characters cover the title, a space and the first letter of the address. What follows
    // depends on where the bundle was built, so just the end of the path is searched for, with the
    // space written as %20.
    EXPECT_EQ(shown.substr(0, 16), "Kalvane 3 Help f") << shown;
    EXPECT_NE(shown.find(".plugin/Contents/SharedSupport/Kalvane%203/Help/index.html"), std::string::npos)
        << shown;
    dlclose(module);
}

} // namespace
