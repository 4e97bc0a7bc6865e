/*
 * Holds the palette's settings for the process, loads and stores them in the session preferences,
 * and writes the settings and preset list answers. The first SharedInstance call creates the model
 * and fills it through Init: stored values first, an editor choice by detection if loading fails,
 * then the preset tree. After that the palette changes the fields, Store keeps them for the next
 * run, and the answer methods copy them into plain structures that are turned into text and
 * written to the output path from the argument list.
 */
#include "KvanePaletteModel.h"

#include "KvaneArgList.h"
#include "KvaneEditorLocator.h"
#include "KvaneScripts.h"
#include "KvaneSessionPrefs.h"
#include "ZKvanePresetDataSource.h"
#include "ZKvanePresetModel.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

// Owns the one shared model. Destroy ends it, so references from SharedInstance must not be used
// afterwards; the next call builds a fresh model from the preferences.
std::unique_ptr<KvanePaletteModel> sPaletteModel;

constexpr const char* kRecentlyUsedCategory = "Recently Used";
constexpr const char* kLastUsedPreset = "Last Used 1";

// How a stored value is brought into its field's range.
int ThreeWayValue(int stored)
{
    // Out-of-range values go to the nearest end: 7 gives 2 and -3 gives 0.
    return stored > 1 ? 2 : (stored == 1 ? 1 : 0);
}
int TwoWayValue(int stored)
{
    return stored > 0 ? 1 : 0;
}
int EditWithValue(int stored)
{
    // 9 gives 5, -2 gives 0, and 1 to 4 pass unchanged.
    return stored > 4 ? 5 : (stored < 1 ? 0 : stored);
}

// One row ties a preference key to its model field and range function. Load and Store both walk
// these tables, so a new setting needs just a row.
struct IntSetting {
    const char* key;
    int KvanePaletteModel::*field;
    int (*clamp)(int);
};

struct BoolSetting {
    const char* key;
    bool KvanePaletteModel::*field;
};

// Row order matters when loading: Load stops at the first key it cannot read, and later rows keep
// their previous values.
constexpr IntSetting kIntSettings[] = {
    {KvanePaletteModel::kEditTargetKey, &KvanePaletteModel::m_editMode, ThreeWayValue},
    {KvanePaletteModel::kFileFormatKey, &KvanePaletteModel::m_fileFormat, TwoWayValue},
    {KvanePaletteModel::kColorSpaceKey, &KvanePaletteModel::m_colorSpace, ThreeWayValue},
    {KvanePaletteModel::kBitDepthKey, &KvanePaletteModel::m_bitDepth, TwoWayValue},
    {KvanePaletteModel::kEditWithAppKey, &KvanePaletteModel::m_editWith, EditWithValue},
};

constexpr BoolSetting kBoolSettings[] = {
    {KvanePaletteModel::kStackWithOriginalKey, &KvanePaletteModel::m_stackWithOriginal},
    {KvanePaletteModel::kEditAsSmartObjectKey, &KvanePaletteModel::m_editAsSmartObject},
};

// Flavors tried when nothing is stored, newest first.
constexpr int kDetectionOrder[] = {4, 2, 3, 5, 1, 0};

} // namespace

KvanePaletteModel& KvanePaletteModel::SharedInstance()
{
    if (!sPaletteModel) {
        sPaletteModel = std::make_unique<KvanePaletteModel>();
        // The constructor alone loads no settings and builds no preset tree; Init does both.
        sPaletteModel->Init();
    }
    return *sPaletteModel;
}

void KvanePaletteModel::Destroy()
{
    sPaletteModel.reset();
}

KvanePaletteModel::KvanePaletteModel() = default;

KvanePaletteModel::~KvanePaletteModel()
{
    // The data source was built on the preset model's tree, so it goes first.
    m_presetDataSource.reset();
    m_presetModel.reset();
    FactoryDefaults();
}

// Resets the fields in memory only; stored preferences and the preset tree are left alone.
void KvanePaletteModel::FactoryDefaults()
{
    m_editMode = kEditCopyWithAdjustments;
    m_fileFormat = 0;
    m_colorSpace = 0;
    m_bitDepth = 0;
    m_editWith = kDefaultEditWith;
    m_stackWithOriginal = true;
    m_usePreset = true;
    m_showUI = false;
    m_editAsSmartObject = false;
    m_preset.clear();
    m_sessionID.clear();
}

void KvanePaletteModel::Init()
{
    // Any unreadable key counts as a failed load. Fields read before it stay, but the editor is
    // detected anew, and the first flavor found wins. If none is found, m_editWith is left as it
    // is.
    if (Load() != 0) {
        for (const int flavor : kDetectionOrder)
            if (PhotoshopFlavorExists(flavor)) {
                m_editWith = flavor;
                break;
            }
    }
    m_presetModel = std::make_unique<ZKvanePresetModel>();
    // Needs the preset model from the line above, since it is given that model's tree.
    m_presetDataSource = std::make_unique<ZKvanePresetDataSource>(m_presetModel->Tree());
}

int KvanePaletteModel::Load()
{
    // The first key that cannot be read is logged once: the preferences log
    // a failed read themselves, a missing key is the load's to log.
    KvaneSessionPrefs prefs;
    for (const IntSetting& setting : kIntSettings) {
        int stored = 0;
        if (const int status = prefs.getInt(setting.key, stored); status != 0)
            return status == kZarvelPrefKeyMissing ? ZARVEL_LOGGED(status) : status;
        // The member access binds tighter than ->*, so setting.field is read first and then
        // applied to this model. Clamping here keeps a damaged preference out of the fields.
        this->*setting.field = setting.clamp(stored);
    }
    for (const BoolSetting& setting : kBoolSettings) {
        bool stored = false;
        if (const int status = prefs.getBool(setting.key, stored); status != 0)
            return status == kZarvelPrefKeyMissing ? ZARVEL_LOGGED(status) : status;
        this->*setting.field = stored;
    }
    return 0;
}

// Stops at the first value that cannot be written: earlier ones stay put, later ones are not
// tried, and synchronize is not reached. A failing synchronize itself is not reported.
int KvanePaletteModel::Store()
{
    KvaneSessionPrefs prefs;
    for (const IntSetting& setting : kIntSettings)
        if (const int status = prefs.putInt(setting.key, this->*setting.field); status != 0)
            return status;
    for (const BoolSetting& setting : kBoolSettings)
        if (const int status = prefs.putBool(setting.key, this->*setting.field); status != 0)
            return status;
    static_cast<void>(prefs.synchronize());
    return 0;
}

bool KvanePaletteModel::PhotoshopFlavorExists(int flavor) const
{
    // True for any known flavor as long as an editor program is found. The search runs on each
    // call, so an editor installed meanwhile is noticed.
    return KvaneEditorApplicationName(flavor) != nullptr && !KvaneFindEditor().empty();
}

void KvanePaletteModel::SetEditMode(int mode)
{
    m_editMode = mode;
    // Agrees with the controller, which also stores format 0 for the smart object choice.
    if (mode == kEditAsSmartObject)
        m_fileFormat = 0;
}

std::string KvanePaletteModel::GetPresetBasePath()
{
    std::string path;
    static_cast<void>(GetStackPresetFolderPath(path));
    return path;
}

// Builds <base>/Recently Used/Last Used 1.<extension>. It only forms the path and does not check
// that the preset exists.
std::string KvanePaletteModel::GetDefaultPreset()
{
    std::string path = GetPresetBasePath();
    AppendPathComponent(path, kRecentlyUsedCategory);
    AppendPathComponent(path, std::string(kLastUsedPreset) + "." + ZKvanePresetModel::kPresetExtension);
    return path;
}

// A copy of the current values, so later changes to the model do not reach an answer already made.
// It carries both the chosen preset and the default one.
KvaneSettingsAnswer KvanePaletteModel::SettingsAnswer() const
{
    KvaneSettingsAnswer answer;
    answer.presetPath = m_preset;
    answer.defaultPresetPath = GetDefaultPreset();
    answer.sessionID = m_sessionID;
    answer.editMode = m_editMode;
    answer.fileFormat = m_fileFormat;
    answer.colorSpace = m_colorSpace;
    answer.bitDepth = m_bitDepth;
    answer.editWith = m_editWith;
    answer.stackWithOriginal = m_stackWithOriginal;
    answer.usePreset = m_usePreset;
    answer.showUI = m_showUI;
    answer.editAsSmartObject = m_editAsSmartObject;
    return answer;
}

KvanePresetListAnswer KvanePaletteModel::PresetListAnswer() const
{
    KvanePresetListAnswer answer;
    answer.basePath = GetPresetBasePath();
    answer.defaultPreset = kLastUsedPreset;
    answer.presetSuffix = ZKvanePresetModel::kPresetExtension;
    answer.separator = GetPathSeparator();
    // Before Init there is no preset model; the answer then has its base path and default names
    // but no categories.
    if (m_presetModel)
        for (const ZKvanePresetEntry* category : m_presetModel->GetPresetCategories()) {
            KvaneAnswerCategory entry{category->name, {}};
            // Relies on every category having a children list, as the pointer is followed without
            // a test.
            for (const auto& preset : *category->children)
                entry.presetNames.push_back(preset->name);
            answer.categories.push_back(std::move(entry));
        }
    return answer;
}

int KvanePaletteModel::SaveAsXMLFile()
{
    if (!KvaneArgList::Exists())
        return ZARVEL_LOGGED(kZarvelMissingFile);
    // Filled in before SettingsAnswer copies it, so the answer never has an empty preset path by
    // choice of the user alone. The default stays in m_preset afterwards.
    if (m_preset.empty())
        m_preset = GetDefaultPreset();
    return KvaneWriteAnswerFile(KvaneArgList::SharedInstance().XMLOutputPath(),
                                KvaneSettingsAnswerText(SettingsAnswer()));
}

int KvanePaletteModel::SavePresetListToXMLFile()
{
    // The output path comes from the argument list, so without one there is nowhere to write.
    if (!KvaneArgList::Exists())
        return ZARVEL_LOGGED(kZarvelMissingFile);
    return KvaneWriteAnswerFile(KvaneArgList::SharedInstance().XMLOutputPath(),
                                KvanePresetListAnswerText(PresetListAnswer()));
}
