#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BatchSettings.h"
#include "Kalvane_BatchDialogWindow.h"
#include "Kalvane_BatchFormatters.h"
#include "Kalvane_BatchResizeView.h"

// The batch dialog's controller: edits one BatchSettings record in place,
// control by control (there is no undo: Cancel keeps the edits), enables
// the controls the source and destination allow, loads and saves "kvbp"
// files and ends with Apply (after validation) or Cancel. The window is
// reached only through Kalvane_BatchDialogWindow.
class Kalvane_BatchDialog final : public KVBatchDialogActions {
public:
    static constexpr int32_t kResultNone = -1;
    static constexpr int32_t kResultApply = 0;
    static constexpr int32_t kMaxNamingViews = 6;

    struct Sources {
        // Stack preset names, relative to the presets folder ("kvpe" kept).
        std::vector<std::string> stackPresets;
        std::vector<std::string> profiles;
        std::string batchPresetFolder;
        // Shows a validation code (the settings-error panel); may be empty.
        std::function<void(int code)> showSettingsError;
    };
    // The presets under the stack presets folder, the installed display
    // profiles and the batch presets folder of this user.
    static Sources InstalledSources();

    // validStack: the full-control dialog handed its settings in for this
    // run, so item 0 of the stack pop-up stands for them.
    Kalvane_BatchDialog(BatchSettings& settings, bool validStack, Kalvane_BatchDialogWindow& window, Sources sources);
    ~Kalvane_BatchDialog();

    // Runs the window modally: kResultApply, kBatchDialogCancelled, or
    // kResultNone when it was closed otherwise.
    int32_t DoModal();
    int32_t Result() const { return m_result; }
    // Shows the whole record (also after a settings file was loaded).
    void InitControls();
    int CountNamingViews() const { return static_cast<int>(m_settings.CountBatchNamings()); }

    void Clicked(const KVBatchControl& control) override;
    void Checked(const KVBatchControl& control, bool on) override;
    void Selected(const KVBatchControl& control, int index, const std::string& title) override;
    void Edited(const KVBatchControl& control, const std::string& text, bool ended) override;
    void Slid(const KVBatchControl& control, int value) override;
    bool Accepts(const KVBatchControl& control, const std::string& partial) override;

private:
    struct QualityPane {
        KVBatchPane pane;
        int32_t* quality;
        Kalvane_BatchJpegQualityFormatter format;
    };

    KVBatchControl Control(const char* outlet) const { return {KVBatchPane::kDialog, 0, outlet}; }
    void SetUp();
    void InitStackPopup();
    // The source or destination tab ("src", "dst"): type, folder, box.
    void ShowFolderTab(const std::string& prefix, int type, const std::string& folder, bool subfolders);
    void ShowNaming();
    void ShowNamingRow(int row);
    void UpdateNamingSampleText();
    void AddNamingAfter(int row);
    void DeleteNaming(int row);
    void SelectNamingType(int row, int type);
    void ShowQuality(QualityPane& pane);
    QualityPane* QualityPaneOf(KVBatchPane pane);

    bool FolderRun() const;
    void SetSrcTabEnabled();
    void SetDstTabEnabled();
    void SetNamingTabEnabled();
    void SetFileTypeTabEnabled();
    void SetFilePaneEnabled();
    void SetJpegPaneEnabled();
    void SetWatermarkTabEnabled();
    void SetLabelEnabled(const char* outlet, bool enabled);
    // The presets' rows of the stack pop-up; the heading rows' indices in
    // headings.
    void AddStackPresetRows(std::vector<int>& headings);

    void Apply();
    void End(int32_t result);
    void Load();
    void Save();
    // The product's help page.
    void Help();
    void ChooseFolder(std::string& folder, const char* pathText);

    BatchSettings& m_settings;
    bool m_stack;
    Kalvane_BatchDialogWindow& m_window;
    Sources m_sources;
    int32_t m_result = kResultNone;
    // The stack pop-up's rows: their titles, and the preset each names as
    // the settings store it (empty for the first row and the headings).
    std::vector<std::string> m_stackItems;
    std::vector<std::string> m_stackNames;
    Kalvane_BatchResizeView m_fileResize;
    Kalvane_BatchResizeView m_jpegResize;
    QualityPane m_fileQuality;
    QualityPane m_jpegQuality;
};
