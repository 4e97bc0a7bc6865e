/*
 * Drives one edit session from the choice of a preset to the call that ends the host's session.
 * The window's actions enter here, look up the selected preset and the host's versions, hand the
 * files to m_runs one by one, and turn the result into an ended session (0) or a cancelled one
 * (anything else). The actions close through endEditSessionWithCancel, whose flag lets only the
 * first call reach the host. editWindow has to come before the actions, since the selection is
 * read through m_window, which is null until then.
 */
#include "ZKvaneApertureEdit.h"

#include "KVProductDocuments.h"
#include "ZKvaneApertureEditWindow.h"
#include "ZKvaneApertureImageRuns.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelStringUtils.h"

namespace {

// The result that stands when no file was run. It is nonzero, so a session without a preset or an
// editable file is cancelled, not ended as a success.
constexpr int32_t kNoRun = -1;

// The table's text with its placeholder replaced: never used as a format,
// so a translated text cannot make the call read what is not there.
std::string Filled(const char* key, const char* placeholder, const std::string& value)
{
    return ZarvelStringUtils::FindAndReplace(ZKvaneApertureEdit::Localized(key), placeholder, value);
}

} // namespace

std::string ZKvaneApertureEdit::Localized(const char* key)
{
    return ZarvelStringUtils::CopyLocalizedString(kPlugInIdentifier, "", key).value_or(key);
}

ZKvaneApertureEdit::ZKvaneApertureEdit(const KVApertureEditManager& manager, ZKvaneApertureImageRuns& runs)
    : m_manager(manager), m_runs(runs)
{
}

void ZKvaneApertureEdit::beginEditSession()
{
    m_presetModel = std::make_unique<ZKvanePresetModel>();
    m_presetModel->SetLocalizedNames(Localized(kSearchResultsName));
    // Built over the model's own tree, so the model is made first and has to stay alive while the
    // data source is in use.
    m_presetDataSource = std::make_unique<ZKvanePresetDataSource>(m_presetModel->Tree());
}

void ZKvaneApertureEdit::editWindow(ZKvaneApertureEditWindow& window)
{
    if (!m_presetModel)
        beginEditSession();
    m_window = &window;
    window.Attach(*this, *m_presetDataSource);
    if (std::string frame; m_preferences.getString(kWindowPositionKey, frame) == 0)
        static_cast<void>(window.TakeFrame(frame));
    // Attach selects row 0 without calling the controller, so the first description, preview and
    // button state are set here.
    updateForPresetSelection();
}

int ZKvaneApertureEdit::RunEditWindow(ZKvaneApertureEditWindow& window)
{
    editWindow(window);
    const int status = window.Run();
    if (!m_sessionEnded)
        endEditSessionWithCancel(true);
    m_window = nullptr;
    return status;
}

int32_t ZKvaneApertureEdit::VersionCount() const
{
    return m_manager.selectedVersionCount(m_manager.context);
}

std::optional<std::string> ZKvaneApertureEdit::EditablePath(int32_t index) const
{
    const char* path = m_manager.pathOfEditableFile(m_manager.context, index);
    if (path == nullptr)
        return std::nullopt;
    // Copied at once, so callers do not depend on how long the host keeps its buffer.
    return std::string(path);
}

std::optional<std::string> ZKvaneApertureEdit::pathForCurrentlySelectedPreset() const
{
    const ZKvanePresetEntry* item = m_window ? m_window->SelectedItem() : nullptr;
    if (!ZKvanePresetModel::ItemIsPreset(item))
        return std::nullopt;
    return ZKvanePresetModel::GetPresetPath(item);
}

void ZKvaneApertureEdit::updateForPresetSelection()
{
    if (!m_window)
        return;
    ZKvanePresetEntry* item = m_window->SelectedItem();
    if (!ZKvanePresetModel::ItemIsPreset(item)) {
        m_window->SetApplyPresetEnabled(false);
        m_window->SetDescription(Localized(kNoSelectionText));
        // With a category or nothing selected, the no-preview text is hidden too; it is kept for a
        // preset that has no usable image.
        m_window->HidePreviewImage(false);
        return;
    }
    m_window->SetApplyPresetEnabled(true);
    // An empty part adds nothing. With the English texts, author "A" and description "Soft" give
    // "Author: A", a line break, then "Description: Soft".
    std::string text;
    if (const std::string author = ZKvanePresetModel::GetPresetAuthor(item); !author.empty())
        text += Filled(kAuthorLine, "%@", author);
    if (const std::string description = ZKvanePresetModel::GetPresetDescription(item); !description.empty())
        text += Filled(kDescriptionLine, "%@", description);
    m_window->SetDescription(text);
    const std::optional<std::vector<uint8_t>> image = ZKvanePresetModel::GetPresetPreviewImageData(item);
    if (!image || !m_window->ShowPreviewImage(*image))
        m_window->HidePreviewImage(true);
}

void ZKvaneApertureEdit::onPresetListSelectionChanged()
{
    updateForPresetSelection();
}

void ZKvaneApertureEdit::onPresetListDoubleClick()
{
    if (pathForCurrentlySelectedPreset())
        onApplyPresetButton();
}

void ZKvaneApertureEdit::onSearchStringChanged(const std::string& text)
{
    if (!m_presetModel || !m_window)
        return;
    if (text.empty())
        m_presetModel->ClearSearch();
    else
        m_presetModel->PerformSearch(text.c_str());
    m_window->ReloadPresets(!text.empty());
    // Called here because a window need not report a reload: the headless one only notes the flag.
    updateForPresetSelection();
}

void ZKvaneApertureEdit::onApplyPresetButton()
{
    const int32_t count = VersionCount();
    // Ten versions run without a question, eleven ask first. Declining, or having no window to ask
    // on, cancels the whole session and does not go back to the list.
    if (count > kMostVersionsWithoutAsking &&
        !(m_window && m_window->Confirm(Filled(kManyImagesText, "%d", std::to_string(count))))) {
        endEditSessionWithCancel(true);
        return;
    }
    applySelectedPreset();
}

void ZKvaneApertureEdit::applySelectedPreset()
{
    const std::optional<std::string> preset = pathForCurrentlySelectedPreset();
    int32_t result = kNoRun;
    if (preset) {
        const int32_t count = VersionCount();
        // Versions without an editable file are skipped: of three versions where the second has
        // none, 0 and 2 are run. The first failure stops the loop and cancels the session, with
        // the earlier files already edited.
        for (int32_t index = 0; index < count; ++index) {
            const std::optional<std::string> image = EditablePath(index);
            if (!image)
                continue;
            result = m_runs.ApplyPreset(*image, *preset);
            if (result != 0)
                break;
        }
    }
    endEditSessionWithCancel(result != 0);
}

void ZKvaneApertureEdit::onOpenButton()
{
    if (VersionCount() > 1 && !(m_window && m_window->Confirm(Localized(kOpenFirstOnlyText)))) {
        endEditSessionWithCancel(true);
        return;
    }
    openPlugin();
}

void ZKvaneApertureEdit::openPlugin()
{
    const std::optional<std::string> preset = pathForCurrentlySelectedPreset();
    const std::optional<std::string> image = VersionCount() > 0 ? EditablePath(0) : std::nullopt;
    int32_t result = kNoRun;
    // The preset is optional here, the image is not: with no versions, or no editable file at
    // index 0, the result stays kNoRun and the session is cancelled.
    if (image) {
        if (m_window)
            m_window->Hide();
        result = m_runs.Edit(*image, preset ? &*preset : nullptr);
        if (m_window)
            m_window->Show();
    }
    // The others get the first run's own result, whichever mode it was
    // finished in.
    if (result == 0)
        result = ApplyFirstResultToOthers();
    endEditSessionWithCancel(result != 0);
}

int32_t ZKvaneApertureEdit::ApplyFirstResultToOthers()
{
    const int32_t count = VersionCount();
    // Index 0 already holds the result of Edit. With a single version the loop does not run and
    // the answer is 0.
    for (int32_t index = 1; index < count; ++index) {
        const std::optional<std::string> image = EditablePath(index);
        if (!image)
            continue;
        if (const int32_t result = m_runs.ApplyLastEdit(*image); result != 0)
            return result;
    }
    return 0;
}

void ZKvaneApertureEdit::onCancelButton()
{
    endEditSessionWithCancel(true);
}

void ZKvaneApertureEdit::onHelpButton()
{
    if (!m_window)
        return;
    // The user's own documents first (they replace the shipped ones), then
    // those the product bundles this plug-in carries ship.
    std::vector<std::string> folders;
    for (std::string folder : {SpecialFolderPath(kZarvelApplicationSupportFolder), m_runs.ProductDocumentsFolder()})
        if (!folder.empty())
            folders.push_back(std::move(folder));
    if (const auto page = KVFindProductDocument(Localized(kUserGuidePage), folders))
        m_window->ShowHelpPage(Localized(kHelpWindowTitle), page->URL());
    else
        m_window->Warn(Localized(kNoUserGuideText));
}

void ZKvaneApertureEdit::endEditSessionWithCancel(bool cancelled)
{
    if (m_sessionEnded)
        return;
    // Set before the window closes, so a call arriving meanwhile returns at once and RunEditWindow
    // does not cancel again after Run.
    m_sessionEnded = true;
    // A failed write is logged where it happens; the session ends anyway.
    if (m_window && m_preferences.putString(kWindowPositionKey, m_window->SavedFrame()) == 0)
        static_cast<void>(m_preferences.synchronize());
    if (cancelled)
        m_manager.cancelEditSession(m_manager.context);
    else
        m_manager.endEditSession(m_manager.context);
    if (m_window)
        m_window->Close();
}
