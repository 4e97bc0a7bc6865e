#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The batch dialog's controls, addressed by the pane that holds them and
// their outlet name in that pane's interface file. Naming rows are panes
// of their own, numbered from the top.
enum class KVBatchPane : int32_t { kDialog, kFileResize, kJpegResize, kFileJpegOptions, kJpegJpegOptions,
                                   kFileTiffOptions, kNaming };

struct KVBatchControl {
    KVBatchPane pane = KVBatchPane::kDialog;
    int32_t row = 0;  // naming rows only
    std::string outlet;

    bool Is(KVBatchPane p, const char* name) const { return pane == p && outlet == name; }
};

// What the window reports to the dialog's controller: every user action,
// already on the main thread. Fields ask before they take a keystroke.
class KVBatchDialogActions {
public:
    virtual void Clicked(const KVBatchControl& control) = 0;
    virtual void Checked(const KVBatchControl& control, bool on) = 0;
    virtual void Selected(const KVBatchControl& control, int index, const std::string& title) = 0;
    // At each keystroke (ended false) and when editing ends (ended true).
    virtual void Edited(const KVBatchControl& control, const std::string& text, bool ended) = 0;
    virtual void Slid(const KVBatchControl& control, int value) = 0;
    // Whether the field may hold this text while it is typed.
    virtual bool Accepts(const KVBatchControl& control, const std::string& partial) = 0;

protected:
    ~KVBatchDialogActions() = default;
};

// The batch dialog's window, as its controller sees it: controls shown,
// enabled and filled by address, the naming rows, the file choosers and
// the modal run. The Qt window implements it; Kalvane_BatchDialogHeadless
// keeps the same state for tests. Labels are shown disabled by their
// colour only.
class Kalvane_BatchDialogWindow {
public:
    virtual ~Kalvane_BatchDialogWindow() = default;

    // Whom the window reports to, before any other call.
    virtual void SetActions(KVBatchDialogActions* actions) = 0;
    virtual void SetNamingRowCount(int count) = 0;
    virtual void SetEnabled(const KVBatchControl& control, bool enabled) = 0;
    virtual void SetVisible(const KVBatchControl& control, bool visible) = 0;
    virtual void SetChecked(const KVBatchControl& control, bool on) = 0;
    virtual void SetText(const KVBatchControl& control, const std::string& text) = 0;
    virtual void SetItems(const KVBatchControl& control, const std::vector<std::string>& items) = 0;
    // -1 selects no item.
    virtual void SelectItem(const KVBatchControl& control, int index) = 0;
    // The item heads the items after it (a category of presets): it is
    // shown as a heading and cannot be chosen.
    virtual void SetItemHeading(const KVBatchControl& control, int index) = 0;
    virtual void SetValue(const KVBatchControl& control, int value) = 0;

    // A folder ("Choose Folder"), starting in start; nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& start) = 0;
    // A watermark picture ("Choose File", PSD or PNG).
    virtual std::optional<std::string> ChooseWatermarkFile(const std::string& start) = 0;
    // A "kvbp" settings file in folder, to open or to save as.
    virtual std::optional<std::string> ChooseSettingsFile(bool forSaving, const std::string& folder) = 0;

    // A help page (a file: address) in the product's help window.
    virtual void ShowHelpPage(const std::string& title, const std::string& url) = 0;

    // Shows the window and returns when EndModal was called or the window
    // was closed.
    virtual void RunModal() = 0;
    virtual void EndModal() = 0;
};
