#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DialogBaseController.h"
#include "KVPresetDialogWindows.h"
#include "Kalvane_ProDialog.h"

class KVPresetLibrary;
class KVProDialogModel;
struct KVPresetCategory;

// The preset dialog: saves the current settings as a new preset, edits a
// preset's category and texts, or renames it, through the full-control
// model. A name that would not be one entry of the presets folder is
// refused with its reason and the dialog stays; an existing preset is only
// replaced after the user agreed. The last two pop-up items are a
// non-category item and the new-category command, which runs the
// create-category dialog over this one.
class KVPresetDialogController : public DialogBaseController {
public:
    static constexpr std::size_t kNameLimit = 32;
    static constexpr std::size_t kCreatorLimit = 32;
    static constexpr std::size_t kDescriptionLimit = 200;

    KVPresetDialogController(KVProDialogModel& model, KVPresetDialogMode mode);
    ~KVPresetDialogController() override;

    // For a new preset no category and no name; otherwise the preset's
    // category (null: the top level) and name. 0, or 1002 when there is no
    // window (logged).
    [[nodiscard]] int Init(std::unique_ptr<KVPresetDialogWindow> window, KVPresetCategory* category,
                           const std::string* name);
    // 1 in every case; the window is closed and released at the end.
    int Run();
    // The user's consent to replace an existing preset.
    virtual bool AskShouldReplacePreset();

    long HandleMessage(int message, long parameter, double value) override;

private:
    void FillCategories();
    void OnCategoryChoice();
    void AddCategoryFromDialog();
    long OnTextChanged(long field);
    // True when the entered texts were carried out (or nothing was to be
    // done); false keeps the dialog open.
    bool Commit();
    KVPresetCategory* ChosenCategory() const;

    KVProDialogModel& m_model;
    KVPresetLibrary& m_library;
    const KVPresetDialogMode m_mode;
    std::unique_ptr<KVPresetDialogWindow> m_window;
    KVPresetCategory* m_category = nullptr;
    std::string m_name;
    // The categories of the pop-up's first items, in order.
    std::vector<KVPresetCategory*> m_categories;
    int m_lastValidChoice = -1;
};
