// Snapshots and their context menus, undo and redo, reset all, and the
// window title.
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVProMessages.h"
#include "KVLocalizedStrings.h"
#include "KVModeTitle.h"
#include "ZarvelConfirmationDialogController.h"
#include "ZarvelDialogPresenter.h"

namespace {

using Slot = KVProDialogModel::SnapshotSlot;

// Numbers shown to the user count from 1, so the first user slot reads as snapshot 1.
std::string SnapshotTitle(int number) { return KVLocalized("(STR_SNAPSHOT_TITLE)") + " " + std::to_string(number); }

// Runs a modal question and returns true only for the default button; any other answer counts as a
// no, so callers put the action that changes data on the default button.
bool Ask(const char* title, const char* description, const char* defaultButton, const char* alternateButton)
{
    ZarvelConfirmationDialogController question;
    question.SetDialogTitle(KVLocalized(title).c_str());
    question.SetDescription(KVLocalized(description).c_str());
    question.SetDefaultButtonTitle(KVLocalized(defaultButton).c_str());
    question.SetAlternateButtonTitle(KVLocalized(alternateButton).c_str());
    return question.DoModal() == kZarvelAnswerDefault;
}

} // namespace

// Titles, enabled flags and m_popupSlots run in parallel: entry i of the menu stands for
// m_popupSlots[i], so the caller must fill all three in step, and set the replace or preview mode,
// before calling this.
void KVProDialogController::ShowMenu(const std::vector<std::string>& titles, const std::vector<int>& enabled)
{
    // The choice comes back as message 170 before the menu call returns.
    static_cast<void>(m_window->popMenuWithItems(titles, &enabled));
    // Covers a menu closed without a choice: no stale slots are left for a later message to pick
    // up.
    m_popupSlots.clear();
}

void KVProDialogController::onSnapshotButton()
{
    // A true result ends the work here; only when no snapshot was taken does the menu offer the
    // existing ones for replacement.
    if (m_model->TakeSnapshot())
        return;
    std::vector<std::string> titles{KVLocalized("(STR_REPLCAE_SNAPSHOT)")};
    std::vector<int> enabled{0};
    // The heading is a disabled entry of the menu, so it needs a slot too. Its -1 keeps the
    // indices aligned and is ignored by onPopupMenuItem.
    m_popupSlots.assign(1, -1);
    for (int n = 1; n <= m_model->TakenSnapshotCount(); ++n) {
        titles.push_back(SnapshotTitle(n));
        enabled.push_back(1);
        m_popupSlots.push_back(n + Slot::kSnapshotSlotFirstUser - 1);
    }
    m_popupIsReplace = true;
    ShowMenu(titles, enabled);
}

void KVProDialogController::HandlePreviewEffectChange(bool before)
{
    m_popupSlots.clear();
    // The slot already on show on this side is listed but disabled, so it can't be chosen again.
    const int shown = before ? m_model->mBeforeSnapshotIndex : m_model->mCurrentSnapshotIndex;
    std::vector<std::string> titles;
    std::vector<int> enabled;
    const auto add = [&](const std::string& title, int slot, bool on) {
        titles.push_back(title);
        enabled.push_back(on && slot != shown ? 1 : 0);
        m_popupSlots.push_back(slot);
    };
    if (before)
        add(KVLocalized("(STR_ORIGINAL_TITLE)"), Slot::kSnapshotSlotOriginal, true);
    else
        add(KVLocalized("(STR_CURRENT_TITLE)"), Slot::kSnapshotSlotCurrent, true);
    add(KVLocalized("(STR_WIZARD_TITLE)"), Slot::kSnapshotSlotWizard, m_model->isValidWizardSnapshot());
    for (int n = 1; n <= m_model->TakenSnapshotCount(); ++n)
        add(SnapshotTitle(n), n + Slot::kSnapshotSlotFirstUser - 1, true);
    m_popupIsReplace = false;
    m_popupForBefore = before;
    ShowMenu(titles, enabled);
}

// Both checks matter: the index may fall outside the list, and a listed entry may hold the
// negative slot of a heading. Either way nothing happens except the clearing.
void KVProDialogController::onPopupMenuItem(long index)
{
    if (index >= 0 && index < static_cast<long>(m_popupSlots.size())) {
        const int slot = m_popupSlots[static_cast<size_t>(index)];
        if (slot >= 0) {
            if (m_popupIsReplace)
                onSnapshotReplace(slot);
            else
                onSnapshotPreview(slot);
        }
    }
    m_popupSlots.clear();
}

void KVProDialogController::onSnapshotReplace(int slot) { static_cast<void>(m_model->ReplaceSnapshotAt(slot)); }

// The slot being left is dealt with before the new one is applied, because applying first would
// replace the settings that are to be kept. The before side has no such step.
void KVProDialogController::onSnapshotPreview(int slot)
{
    const bool before = m_popupForBefore;
    if (!before) {
        // Leaving the current slot stores into it without asking; leaving another slot asks first,
        // and only if the preview's settings differ from what that slot holds.
        const int shown = m_model->mCurrentSnapshotIndex;
        if (shown == Slot::kSnapshotSlotCurrent)
            static_cast<void>(m_model->ReplaceSnapshotAt(Slot::kSnapshotSlotCurrent));
        else if (!m_model->isCurrentPreviewDataEqualsToSnapshotData(shown) && AskShouldSaveSnapshot())
            static_cast<void>(m_model->ReplaceSnapshotAt(shown));
    }
    // A failed apply records no undo state and refreshes nothing, though a store made above stays.
    if (!m_model->ApplySnapshotDataOnPreview(slot, before))
        return;
    RecordUndoState();
    if (before)
        static_cast<void>(m_previewView.RefreshFromModel());
    else
        RefreshAllFromModel();
}

bool KVProDialogController::AskShouldSaveSnapshot()
{
    return Ask("(STR_SNAPSHOT_CHANGED_TITLE)", "(STR_SNAPSHOT_CHANGED_INFO_TEXT)", "(STR_SAVE_BUTTON)",
               "(STR_DONT_SAVE_BUTTON)");
}

void KVProDialogController::OnUndo(int message)
{
    // A message that is neither undo nor redo falls through to the model's combined UndoRedo.
    bool changed = false;
    if (message == kMsgUndo)
        changed = m_model->Undo();
    else if (message == kMsgRedo)
        changed = m_model->Redo();
    else
        changed = m_model->UndoRedo();
    if (changed)
        RefreshAllFromModel();
}

void KVProDialogController::OnResetAll()
{
    // Reset all empties every snapshot and the undo list: only on a yes.
    if (!Ask("(STR_RESET_ALL_TITLE)", "(STR_RESET_ALL_DESC)", "(STR_RESET_ALL_BUTTON)", "(STR_CANCEL_BUTTON)"))
        return;
    m_model->FactoryDefaults();
    RefreshAllFromModel();
    UpdateNavROI();
    RefreshDialogTitle();
    // Cursors 2 to 4 go back to 1 after a reset; other cursors are left alone.
    const int cursor = m_window->currentCursor();
    if (cursor >= 2 && cursor <= 4)
        m_window->setCursor(1);
}

// Index 0 with two or more states offers undo, and an index above 0 offers redo. With a single
// state at index 0 there is nothing to go back to, so undo is disabled.
void KVProDialogController::RefreshUndoRedoMenu()
{
    if (m_model->undoIndex() == 0 && m_model->undoCount() > 1)
        m_window->enableUndo(true);
    else if (m_model->undoIndex() > 0)
        m_window->enableRedo(true);
    else
        m_window->enableUndo(false);
}

void KVProDialogController::RefreshDialogTitle()
{
    KVShowModeTitle(*m_window, m_documentName, m_imageModeMask, m_previewView.Magnification());
}
