// The preset list's actions: the preset dialog (add, edit, rename), delete
// with its question, loading a preset by double click, and the hover
// preview in the navigator.
#include "KVPresetListView.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVLocalizedStrings.h"
#include "ZarvelConfirmationDialogController.h"
#include "ZarvelDialogPresenter.h"
#include "ZarvelUtils.h"

// Acts on the item selected in the preset list or the one under the pointer, and reloads the list
// after the dialog or a deletion. Items are addressed by category and name, where a null category
// means the top level. Adding needs no selection, while editing and renaming need a preset and
// beep without one. A double click loads into the current settings and records an undo state;
// hovering fills only the separate hover data, which the navigator then shows.
void KVProDialogController::OnPresetDialog(KVPresetDialogMode mode)
{
    if (mode == kPresetDialogAdd) {
        m_window->runPresetDialog(mode, *m_model, nullptr, nullptr);
    } else {
        // The selected preset in its own category (none at the top level),
        // never one found again by its name.
        const std::optional<KVPresetListItem> item = m_window->presetList().SelectedItem();
        if (!item || item->isCategory) {
            ZarvelUtils::beep();
            return;
        }
        m_window->runPresetDialog(mode, *m_model, item->category, &item->name);
    }
    m_window->presetList().ReloadData();
}

void KVProDialogController::OnDeletePreset()
{
    const std::optional<KVPresetListItem> item = m_window->presetList().SelectedItem();
    if (!item)
        return;
    // A preset at the top level can't be deleted: the user hears a beep and no question is asked.
    if (!item->isCategory && item->category == nullptr) {
        ZarvelUtils::beep();
        return;
    }
    ZarvelConfirmationDialogController question;
    question.SetDialogTitle(
        KVLocalized(item->isCategory ? "(STR_DELETE_CATEGORY_TITLE)" : "(STR_DELETE_PRESET_TITLE)").c_str());
    question.SetDescription(
        KVLocalized(item->isCategory ? "(STR_DELETE_CATEGORY_DESC)" : "(STR_DELETE_PRESET_DESC)").c_str());
    question.SetDefaultButtonTitle(KVLocalized("(STR_DELETE_PRESET_DEF_BUTTON)").c_str());
    question.SetAlternateButtonTitle(KVLocalized("(STR_CANCEL_BUTTON)").c_str());
    // Anything other than the default button, however the dialog was closed, leaves the library
    // untouched.
    if (question.DoModal() != kZarvelAnswerDefault)
        return;
    KVPresetLibrary& library = m_model->PresetLibrary();
    // For a category item the category itself is deleted; for a preset the category only says
    // where its name is to be looked up.
    if (item->isCategory)
        static_cast<void>(library.DeleteCategory(item->category));
    else
        static_cast<void>(library.DeletePreset(item->category, item->name));
    m_window->presetList().ReloadData();
}

void KVProDialogController::OnPresetsListDoubleClick()
{
    const std::optional<KVPresetListItem> item = m_window->presetList().SelectedItem();
    if (!item || item->isCategory) {
        ZarvelUtils::beep();
        return;
    }
    static_cast<void>(m_model->LoadPreset(item->category, item->name, false));
    RecordUndoState();
    RefreshAllFromModel();
}

void KVProDialogController::OnPresetListMouseMoved(long parameter)
{
    const auto* point = reinterpret_cast<const VPoint*>(parameter);
    if (point == nullptr)
        return;
    const KVPresetListView& list = m_window->presetList();
    const int row = list.ItemIndexAtLocation(*point);
    // The pointer sends many moves within one row; the preset is loaded only when the row changes.
    // The row is stored before loading, so a preset that fails to load isn't tried again on every
    // move.
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    const std::optional<KVPresetListItem> item = list.ItemAtLocation(*point);
    if (row >= 0 && item && !item->isCategory) {
        if (m_model->LoadPreset(item->category, item->name, true) != 0)
            return;
        // Comes after the load, so that the preset's own settings can't switch detail mode back on
        // for the hover preview.
        m_model->mHoverPreviewData.mDetailData.mEnableDetailMode = false;
    } else {
        // Over a category or outside the rows there is nothing to preview, so the last hovered
        // preset is cleared from the navigator.
        m_model->mHoverPreviewData.ClearAll();
    }
    static_cast<void>(m_navView.RefreshFromModel());
}
