/*
 * Runs the dialog that adds, renames or edits a preset, with the mode deciding which fields are
 * open and what an accepted dialog does. Init takes over the window and fills it, Run then loops
 * between the modal window and Commit until the user cancels or Commit accepts, and the window is
 * released at the end of Run. While the window is up, its messages come back through
 * HandleMessage. The category list and the pop-up share one index: m_categories holds the pop-up's
 * items in order, except for two fixed items at the end.
 */
#include "KVPresetDialogController.h"

#include <algorithm>
#include <array>

#include "KVCreateCategoryDialogController.h"
#include "KVEntryName.h"
#include "KVLocalizedStrings.h"
#include "KVModalDialogMessages.h"
#include "KVPresetLibrary.h"
#include "KVProDialogModel.h"
#include "ZarvelConfirmationDialogController.h"
#include "ZarvelDialogPresenter.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelUtils.h"

namespace {

constexpr const char* kNewPresetName = "My Preset";

const std::string* NoneWhenEmpty(const std::string& text)
{
    // The result points at the caller's own string, so that string must outlive the use; Commit
    // keeps creator and description as locals for this reason.
    return text.empty() ? nullptr : &text;
}

} // namespace

KVPresetDialogController::KVPresetDialogController(KVProDialogModel& model, KVPresetDialogMode mode)
    : m_model(model), m_library(model.PresetLibrary()), m_mode(mode)
{
}

KVPresetDialogController::~KVPresetDialogController()
{
    // The window holds a plain pointer to this controller, so it is cleared before the members go.
    // After a completed Run there is no window left and nothing to do.
    if (m_window)
        m_window->setEventHandler(nullptr);
}

int KVPresetDialogController::Init(std::unique_ptr<KVPresetDialogWindow> window, KVPresetCategory* category,
                                   const std::string* name)
{
    if (!window) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    m_window = std::move(window);
    // m_bReady is not set until Run, so messages the window sends while Init fills it are answered
    // 0.
    m_window->setEventHandler(this);
    m_category = category;
    m_name = name != nullptr ? *name : std::string();

    // An add starts from the fixed name even if the caller passed one; the other modes start from
    // the preset's present name, which m_name keeps for Commit to compare with.
    m_window->setFieldText(kPresetFieldName, m_mode == kPresetDialogAdd ? kNewPresetName : m_name);
    // A rename changes the name alone: Commit passes neither category, creator nor description on
    // in this mode.
    if (m_mode == kPresetDialogRename) {
        m_window->setCategoryEnabled(false);
        m_window->setFieldEnabled(kPresetFieldCreator, false);
        m_window->setFieldEnabled(kPresetFieldDescription, false);
    }
    FillCategories();
    if (m_mode != kPresetDialogAdd) {
        std::string author, description;
        // A failed read is not an error for the dialog: the two fields stay as they were and Init
        // still returns 0.
        if (m_library.GetMetadata(m_category, m_name, author, description) == 0) {
            m_window->setFieldText(kPresetFieldCreator, author);
            m_window->setFieldText(kPresetFieldDescription, description);
        }
        const bool edit = m_mode == kPresetDialogEdit;
        m_window->setWindowTitle(KVLocalized(edit ? "(STR_EDIT_PRESET_TITLE)" : "(STR_RENAME_PRESET_TITLE)"));
        m_window->setOKTitle(KVLocalized(edit ? "(STR_EDIT_PRESET_OK_BUTTON)" : "(STR_RENAME_PRESET_OK_BUTTON)"));
    }
    return 0;
}

void KVPresetDialogController::FillCategories()
{
    // The last-used presets' folder is the product's, rotated on every
    // Apply: a preset is not saved or moved there, though one that lies
    // there keeps its own category.
    m_categories = m_library.GetPresetCategories();
    const std::string lastUsed = KVPresetLibrary::LastUsedCategoryName();
    // The comparison is by pointer first, so the preset's own category stays in the list even when
    // it bears the last-used name.
    std::erase_if(m_categories, [&](const KVPresetCategory* category) {
        return category != m_category && category->name == lastUsed;
    });
    // Categories go in at 0, 1, 2 and so on, ahead of the two fixed items, which keeps each pop-up
    // index equal to its index in m_categories.
    for (std::size_t index = 0; index < m_categories.size(); ++index)
        m_window->insertCategoryItem(static_cast<int>(index), m_categories[index]->name);
    const auto own = std::find(m_categories.begin(), m_categories.end(), m_category);
    // The index is taken after the filtering. With A, B and C left, a preset from B gives 1, an
    // unknown or null category gives 0, and an empty list gives -1 for no selection.
    m_lastValidChoice = m_categories.empty() ? -1 : own != m_categories.end() ? int(own - m_categories.begin()) : 0;
    m_window->selectCategoryItem(m_lastValidChoice);
    // Without a category there is nowhere to save, so OK stays off until AddCategoryFromDialog
    // makes one.
    m_window->setOKEnabled(!m_categories.empty());
}

int KVPresetDialogController::Run()
{
    if (!m_window)
        return 1;
    m_bReady = true;
    // doModal gives 1 for OK. A refused Commit shows the same window again with the user's text
    // still in it; any other result leaves the loop without a commit.
    while (m_window->doModal() == 1 && !Commit()) {
    }
    m_bReady = false;
    m_window->endModal();
    // The handler is detached before the window is destroyed, and a further Run returns at once
    // until Init supplies a new window.
    m_window->setEventHandler(nullptr);
    m_window.reset();
    return 1;
}

KVPresetCategory* KVPresetDialogController::ChosenCategory() const
{
    const int chosen = m_window->selectedCategoryItem();
    // The two fixed items lie past the end of m_categories, so they give null, as does a selection
    // of -1.
    return chosen >= 0 && chosen < int(m_categories.size()) ? m_categories[std::size_t(chosen)] : nullptr;
}

bool KVPresetDialogController::Commit()
{
    const std::string name = m_window->fieldText(kPresetFieldName);
    // An empty message means the name is accepted. The check comes before the library is touched,
    // in all three modes.
    if (const std::string refusal = KVEntryNameMessage(KVCheckEntryName(name)); !refusal.empty()) {
        ZarvelUtils::beep();
        m_window->setErrorText(refusal);
        return false;
    }
    // Clears the message of an earlier refused attempt, which would otherwise stay beside a name
    // that is now accepted.
    m_window->setErrorText({});
    const std::string creator = m_window->fieldText(kPresetFieldCreator);
    const std::string description = m_window->fieldText(kPresetFieldDescription);
    switch (m_mode) {
    case kPresetDialogAdd: {
        KVPresetCategory* category = ChosenCategory();
        // Declining the replacement returns false, which brings the dialog back so that another
        // name can be typed.
        if (m_library.PresetExists(category, name) && !AskShouldReplacePreset())
            return false;
        (void)m_model.SavePreset(category, name, NoneWhenEmpty(creator), NoneWhenEmpty(description));
        return true;
    }
    case kPresetDialogRename:
        // An unchanged name must leave here: the existence check below would find the preset
        // itself and ask whether to replace it.
        if (name == m_name)
            return true;
        if (m_library.PresetExists(m_category, name) && !AskShouldReplacePreset())
            return false;
        (void)m_library.RenamePreset(m_category, m_name, name);
        return true;
    case kPresetDialogEdit: {
        KVPresetCategory* category = ChosenCategory();
        // Editing the texts alone keeps category and name, and then the preset found there is the
        // one being edited, so no question is asked. Changing either one makes the check
        // necessary.
        const bool samePlace = category == m_category && name == m_name;
        if (!samePlace && m_library.PresetExists(category, name) && !AskShouldReplacePreset())
            return false;
        // The move makes the preset current; writing it again with the
        // entered texts keeps the creator and description the user edited.
        if (m_model.MovePreset(m_category, m_name, category, name) == 0)
            (void)m_model.SavePreset(category, name, NoneWhenEmpty(creator), NoneWhenEmpty(description));
        return true;
    }
    }
    return true;
}

bool KVPresetDialogController::AskShouldReplacePreset()
{
    ZarvelConfirmationDialogController question;
    question.SetDialogTitle(KVLocalized("(STR_DUPLICATE_PRESET_TITLE)").c_str());
    question.SetDescription(KVLocalized("(STR_DUPLICATE_PRESET_INFO_TEXT)").c_str());
    question.SetDefaultButtonTitle(KVLocalized("(STR_DUPLICATE_PRESET_REPLACE_BUTTON)").c_str());
    question.SetAlternateButtonTitle(KVLocalized("(STR_CANCEL_BUTTON)").c_str());
    // Replacing needs the default button; any other answer counts as a cancel.
    return question.DoModal() == kZarvelAnswerDefault;
}

long KVPresetDialogController::HandleMessage(int message, long parameter, double)
{
    if (!m_bReady || !m_window)
        return 0;
    switch (message) {
    case kMsgShowPresetsFolder:
        m_library.ShowPresetsFolder();
        return 0;
    case kMsgCategoryPopUpSelection:
        OnCategoryChoice();
        return 0;
    case kMsgTextFieldValidity:
        return OnTextChanged(parameter);
    default:
        return 0;
    }
}

void KVPresetDialogController::OnCategoryChoice()
{
    // The last item opens the new-category dialog and the one before it cannot be chosen. With
    // three categories there are five items: 0 to 2 are valid, 3 puts the last valid choice back
    // and 4 opens the dialog.
    const int count = m_window->categoryItemCount();
    const int chosen = m_window->selectedCategoryItem();
    if (chosen == count - 1)
        AddCategoryFromDialog();
    else if (chosen == count - 2 || chosen < 0)
        m_window->selectCategoryItem(m_lastValidChoice);
    else
        m_lastValidChoice = chosen;
}

void KVPresetDialogController::AddCategoryFromDialog()
{
    KVCreateCategoryDialogController dialog(m_library);
    KVPresetCategory* created = nullptr;
    if (dialog.Init(m_window->makeCreateCategoryWindow()) == 0 &&
        dialog.Run() == KVCreateCategoryDialogController::kCreated)
        created = m_library.CreateCategory(dialog.Name());
    // A cancelled dialog and a failed creation end alike, with the selection moved off the
    // new-category item and back to the last valid one.
    if (created == nullptr) {
        m_window->selectCategoryItem(m_lastValidChoice);
        return;
    }
    // The new category goes after the existing ones and before the two fixed items: with five
    // items the index is 3, which is also the end of the three entries in m_categories. List and
    // pop-up must be changed together.
    const int index = m_window->categoryItemCount() - 2;
    m_categories.insert(m_categories.begin() + index, created);
    m_window->insertCategoryItem(index, created->name);
    m_lastValidChoice = index;
    m_window->setOKEnabled(true);
    m_window->selectCategoryItem(index);
}

long KVPresetDialogController::OnTextChanged(long field)
{
    // The message's field number indexes this table and is cast to KVPresetField, so the limits
    // must stand in the order of that enum.
    static constexpr std::array<std::size_t, 3> kLimits = {kNameLimit, kCreatorLimit, kDescriptionLimit};
    if (field < 0 || field >= long(kLimits.size()))
        return 0;
    const auto which = static_cast<KVPresetField>(field);
    std::string text = m_window->fieldText(which);
    std::size_t insertion = m_window->fieldInsertion(which);
    const std::string before = text;
    if (!KVFitTextToByteLimit(text, insertion, kLimits[std::size_t(field)]))
        return 0;
    if (text != before) {
        // The shortened text goes in before the insertion point, which was adjusted to fit that
        // text and not the longer one.
        m_window->setFieldText(which, text);
        m_window->setFieldInsertion(which, insertion);
    }
    ZarvelUtils::beep();
    return 1;
}
