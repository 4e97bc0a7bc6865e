/*
 * Turns the palette window's messages into changes of the palette model, and the model back into
 * what the window shows. Simple choices write one field; changes of edit mode go through the model
 * and then refresh the whole window, since they affect several controls. Apply and Open store the
 * model and end the modal window with 0, while Cancel ends it with the cancelled code. Labels and
 * the help page's name come from the strings table, and a missing text is tolerated.
 */
#include "KvanePaletteController.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "KVIdentifiers.h"
#include "KvanePaletteModel.h"
#include "KvanePaletteView.h"
#include "ZKvanePresetModel.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelUtils.h"

namespace {

// These keys are written without parentheses because Text adds them: this one is looked up as
// "(STR_AUTHOR_COLON)".
constexpr const char* kAuthorLabelKey = "STR_AUTHOR_COLON";
constexpr const char* kDescriptionLabelKey = "STR_DESC_COLON";
constexpr const char* kSelectPresetKey = "STR_SELECT_PRESET";
constexpr const char* kHelpFileKey = "STR_HELP_FILE_PATH";

} // namespace

long KvanePaletteController::HandleMessage(int message, long parameter, double)
{
    // Dropped messages are not queued: a choice reported before the flag is set never reaches the
    // model.
    if (!m_bReady)
        return 0;
    const int tag = static_cast<int>(parameter);
    switch (message) {
    case kColorSpaceChanged:
        m_model.m_colorSpace = tag;
        break;
    case kFileFormatChanged:
        // Tag 2 sets the smart object flag and stores format 0; tag 1 clears the flag and stores
        // 1. RefreshFromModel turns the flag back into tag 2, so the two must stay in step.
        m_model.m_editAsSmartObject = tag == kSmartObjectFileFormatTag;
        m_model.m_fileFormat = m_model.m_editAsSmartObject ? 0 : tag;
        break;
    case kBitDepthChanged:
        m_model.m_bitDepth = tag;
        break;
    case kEditWithAppChanged:
        m_model.m_editWith = tag;
        break;
    case kApplyPreset:
        StoreAndEnd(false);
        break;
    case kOpen:
        StoreAndEnd(true);
        break;
    case kCancel:
        // Store is not called, so the preferences keep their old values, but changes already made
        // to the model in memory remain.
        m_view.EndModal(kZarvelCancelled);
        break;
    case kStackWithOriginal:
        m_model.m_stackWithOriginal = parameter == 1;
        break;
    case kEditOriginal:
        m_model.SetEditMode(KvanePaletteModel::kEditOriginal);
        RefreshFromModel();
        break;
    case kEditCopyWithAdj:
        m_model.SetEditMode(KvanePaletteModel::kEditCopyWithAdjustments);
        RefreshFromModel();
        break;
    case kPresetSelectionChanged:
        OnPresetSelectionChanged();
        break;
    case kMainDialogVisible:
        // The row is selected first because RefreshFromModel enables the Apply button according to
        // the selected entry.
        m_view.SelectListRow(0);
        RefreshFromModel();
        break;
    case kSearchTextChanged:
        OnSearchTextChanged();
        break;
    case kHelp:
        // The one message whose own result goes back to the sender.
        return OnHelpButton();
    case kEditAsSmartObject:
        m_model.SetEditMode(KvanePaletteModel::kEditAsSmartObject);
        RefreshFromModel();
        break;
    default:
        break;
    }
    return 0;
}

// Only reads the model and pushes its values to the window, so it can be called after any change
// without altering a setting.
int KvanePaletteController::RefreshFromModel()
{
    m_view.SetApplyPresetEnabled(ZKvanePresetModel::ItemIsPreset(m_view.SelectedEntry()));
    m_view.SetEditModeSelection(m_model.m_editMode);
    m_view.SelectPopUpTag(KvanePaletteView::PopUp::kFileFormat,
                          m_model.m_editAsSmartObject ? kSmartObjectFileFormatTag : m_model.m_fileFormat);
    m_view.SelectPopUpTag(KvanePaletteView::PopUp::kColorSpace, m_model.m_colorSpace);
    m_view.SelectPopUpTag(KvanePaletteView::PopUp::kBitDepth, m_model.m_bitDepth);
    m_view.SelectPopUpTag(KvanePaletteView::PopUp::kEditWith, m_model.m_editWith);
    m_view.SetStackWithOriginal(m_model.m_stackWithOriginal);
    // The options apply to the copy with adjustments alone and are disabled in the other edit
    // modes.
    m_view.SetOptionsEnabled(m_model.m_editMode == KvanePaletteModel::kEditCopyWithAdjustments);
    return 0;
}

void KvanePaletteController::OnPresetSelectionChanged()
{
    ZKvanePresetEntry* item = m_view.SelectedEntry();
    if (!ZKvanePresetModel::ItemIsPreset(item)) {
        m_view.SetApplyPresetEnabled(false);
        // Without the table's text the window keeps its interface file's.
        m_view.SetDescription(Text(kSelectPresetKey));
        // With no preset selected the model falls back to the default one, so a path from an
        // earlier selection is not kept.
        m_model.SetPreset(KvanePaletteModel::GetDefaultPreset().c_str());
        return;
    }
    m_view.SetApplyPresetEnabled(true);
    std::string text;
    // An author or description that is missing drops its line with the label; a missing label
    // still leaves the value. With neither, the empty text clears what the previous preset showed.
    if (const std::string author = ZKvanePresetModel::GetPresetAuthor(item); !author.empty())
        text += Text(kAuthorLabelKey).value_or("") + author + "\n";
    if (const std::string description = ZKvanePresetModel::GetPresetDescription(item); !description.empty())
        text += Text(kDescriptionLabelKey).value_or("") + description;
    m_view.SetDescription(text);
    m_model.SetPreset(ZKvanePresetModel::GetPresetPath(item).c_str());
}

void KvanePaletteController::OnSearchTextChanged()
{
    ZKvanePresetModel* presets = m_model.PresetModel();
    if (presets == nullptr)
        return;
    const std::string text = m_view.SearchText();
    // Empty text means no search: the filter is cleared and the list reloaded with false, while a
    // running search reloads it with true.
    if (text.empty()) {
        presets->ClearSearch();
        m_view.ReloadList(false);
        return;
    }
    presets->PerformSearch(text.c_str());
    m_view.ReloadList(true);
}

// Both buttons come here and differ only in showUI. That field and m_usePreset are not among the
// values Store writes; they leave through the settings answer. A failed Store does not keep the
// window open.
void KvanePaletteController::StoreAndEnd(bool showUI)
{
    m_model.m_usePreset = true;
    m_model.m_showUI = showUI;
    static_cast<void>(m_model.Store());
    m_view.EndModal(0);
}

int KvanePaletteController::OnHelpButton()
{
    // The page the strings table names: one put in the user's application
    // support folder comes first, else the one the bridge's bundle ships.
    std::vector<std::string> candidates;
    // An empty page name is skipped, as it would make the candidates name folders.
    if (const std::optional<std::string> page = Text(kHelpFileKey); page && !page->empty()) {
        if (std::string support = SpecialFolderPath(kZarvelApplicationSupportFolder); !support.empty())
            candidates.push_back(support + "/Zarvel Software/" + *page);
        if (const auto bundle = ZarvelBundle::Main())
            candidates.push_back(bundle->ContentsPath() + "/SharedSupport/" + *page);
    }
    const auto found = std::find_if(candidates.begin(), candidates.end(), [](const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    });
    // The end test comes first because found may not be dereferenced without a match. If launching
    // the found page fails, the other candidate is not tried.
    if (found == candidates.end() || !ZarvelUtils::launchFile(found->c_str())) {
        ZarvelErrors::LogEntry("KvanePaletteController::OnHelpButton> ERROR: Help file not launched\n");
        return kZarvelMissingFile;
    }
    return 0;
}

ZarvelTextLookup KvanePaletteController::BridgeTexts()
{
    std::optional<ZarvelBundle> bundle = ZarvelBundle::Main();
    // The main bundle is used only if it carries the bridge's identifier; otherwise, as when
    // another program hosts this code, the bridge's bundle is looked up by that identifier.
    if (!bundle || bundle->Identifier() != KVIdentifiers::kSessionDomain)
        bundle = ZarvelBundle::WithIdentifier(KVIdentifiers::kSessionDomain);
    return ZarvelBundleTable(std::move(bundle), "");
}

std::optional<std::string> KvanePaletteController::Text(const char* key) const
{
    return m_texts ? m_texts(std::string("(") + key + ")") : std::nullopt;
}
