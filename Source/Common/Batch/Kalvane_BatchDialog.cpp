/*
 * Drives the batch dialog: it shows a BatchSettings record in the window's controls and writes the
 * user's changes straight back into that record. The window reports events to Clicked, Checked,
 * Selected, Edited and Slid, which offer them to the resize panes where those could own the
 * control, update the record, and refresh the controls that depend on it. Enabling is always
 * worked out again from the record, mostly through FolderRun. DoModal runs the window until End
 * stores a result, and Cancel does not undo edits already made to the record.
 */
#include "Kalvane_BatchDialog.h"

#include <strings.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "KVAutomationEntries.h"
#include "KVIdentifiers.h"
#include "KVProductDocuments.h"
#include "ZarvelFileUtils.h"
#include "ZarvelICCProfileList.h"

namespace {

constexpr const char* kBatchStackPresetExtension = "kvpe";

char LocaleDecimalSeparator()
{
    // Only the first byte of the locale's separator is used; a missing or empty one falls back to
    // a full stop.
    const std::lconv* conventions = std::localeconv();
    return conventions != nullptr && conventions->decimal_point != nullptr && *conventions->decimal_point != '\0'
               ? *conventions->decimal_point
               : '.';
}

KVBatchControl NamingControl(int row, const char* outlet) { return {KVBatchPane::kNaming, row, outlet}; }

} // namespace

Kalvane_BatchDialog::Sources Kalvane_BatchDialog::InstalledSources()
{
    Sources sources;
    std::string root;
    if (GetStackPresetFolderPath(root) == 0) {
        std::vector<std::string> paths;
        // The status is dropped: a folder that cannot be listed simply adds no presets to the
        // popup.
        static_cast<void>(GetFolderContentsFullPathsInNameOrder(root, paths, true, kBatchStackPresetExtension));
        // Paths are kept relative to the root: with root "/p", "/p/Soft/a.kvpe" becomes
        // "Soft/a.kvpe". The size test demands at least one character after the separating slash.
        for (const std::string& path : paths)
            if (path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0)
                sources.stackPresets.push_back(path.substr(root.size() + 1));
    }
    static_cast<void>(GetICCProfileList(sources.profiles));
    static_cast<void>(GetBatchPresetFolderPath(sources.batchPresetFolder));
    return sources;
}

// The record and window are held by reference, and the quality panes point into the record, so
// both must outlive the dialog. Actions are connected before SetUp fills the controls, so the
// handlers must cope with events raised while it runs.
Kalvane_BatchDialog::Kalvane_BatchDialog(BatchSettings& settings, bool validStack, Kalvane_BatchDialogWindow& window,
                                         Sources sources)
    : m_settings(settings), m_stack(validStack), m_window(window), m_sources(std::move(sources)),
      m_fileResize(window, KVBatchPane::kFileResize, settings.fileOptions, LocaleDecimalSeparator()),
      m_jpegResize(window, KVBatchPane::kJpegResize, settings.jpegOptions, LocaleDecimalSeparator()),
      m_fileQuality{KVBatchPane::kFileJpegOptions, &settings.fileJpegQuality, {}},
      m_jpegQuality{KVBatchPane::kJpegJpegOptions, &settings.jpegJpegQuality, {}}
{
    m_window.SetActions(this);
    SetUp();
}

// The window outlives this object, so it must let go of the pointer before the object is gone.
Kalvane_BatchDialog::~Kalvane_BatchDialog() { m_window.SetActions(nullptr); }

void Kalvane_BatchDialog::SetUp()
{
    // Item 0 stands for the handed-in settings, or for no stack followed
    // by the presets.
    m_stackItems = {m_stack ? BatchSettings::kHandedInStackText : BatchSettings::kNoStackText};
    // m_stackNames runs parallel to m_stackItems, so a popup index finds its preset's relative
    // path. An empty name marks a row without a preset: item 0 or a heading.
    m_stackNames = {std::string()};
    std::vector<int> headings;
    if (!m_stack)
        AddStackPresetRows(headings);
    // The popup's rows and the profile lists must be in place before InitControls selects among
    // them.
    m_window.SetItems(Control("stackPopup"), m_stackItems);
    for (const int heading : headings)
        m_window.SetItemHeading(Control("stackPopup"), heading);
    m_fileResize.SetProfiles(m_sources.profiles);
    m_jpegResize.SetProfiles(m_sources.profiles);
    InitControls();
}

// With presets "a.kvpe", "Soft/b.kvpe" and "Soft/c.kvpe" the rows after item 0 are "a", the
// heading "Soft", "b" and "c". Their names are "a.kvpe", "", "Soft/b.kvpe" and "Soft/c.kvpe", and
// headings receives 2. Every push to one list needs its push to the other, or later indexes name
// the wrong preset.
void Kalvane_BatchDialog::AddStackPresetRows(std::vector<int>& headings)
{
    // Named as the preset lists name them: top-level presets first, then
    // each category as a heading over its presets, without the extension.
    const auto category = [](const std::string& path) {
        // The category is everything before the last slash, so "A/B/x.kvpe" falls under one
        // heading "A/B" and not under nested ones.
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    };
    const auto title = [](const std::string& path) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as
        // the name.
        std::string name = path.substr(path.rfind('/') + 1);
        const std::string extension = std::string(".") + kBatchStackPresetExtension;
        // The extension is matched in any letter case, and a file named only ".kvpe" keeps its
        // name rather than becoming an empty row.
        if (name.size() > extension.size() &&
            strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0)
            name.resize(name.size() - extension.size());
        return name;
    };
    // Seeding the empty category puts the top-level presets first even when the first path lies in
    // a category. The others follow in the order they first appear.
    std::vector<std::string> categories = {std::string()};
    for (const std::string& path : m_sources.stackPresets)
        if (std::find(categories.begin(), categories.end(), category(path)) == categories.end())
            categories.push_back(category(path));
    for (const std::string& heading : categories) {
        if (!heading.empty()) {
            // Taken before the push, the size is the index the heading is about to get.
            headings.push_back(static_cast<int>(m_stackItems.size()));
            m_stackItems.push_back(heading);
            m_stackNames.emplace_back();
        }
        for (const std::string& path : m_sources.stackPresets)
            if (category(path) == heading) {
                m_stackItems.push_back(title(path));
                m_stackNames.push_back(path);
            }
    }
}

int32_t Kalvane_BatchDialog::DoModal()
{
    // Cleared on each run, so a window that closes without End answers kResultNone and not the
    // result of an earlier run.
    m_result = kResultNone;
    m_window.RunModal();
    return m_result;
}

// --- Showing the record ------------------------------------------------------

void Kalvane_BatchDialog::InitStackPopup()
{
    // With a handed-in stack the popup has a single row, and the record's stackType and preset
    // name are left alone.
    if (m_stack) {
        m_window.SelectItem(Control("stackPopup"), 0);
        return;
    }
    int index = 0;
    if (m_settings.stackType > 0) {
        // The search starts after item 0. Headings have empty names too, so an empty preset name
        // would match the first heading; the test below rules that out.
        const auto found = std::find(m_stackNames.begin() + 1, m_stackNames.end(), m_settings.stackPresetName);
        if (!m_settings.stackPresetName.empty() && found != m_stackNames.end()) {
            index = static_cast<int>(found - m_stackNames.begin());
        } else {
            // The preset is gone: the run gets no stack rather than a wrong one.
            m_settings.stackType = 0;
            m_settings.stackPresetName.clear();
        }
    }
    m_window.SelectItem(Control("stackPopup"), index);
}

// Shows the whole record, both at set-up and after Load has replaced it. Each group's values are
// set before its enabling is worked out. InitStackPopup may also change the record, when the
// preset it names is no longer listed.
void Kalvane_BatchDialog::InitControls()
{
    InitStackPopup();
    ShowFolderTab("src", m_settings.sourceType, m_settings.sourceFolder, m_settings.sourceIncludeSubfolders);
    SetSrcTabEnabled();
    ShowFolderTab("dst", m_settings.destinationType, m_settings.destinationFolder,
                  m_settings.destinationMatchSubfolders);
    SetDstTabEnabled();
    ShowNaming();
    m_fileResize.InitControls();
    m_jpegResize.InitControls();
    ShowQuality(m_fileQuality);
    ShowQuality(m_jpegQuality);
    m_window.SetChecked({KVBatchPane::kFileTiffOptions, 0, "lzwCheckbox"}, m_settings.fileTiffLZW == 1);
    m_window.SelectItem(Control("fileTypePopup"), m_settings.fileType);
    m_window.SetChecked(Control("fileFlattenCheckbox"), m_settings.fileFlattenLayers);
    m_window.SetChecked(Control("jpegAdditionalCheckbox"), m_settings.jpegSaveAdditional);
    SetFileTypeTabEnabled();
    m_window.SetChecked(Control("watermarkEnableCheckbox"), m_settings.watermarkEnabled);
    m_window.SetChecked(Control("watermarkJpegOnlyCheckbox"), m_settings.watermarkJpegOnly);
    m_window.SelectItem(Control("watermarkPositionPopup"), m_settings.watermarkPosition);
    m_window.SetText(Control("watermarkPathText"), m_settings.watermarkFile);
    SetWatermarkTabEnabled();
}

void Kalvane_BatchDialog::ShowFolderTab(const std::string& prefix, int type, const std::string& folder,
                                        bool subfolders)
{
    // The prefix picks the tab's outlets: "src" gives srcTypePopup, srcPathText and
    // srcFoldersCheckbox, so both tabs must keep the same suffixes.
    m_window.SelectItem(Control((prefix + "TypePopup").c_str()), type);
    m_window.SetText(Control((prefix + "PathText").c_str()), folder);
    m_window.SetChecked(Control((prefix + "FoldersCheckbox").c_str()), subfolders);
}

void Kalvane_BatchDialog::ShowQuality(QualityPane& pane)
{
    // Field and slider show the same number, read through the pane's pointer into the record.
    m_window.SetText({pane.pane, 0, "qualityEdit"}, pane.format.Show(*pane.quality));
    m_window.SetValue({pane.pane, 0, "qualitySlider"}, *pane.quality);
}

// Null means that the pane has no quality controls; callers use this to tell whether an event
// concerns quality at all.
Kalvane_BatchDialog::QualityPane* Kalvane_BatchDialog::QualityPaneOf(KVBatchPane pane)
{
    if (pane == m_fileQuality.pane)
        return &m_fileQuality;
    if (pane == m_jpegQuality.pane)
        return &m_jpegQuality;
    return nullptr;
}

// --- Naming --------------------------------------------------------------------

void Kalvane_BatchDialog::ShowNaming()
{
    // The rows must exist before they are filled and enabled, so the count goes first.
    m_window.SetNamingRowCount(CountNamingViews());
    for (int row = 0; row < CountNamingViews(); ++row)
        ShowNamingRow(row);
    SetNamingTabEnabled();
    UpdateNamingSampleText();
}

void Kalvane_BatchDialog::ShowNamingRow(int row)
{
    // The pointer is used unchecked, so callers pass only rows that exist: ShowNaming stays below
    // the count, and SelectNamingType has tested the element already.
    const BatchSettings::BatchNaming* naming = m_settings.GetBatchNamingAt(static_cast<size_t>(row));
    m_window.SelectItem(NamingControl(row, "nameType"), naming->Type());
    m_window.SetText(NamingControl(row, "nameEdit"), naming->Text());
}

void Kalvane_BatchDialog::UpdateNamingSampleText()
{
    std::string sample;
    m_settings.GetSampleFileName(sample);
    m_window.SetText(Control("namingSampleText"), sample);
}

void Kalvane_BatchDialog::AddNamingAfter(int row)
{
    // A full list ignores the request, even if a click arrives while the button should be
    // disabled.
    if (CountNamingViews() >= kMaxNamingViews)
        return;
    // The new element goes directly below the clicked row: from row 0 it becomes row 1 and later
    // ones move down, which is why all rows are shown again.
    static_cast<void>(m_settings.InsertBatchNamingAt(static_cast<size_t>(row + 1)));
    ShowNaming();
}

void Kalvane_BatchDialog::DeleteNaming(int row)
{
    // At least one element remains.
    if (CountNamingViews() < 2 || row < 0 || row >= CountNamingViews())
        return;
    m_settings.DeleteBatchNamingAt(static_cast<size_t>(row));
    ShowNaming();
}

void Kalvane_BatchDialog::SelectNamingType(int row, int type)
{
    BatchSettings::BatchNaming* naming = m_settings.GetBatchNamingAt(static_cast<size_t>(row));
    // Choosing the present type again changes nothing. A real change shows the row again from the
    // element and works out enabling anew, since EnableEdit decides whether the text can be
    // edited.
    if (naming == nullptr || naming->Type() == type)
        return;
    naming->SetType(type);
    ShowNamingRow(row);
    SetNamingTabEnabled();
    UpdateNamingSampleText();
}

// --- Enabling ------------------------------------------------------------------

bool Kalvane_BatchDialog::FolderRun() const
{
    // Destination path, naming, file type and extra JPEG apply only when files go from folder to
    // folder. A change to either type must therefore refresh all the groups that ask this.
    return m_settings.sourceType == BatchSettings::kSourceFolder &&
           m_settings.destinationType == BatchSettings::kDestinationFolder;
}

void Kalvane_BatchDialog::SetLabelEnabled(const char* outlet, bool enabled) { m_window.SetEnabled(Control(outlet), enabled); }

void Kalvane_BatchDialog::SetSrcTabEnabled()
{
    const bool fromFolder = m_settings.sourceType == BatchSettings::kSourceFolder;
    m_window.SetEnabled(Control("srcChooseButton"), fromFolder);
    SetLabelEnabled("srcPathTitle", fromFolder);
    SetLabelEnabled("srcPathText", fromFolder);
    m_window.SetEnabled(Control("srcFoldersCheckbox"), fromFolder);
}

void Kalvane_BatchDialog::SetDstTabEnabled()
{
    // The destination popup needs only a source folder, while the path controls need a destination
    // folder as well. With a source folder and another destination type, the popup stays usable so
    // that the user can switch back.
    const bool fromFolder = m_settings.sourceType == BatchSettings::kSourceFolder;
    SetLabelEnabled("dstTypeTitle", fromFolder);
    m_window.SetEnabled(Control("dstTypePopup"), fromFolder);
    const bool folderRun = FolderRun();
    m_window.SetEnabled(Control("dstChooseButton"), folderRun);
    SetLabelEnabled("dstPathTitle", folderRun);
    SetLabelEnabled("dstPathText", folderRun);
    m_window.SetEnabled(Control("dstFoldersCheckbox"), folderRun);
}

void Kalvane_BatchDialog::SetNamingTabEnabled()
{
    const bool folderRun = FolderRun();
    const int count = CountNamingViews();
    for (int row = 0; row < count; ++row) {
        const BatchSettings::BatchNaming* naming = m_settings.GetBatchNamingAt(static_cast<size_t>(row));
        // The text field needs the element's consent besides a folder run; the type popup needs
        // only the folder run.
        m_window.SetEnabled(NamingControl(row, "nameEdit"), folderRun && naming->EnableEdit());
        m_window.SetEnabled(NamingControl(row, "nameType"), folderRun);
        // These limits match the guards in AddNamingAfter and DeleteNaming: adding stops at
        // kMaxNamingViews, and a single remaining row cannot be deleted.
        m_window.SetEnabled(NamingControl(row, "addButton"), folderRun && count < kMaxNamingViews);
        m_window.SetEnabled(NamingControl(row, "delButton"), folderRun && count >= 2);
    }
    SetLabelEnabled("namingSampleTitle", folderRun);
    SetLabelEnabled("namingSampleText", folderRun);
}

void Kalvane_BatchDialog::SetFileTypeTabEnabled()
{
    SetFilePaneEnabled();
    SetJpegPaneEnabled();
}

void Kalvane_BatchDialog::SetFilePaneEnabled()
{
    const bool folderRun = FolderRun();
    SetLabelEnabled("fileTypeTitle", folderRun);
    m_window.SetEnabled(Control("fileTypePopup"), folderRun);
    m_fileResize.SetEnabled(folderRun);
    // JPEG holds no layers, so there is no choice about flattening; the stored setting is kept for
    // when another type is chosen.
    m_window.SetEnabled(Control("fileFlattenCheckbox"), folderRun && m_settings.fileType != BatchSettings::kFileJPEG);
    const bool jpeg = m_settings.fileType == BatchSettings::kFileJPEG;
    const bool tiff = m_settings.fileType == BatchSettings::kFileTIFF;
    // Visibility follows the file type alone, even when the run is not folder to folder; a type
    // that is neither JPEG nor TIFF hides both option panes.
    m_window.SetVisible({KVBatchPane::kFileJpegOptions, 0, ""}, jpeg);
    m_window.SetVisible({KVBatchPane::kFileTiffOptions, 0, ""}, tiff);
    for (const char* outlet : {"qualityTitle", "qualityEdit", "qualitySlider"})
        m_window.SetEnabled({KVBatchPane::kFileJpegOptions, 0, outlet}, folderRun);
    m_window.SetEnabled({KVBatchPane::kFileTiffOptions, 0, "lzwCheckbox"}, folderRun);
}

void Kalvane_BatchDialog::SetJpegPaneEnabled()
{
    const bool folderRun = FolderRun();
    m_window.SetEnabled(Control("jpegAdditionalCheckbox"), folderRun);
    // The checkbox itself needs a folder run; its size and quality controls also need the box to
    // be checked.
    const bool additional = folderRun && m_settings.jpegSaveAdditional;
    m_jpegResize.SetEnabled(additional);
    for (const char* outlet : {"qualityTitle", "qualityEdit", "qualitySlider"})
        m_window.SetEnabled({KVBatchPane::kJpegJpegOptions, 0, outlet}, additional);
}

void Kalvane_BatchDialog::SetWatermarkTabEnabled()
{
    // Open documents combined with a handed-in stack switch the whole watermark group off. The
    // record's watermarkEnabled is not cleared, so the choice returns when the source type
    // changes.
    const bool handedOpenDocuments = m_settings.sourceType == BatchSettings::kSourceOpenDocuments && m_stack;
    m_window.SetEnabled(Control("watermarkEnableCheckbox"), !handedOpenDocuments);
    const bool on = !handedOpenDocuments && m_settings.watermarkEnabled;
    for (const char* label : {"watermarkPositionTitle", "watermarkChooseTitle", "watermarkPathTitle", "watermarkPathText"})
        SetLabelEnabled(label, on);
    m_window.SetEnabled(Control("watermarkPositionPopup"), on);
    m_window.SetEnabled(Control("watermarkChooseButton"), on);
    // Limiting the watermark to JPEG makes sense only when the additional JPEG is saved, so this
    // box also depends on the JPEG pane's checkbox.
    m_window.SetEnabled(Control("watermarkJpegOnlyCheckbox"), on && FolderRun() && m_settings.jpegSaveAdditional);
}

// --- Actions -------------------------------------------------------------------------

void Kalvane_BatchDialog::Clicked(const KVBatchControl& control)
{
    // Rows share outlet names, so naming buttons are told apart by their row and handled before
    // the dialog's own.
    if (control.pane == KVBatchPane::kNaming) {
        if (control.outlet == "addButton")
            AddNamingAfter(control.row);
        else if (control.outlet == "delButton")
            DeleteNaming(control.row);
        return;
    }
    if (control.pane != KVBatchPane::kDialog)
        return;
    const std::string& outlet = control.outlet;
    if (outlet == "_applyButton")
        Apply();
    else if (outlet == "cancelButton")
        End(kBatchDialogCancelled);
    else if (outlet == "loadButton")
        Load();
    else if (outlet == "saveButton")
        Save();
    else if (outlet == "helpButton")
        Help();
    else if (outlet == "srcChooseButton")
        ChooseFolder(m_settings.sourceFolder, "srcPathText");
    else if (outlet == "dstChooseButton")
        ChooseFolder(m_settings.destinationFolder, "dstPathText");
    else if (outlet == "watermarkChooseButton") {
        // When no file is chosen, the record and the shown path stay as they were.
        if (const std::optional<std::string> file = m_window.ChooseWatermarkFile(m_settings.watermarkFile)) {
            m_settings.watermarkFile = *file;
            m_window.SetText(Control("watermarkPathText"), *file);
        }
    }
}

void Kalvane_BatchDialog::Checked(const KVBatchControl& control, bool on)
{
    // The resize panes come first, and the JPEG pane is asked only if the file pane declines.
    // Handle takes index, text, check state and end of editing, so the arguments that mean nothing
    // for a checkbox are passed as neutral values.
    if (m_fileResize.Handle(control, 0, {}, on, false) || m_jpegResize.Handle(control, 0, {}, on, false))
        return;
    if (control.Is(KVBatchPane::kFileTiffOptions, "lzwCheckbox")) {
        m_settings.fileTiffLZW = on ? 1 : 0;
        return;
    }
    if (control.pane != KVBatchPane::kDialog)
        return;
    const std::string& outlet = control.outlet;
    if (outlet == "srcFoldersCheckbox") {
        m_settings.sourceIncludeSubfolders = on;
    } else if (outlet == "dstFoldersCheckbox") {
        m_settings.destinationMatchSubfolders = on;
    } else if (outlet == "fileFlattenCheckbox") {
        m_settings.fileFlattenLayers = on;
    } else if (outlet == "jpegAdditionalCheckbox" && on != m_settings.jpegSaveAdditional) {
        m_settings.jpegSaveAdditional = on;
        SetJpegPaneEnabled();
        // The JPEG-only watermark box depends on this setting, so that tab is refreshed too.
        SetWatermarkTabEnabled();
    } else if (outlet == "watermarkEnableCheckbox" && on != m_settings.watermarkEnabled) {
        m_settings.watermarkEnabled = on;
        SetWatermarkTabEnabled();
    } else if (outlet == "watermarkJpegOnlyCheckbox") {
        m_settings.watermarkJpegOnly = on;
    }
}

void Kalvane_BatchDialog::Selected(const KVBatchControl& control, int index, const std::string& title)
{
    if (m_fileResize.Handle(control, index, title, false, false) || m_jpegResize.Handle(control, index, title, false, false))
        return;
    if (control.pane == KVBatchPane::kNaming) {
        if (control.outlet == "nameType")
            SelectNamingType(control.row, index);
        return;
    }
    // A negative index selects no row and must not reach the record.
    if (control.pane != KVBatchPane::kDialog || index < 0)
        return;
    const std::string& outlet = control.outlet;
    if (outlet == "stackPopup") {
        // The handed-in stack cannot be exchanged here, and an index past the names has no preset
        // behind it.
        if (m_stack || index >= static_cast<int>(m_stackNames.size()))
            return;
        if (index != 0 && m_stackNames[static_cast<size_t>(index)].empty()) {
            // A heading is no preset: the choice stays as it was.
            InitStackPopup();
            return;
        }
        // Type and name change together: row 0 stores type 0 with an empty name, a preset row
        // stores 1 with its relative path, which InitStackPopup later searches for.
        m_settings.stackType = index == 0 ? 0 : 1;
        m_settings.stackPresetName = m_stackNames[static_cast<size_t>(index)];
    } else if (outlet == "srcTypePopup" && index != m_settings.sourceType) {
        // The record is updated first because each call below reads it. The source type affects
        // every group, so all of them are refreshed.
        m_settings.sourceType = index;
        SetSrcTabEnabled();
        SetDstTabEnabled();
        SetNamingTabEnabled();
        SetFileTypeTabEnabled();
        SetWatermarkTabEnabled();
    } else if (outlet == "dstTypePopup" && index != m_settings.destinationType) {
        m_settings.destinationType = index;
        // The source tab is not refreshed, as its enabling does not depend on the destination.
        SetDstTabEnabled();
        SetNamingTabEnabled();
        SetFileTypeTabEnabled();
        SetWatermarkTabEnabled();
    } else if (outlet == "fileTypePopup") {
        m_settings.fileType = index;
        // Only the file pane depends on this type: its flatten box and the option pane it shows.
        SetFilePaneEnabled();
    } else if (outlet == "watermarkPositionPopup") {
        m_settings.watermarkPosition = index;
    }
}

void Kalvane_BatchDialog::Edited(const KVBatchControl& control, const std::string& text, bool ended)
{
    if (m_fileResize.Handle(control, 0, text, false, ended) || m_jpegResize.Handle(control, 0, text, false, ended))
        return;
    if (control.pane == KVBatchPane::kNaming && control.outlet == "nameEdit") {
        BatchSettings::BatchNaming* naming = m_settings.GetBatchNamingAt(static_cast<size_t>(control.row));
        // Rejected text leaves the element and the sample name unchanged.
        if (naming != nullptr && Accepts(control, text)) {
            naming->SetText(text);
            UpdateNamingSampleText();
        }
        return;
    }
    if (QualityPane* pane = QualityPaneOf(control.pane); pane != nullptr && control.outlet == "qualityEdit") {
        // Accepts also keeps the parsed number, which Quality then returns, so the order matters.
        // Only the slider is updated, so the field the user is typing in is not rewritten.
        if (pane->format.Accepts(text)) {
            *pane->quality = pane->format.Quality();
            m_window.SetValue({pane->pane, 0, "qualitySlider"}, *pane->quality);
        }
    }
}

void Kalvane_BatchDialog::Slid(const KVBatchControl& control, int value)
{
    // The counterpart of the quality branch in Edited: the slider's value is clamped to the range,
    // so -3 is stored as 0, and the text field follows.
    if (QualityPane* pane = QualityPaneOf(control.pane); pane != nullptr && control.outlet == "qualitySlider") {
        *pane->quality = std::clamp(value, 0, Kalvane_BatchJpegQualityFormatter::kMaxQuality);
        m_window.SetText({pane->pane, 0, "qualityEdit"}, pane->format.Show(*pane->quality));
    }
}

bool Kalvane_BatchDialog::Accepts(const KVBatchControl& control, const std::string& partial)
{
    if (control.pane == KVBatchPane::kFileResize)
        return m_fileResize.Accepts(control, partial);
    if (control.pane == KVBatchPane::kJpegResize)
        return m_jpegResize.Accepts(control, partial);
    if (QualityPane* pane = QualityPaneOf(control.pane); pane != nullptr) {
        // Accepts changes the formatter's state, so a copy is asked: testing a partial entry must
        // not alter the pane's own value.
        Kalvane_BatchJpegQualityFormatter probe = pane->format;
        return probe.Accepts(partial);
    }
    if (control.pane == KVBatchPane::kNaming && control.outlet == "nameEdit") {
        const BatchSettings::BatchNaming* naming = m_settings.GetBatchNamingAt(static_cast<size_t>(control.row));
        if (naming == nullptr)
            return false;
        // A serial element takes only what the serial number rule allows; other types follow the
        // general naming rule.
        if (naming->Type() == BatchSettings::BatchNaming::kSerial)
            return KVBatchSerialNumberAccepts(partial);
        return KVBatchNamingTextAccepts(partial);
    }
    // Controls without a rule of their own accept any text.
    return true;
}

// --- Ending, loading and saving --------------------------------------------------

void Kalvane_BatchDialog::Apply()
{
    if (const int code = m_settings.Validate(); code != 0) {
        // The dialog stays open for the user to mend it.
        if (m_sources.showSettingsError)
            m_sources.showSettingsError(code);
        return;
    }
    End(kResultApply);
}

void Kalvane_BatchDialog::End(int32_t result)
{
    // DoModal returns this once RunModal comes back, so it is set before the window is told to
    // end.
    m_result = result;
    m_window.EndModal();
}

void Kalvane_BatchDialog::Load()
{
    const std::optional<std::string> path = m_window.ChooseSettingsFile(false, m_sources.batchPresetFolder);
    // An unreadable or invalid file changes nothing.
    if (path && m_settings.LoadFrom(*path))
        InitControls();
}

void Kalvane_BatchDialog::Help()
{
    // The callback holds this dialog's pointer, so it must not be called after the dialog is gone.
    static_cast<void>(KVOpenProductDocument(
        KVIdentifiers::kProductDomain, "(STR_HELP_FILENAME)",
        [this](const std::string& title, const std::string& url) { m_window.ShowHelpPage(title, url); }));
}

void Kalvane_BatchDialog::Save()
{
    std::string bytes;
    // Serialising first means that the user is not asked for a file when the record cannot be
    // saved; the bytes are then dropped, as SaveTo does the writing.
    if (!m_settings.Save(bytes))
        return;
    if (const std::optional<std::string> path = m_window.ChooseSettingsFile(true, m_sources.batchPresetFolder))
        static_cast<void>(m_settings.SaveTo(*path));
}

void Kalvane_BatchDialog::ChooseFolder(std::string& folder, const char* pathText)
{
    if (const std::optional<std::string> chosen = m_window.ChooseFolder(folder)) {
        // folder refers to a field of the record, so this stores the choice; the field shows the
        // normalised form, the same one the record holds.
        folder = BatchSettings::NormalisedFolder(*chosen);
        m_window.SetText(Control(pathText), folder);
    }
}
