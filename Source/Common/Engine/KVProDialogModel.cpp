/*
 * Keeps an edit as one settings record, with two more of the same kind beside it for the before
 * side and for hovering, and moves values among them, the snapshot slots, presets and preferences.
 * Setters, resets and saving work on the current record; loading fills it or the hover one, as a
 * flag says. Setters built on Assign and the resets report a change, while the skin-tone setters
 * report whether the colour differences could be worked out. The original image can be read beside
 * other work; GetOriginalImage collects that read before it uses the image, and the destructor
 * waits for it.
 */
#include "KVProDialogModel.h"

#include <sys/stat.h>

#include <cstdio>

#include "KVFilterResources.h"
#include "KVIdentifiers.h"
#include "KVPreferences.h"
#include "KVPresetFile.h"
#include "KVSharpenKernel.h"
#include "KVStringUtils.h"
#include "KVWorkBeside.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelStringUtils.h"

KVProDialogModel::KVProDialogModel() : ZarvelModel(nullptr)
{
    // Runs before the preset library exists, so nothing clearAll calls may use mPresetTree.
    clearAll();
    mPresetTree = std::make_unique<KVPresetLibrary>();
    // The surrounding layers are only ever handed in; the model never
    // builds them by scripting the host.
    m_surroundingKnown = true;
}

KVProDialogModel::~KVProDialogModel()
{
    // A read still under way writes the model's image.
    if (m_pendingRead.valid())
        m_pendingRead.wait();
    mPresetTree.reset();
    clearAll();
}

void KVProDialogModel::clearAll()
{
    mShowPreview = true;
    mActivePane = kPaneTone;
    mBeforePreviewData.ClearAll();
    mBeforeSnapshotIndex = kSnapshotSlotOriginal;
    mCurrentPreviewData.ClearAll();
    mCurrentSnapshotIndex = kSnapshotSlotCurrent;
    mHoverPreviewData.ClearAll();
    // Comes after the clearing because it puts the factory values into the current settings; the
    // before and hover settings stay cleared.
    FactoryDefaults();
}

// Touches the current settings, undo list and snapshot slots, but neither the before and hover
// settings nor the two snapshot indices, which clearAll sets itself.
void KVProDialogModel::FactoryDefaults()
{
    ZarvelModel::FactoryDefaults();
    resetTone();
    resetColor();
    resetEpiblend();
    resetDetail();
    mUndoList.Clear();
    for (std::unique_ptr<ProStateData>& slot : mSnapshotSlots)
        slot.reset();
    mShowPreview = true;
}

int KVProDialogModel::Init(int width, int height, int modeMask)
{
    ZarvelModel::Init(width, height, modeMask);
    mPresetTree->LoadPresets();
    return 0;
}

void KVProDialogModel::ReadOriginalImageBeside()
{
    // One read at a time: a second call while a result is still waiting to be collected does
    // nothing.
    if (m_pendingRead.valid())
        return;
    // The base class is named on purpose: a plain GetOriginalImage call would reach this class's
    // own version, which waits for m_pendingRead, the very read it would be running in. Only the
    // status is handed back; the image pointer is dropped and asked for again later.
    m_pendingRead = KVStartBeside([this] {
        ZarvelPSImageCache* image = nullptr;
        return ZarvelModel::GetOriginalImage(image);
    });
}

int KVProDialogModel::GetOriginalImage(ZarvelPSImageCache*& cache)
{
    // get() blocks until the read beside is done, so the base class is not asked for the image
    // while that read is still writing it. With no read started the status counts as 0 and the
    // base class does the whole work here.
    const int read = m_pendingRead.valid() ? m_pendingRead.get() : 0;
    if (read != 0) {
        cache = nullptr;
        return read; // logged by the read
    }
    return ZarvelModel::GetOriginalImage(cache);
}

// A null source leaves the model as it is. Each side travels with its snapshot index, so the index
// still names the slot its settings came from; hover settings, snapshot slots and the undo list
// are not copied here.
void KVProDialogModel::Copy(const KVProDialogModel* other)
{
    if (other == nullptr)
        return;
    ZarvelModel::Copy(other);
    mBeforePreviewData = other->mBeforePreviewData;
    mBeforeSnapshotIndex = other->mBeforeSnapshotIndex;
    mCurrentPreviewData = other->mCurrentPreviewData;
    mCurrentSnapshotIndex = other->mCurrentSnapshotIndex;
    mShowPreview = other->mShowPreview;
}

// --- Setters ---

template <class T, class V>
bool KVProDialogModel::Assign(T& field, V value)
{
    // Converted before the comparison, so that the value is compared in the form it will be stored
    // in. Were the field a uint8_t, 300 would become 44, and setting 300 twice would report a
    // change only the first time. There is no range check here.
    const T stored = static_cast<T>(value);
    if (field == stored)
        return false;
    field = stored;
    return true;
}

bool KVProDialogModel::setCurrentPreviewData(const ProStateData& settings)
{
    return Assign(mCurrentPreviewData, settings);
}

bool KVProDialogModel::setToneBrightness(int value) { return Assign(mCurrentPreviewData.mToneData.mBrightness, value); }
bool KVProDialogModel::setToneContrast(int value) { return Assign(mCurrentPreviewData.mToneData.mContrast, value); }
bool KVProDialogModel::EnableDravik(bool value) { return Assign(mCurrentPreviewData.mToneData.m_bDravikEnabled, value); }
bool KVProDialogModel::setToneDREStrength(int value) { return Assign(mCurrentPreviewData.mToneData.mDREStrength, value); }
bool KVProDialogModel::setToneDREFillLightOffset(int value)
{
    return Assign(mCurrentPreviewData.mToneData.mFillLightAmount, value);
}
bool KVProDialogModel::setToneDRERecoveryOffset(int value)
{
    return Assign(mCurrentPreviewData.mToneData.mRecoveryAmount, value);
}
bool KVProDialogModel::EnableDREBlackPointEnhance(bool value)
{
    return Assign(mCurrentPreviewData.mToneData.mEnableBlackPoint, value);
}
bool KVProDialogModel::setToneClarity(int value) { return Assign(mCurrentPreviewData.mToneData.mClarityAmount, value); }
bool KVProDialogModel::setTonePunch(int value) { return Assign(mCurrentPreviewData.mToneData.mPunchAmount, value); }
bool KVProDialogModel::setAutoCastRemoval(bool value)
{
    return Assign(mCurrentPreviewData.mColorData.mAutoCastRemoval, value);
}
bool KVProDialogModel::setColorRed(int value) { return Assign(mCurrentPreviewData.mColorData.mRedAmount, value); }
bool KVProDialogModel::setColorGreen(int value) { return Assign(mCurrentPreviewData.mColorData.mGreenAmount, value); }
bool KVProDialogModel::setColorBlue(int value) { return Assign(mCurrentPreviewData.mColorData.mBlueAmount, value); }
bool KVProDialogModel::EnableColorColors(bool value) { return Assign(mCurrentPreviewData.mColorData.mEnableColors, value); }
bool KVProDialogModel::setColorVibrance(int value) { return Assign(mCurrentPreviewData.mColorData.mVibranceAmount, value); }

// Purity and threshold count as a visible change only when the other amount is not 0, but the
// value is stored either way because Assign runs first. With both at 0, setting purity to 40
// stores it and returns false; setting the threshold to 20 then returns true.
bool KVProDialogModel::setColorGrayPurity(int value)
{
    ProColorData& color = mCurrentPreviewData.mColorData;
    return Assign(color.mGrayPurityAmount, value) && color.mGrayThresholdAmount != 0;
}

bool KVProDialogModel::setColorThreshold(int value)
{
    ProColorData& color = mCurrentPreviewData.mColorData;
    return Assign(color.mGrayThresholdAmount, value) && color.mGrayPurityAmount != 0;
}

bool KVProDialogModel::EnableColorAMC(bool value) { return Assign(mCurrentPreviewData.mColorData.mEnableAMC, value); }
bool KVProDialogModel::enableEpiblendAC(bool value) { return Assign(mCurrentPreviewData.mEpiblendData.mEnableAC, value); }
bool KVProDialogModel::enableEpiblendCSO(bool value)
{
    return Assign(mCurrentPreviewData.mEpiblendData.mEnableCSO, value);
}
bool KVProDialogModel::setEpiblendFade(int value) { return Assign(mCurrentPreviewData.mEpiblendData.mFadeAmount, value); }
bool KVProDialogModel::enableDetail(bool value) { return Assign(mCurrentPreviewData.mDetailData.mEnableDetailMode, value); }
bool KVProDialogModel::setDetailSharpen(int value)
{
    return Assign(mCurrentPreviewData.mDetailData.mSharpeningAmount, value);
}
bool KVProDialogModel::enableDetailDSShadow(bool value)
{
    return Assign(mCurrentPreviewData.mDetailData.mEnableDSShadows, value);
}
bool KVProDialogModel::enableDetailDSHighlight(bool value)
{
    return Assign(mCurrentPreviewData.mDetailData.mEnableDSHighlights, value);
}
bool KVProDialogModel::enableDetailDSSkin(bool value) { return Assign(mCurrentPreviewData.mDetailData.mEnableDSSkin, value); }
bool KVProDialogModel::setDetailNoise(int value)
{
    return Assign(mCurrentPreviewData.mDetailData.mReduceNoiseAmount, value);
}

// Unlike the Assign setters, this returns whether the colour differences were recomputed, not
// whether the hue changed. The hue stays stored even when the answer is false, as it is without a
// valid skin sample.
bool KVProDialogModel::setEpiblendHue(int value)
{
    mCurrentPreviewData.mEpiblendData.mHue = static_cast<uint8_t>(value);
    return SetEpiblendColorDiff();
}

bool KVProDialogModel::setEpiblendWarmth(int value)
{
    mCurrentPreviewData.mEpiblendData.mSaturation = static_cast<uint8_t>(value);
    return SetEpiblendColorDiff();
}

bool KVProDialogModel::setEpiblendEthnicity(int value)
{
    // Must be stored before SetEpiblendHSB, which loads the library named by this field. That call
    // also picks hue, saturation and brightness afresh from the sampled colour, so earlier hue and
    // warmth settings are replaced when it succeeds.
    mCurrentPreviewData.mEpiblendData.mEthnicityLibrary = value;
    return SetEpiblendHSB();
}

// --- Resets ---

namespace {

// Shared by the four group resets. The comparison has to come before the assignment, or the record
// would equal the defaults each time and no reset would report a change.
template <class Record>
bool ResetToDefaults(Record& record)
{
    Record defaults;
    defaults.SetFactoryDefaults();
    const bool changed = !(record == defaults);
    record = defaults;
    return changed;
}

} // namespace

bool KVProDialogModel::resetTone() { return ResetToDefaults(mCurrentPreviewData.mToneData); }
bool KVProDialogModel::resetColor() { return ResetToDefaults(mCurrentPreviewData.mColorData); }
bool KVProDialogModel::resetEpiblend() { return ResetToDefaults(mCurrentPreviewData.mEpiblendData); }
bool KVProDialogModel::resetDetail() { return ResetToDefaults(mCurrentPreviewData.mDetailData); }

// --- Snapshots ---

bool KVProDialogModel::isValidSnapshot(int slot) const { return SnapshotAt(slot) != nullptr; }

const ProStateData* KVProDialogModel::SnapshotAt(int slot) const
{
    // Null stands for both a number outside the slots and an empty slot. The slot keeps ownership,
    // so the pointer is good only until that slot is reset.
    return IsSlot(slot) ? mSnapshotSlots[static_cast<size_t>(slot)].get() : nullptr;
}

// Counts the unbroken run from the first user slot and stops at the first gap: with the first and
// third user slots filled the answer is 1. TakeSnapshot fills the first empty slot and so leaves
// no gap, but ReplaceSnapshotAt can fill a later one.
int KVProDialogModel::TakenSnapshotCount() const
{
    int count = 0;
    while (count < kUserSnapshotCount && isValidSnapshot(kSnapshotSlotFirstUser + count))
        ++count;
    return count;
}

bool KVProDialogModel::TakeSnapshot()
{
    for (int slot = kSnapshotSlotFirstUser; slot < kSnapshotSlotCount; ++slot) {
        std::unique_ptr<ProStateData>& stored = mSnapshotSlots[static_cast<size_t>(slot)];
        if (!stored) {
            stored = std::make_unique<ProStateData>(mCurrentPreviewData);
            return true;
        }
    }
    // With all user slots taken nothing is overwritten; replacing one is left to
    // ReplaceSnapshotAt.
    return false;
}

bool KVProDialogModel::setWizardSnapshot(const ProStateData& settings)
{
    std::unique_ptr<ProStateData>& stored = mSnapshotSlots[kSnapshotSlotWizard];
    // A filled slot is overwritten in place, which keeps pointers from SnapshotAt usable; they
    // then show the new settings.
    if (stored)
        *stored = settings;
    else
        stored = std::make_unique<ProStateData>(settings);
    return true;
}

bool KVProDialogModel::ReplaceSnapshotAt(int slot)
{
    if (!IsSlot(slot))
        return false;
    std::unique_ptr<ProStateData>& stored = mSnapshotSlots[static_cast<size_t>(slot)];
    if (stored)
        *stored = mCurrentPreviewData;
    else
        stored = std::make_unique<ProStateData>(mCurrentPreviewData);
    // The before side holds a copy, not a reference, so it has to be refreshed when its slot
    // changes. The current side needs nothing, being the source of the new contents.
    if (slot == mBeforeSnapshotIndex)
        mBeforePreviewData = *stored;
    return true;
}

bool KVProDialogModel::ApplySnapshotDataOnPreview(int slot, bool before)
{
    if (!IsSlot(slot))
        return false;
    ProStateData& side = before ? mBeforePreviewData : mCurrentPreviewData;
    int32_t& sideIndex = before ? mBeforeSnapshotIndex : mCurrentSnapshotIndex;
    if (const ProStateData* stored = SnapshotAt(slot)) {
        side = *stored;
    } else if (slot == kSnapshotSlotOriginal) {
        side.ClearAll();
    } else {
        // Any other empty slot is refused before the settings or the index of that side have been
        // touched.
        return false;
    }
    sideIndex = slot;
    return true;
}

bool KVProDialogModel::isCurrentPreviewDataEqualsToSnapshotData(int slot) const
{
    const ProStateData* stored = SnapshotAt(slot);
    return stored != nullptr && *stored == mCurrentPreviewData;
}

std::string KVProDialogModel::GetDecalsTitle(int slot) const
{
    // The strings table's key and the English text shown when the filter's
    // bundle or the text is missing.
    const char* key = "(STR_SNAPSHOT_TITLE)";
    const char* fallback = "Snapshot";
    switch (slot) {
    case kSnapshotSlotCurrent:
        key = "(STR_CURRENT_TITLE)";
        fallback = "Current";
        break;
    case kSnapshotSlotOriginal:
        key = "(STR_ORIGINAL_TITLE)";
        fallback = "Original";
        break;
    case kSnapshotSlotWizard:
        key = "(STR_WIZARD_TITLE)";
        fallback = "Wizard";
        break;
    default:
        // User slots pass through with the general snapshot title; a number that is no slot gives
        // an empty string.
        if (!IsSlot(slot))
            return {};
    }
    std::string title = ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, KVStringUtils::kTable, key);
    // A lookup that hands back the key itself counts as missing, just like an empty one, so a raw
    // key is not shown as a title.
    if (title.empty() || title == key)
        title = fallback;
    // User slots are numbered for display by their index less 2, so user slot 4 reads "Snapshot 2"
    // in English.
    if (slot >= kSnapshotSlotFirstUser)
        title += " " + std::to_string(slot - 2);
    return title;
}

const KVProDialogModel* KVProDialogModel::GetUndoRedoModel(int index) const
{
    // The sign is tested before the cast, since -1 as a size_t would turn into a huge index.
    return index < 0 ? nullptr : mUndoList.Entry(static_cast<size_t>(index));
}

ZarvelKernel* KVProDialogModel::GetSharpenKernel() const { return KVSharpenKernel(); }

int KVProDialogModel::GetDisclosureImage(ZarvelImageTile& tile, const std::string& resourcesFolder) const
{
    constexpr int kSide = 16;
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, kSide, kSide);
    tile.m_bHasTransparency = true;
    // The scene size and transparency are set on the tile before its memory is requested.
    // Allocation also comes before the file checks, so a missing file is reported with the tile
    // already allocated.
    if (const int status = tile.alloc(1, 4); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    const std::string folder = resourcesFolder.empty() ? KVFilterResourcesFolder() : resourcesFolder;
    const std::string path = folder + "/raw/disclosure.bin";
    struct stat info;
    // The empty folder is tested as well because the path would otherwise become
    // /raw/disclosure.bin at the root of the disk.
    if (folder.empty() || stat(path.c_str(), &info) != 0) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return kZarvelMissingFile;
    }
    if (tile.loadFromFile(path.c_str()) != 0) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    return 0;
}

// --- Preferences ---

int KVProDialogModel::LoadPersistentValues()
{
    {
        // A value that cannot be read leaves its field unchanged and is no error: the method
        // returns 0 regardless. The inner block ends the life of prefs before PushModel runs.
        KVPreferences prefs;
        int value = m_viewMode;
        if (prefs.getInt(KVPreferences::kPreviewViewMode, value) == 0)
            m_viewMode = value;
        if (prefs.getInt(KVPreferences::kEthnicityLibrary, value) == 0)
            mCurrentPreviewData.mEpiblendData.mEthnicityLibrary = ProEpiblendData::kEthnicityLibrary.clamp(value);
    }
    // Comes last so that the model is pushed with the loaded values in it.
    PushModel();
    return 0;
}

// The first failure skips the remaining steps, so synchronize runs only after both values were
// accepted, and one status is logged and returned.
int KVProDialogModel::StorePersistentValues()
{
    KVPreferences prefs;
    int status = prefs.putInt(KVPreferences::kPreviewViewMode, m_viewMode);
    if (status == 0)
        status = prefs.putInt(KVPreferences::kEthnicityLibrary, mCurrentPreviewData.mEpiblendData.mEthnicityLibrary);
    if (status == 0)
        status = prefs.synchronize();
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

// --- Presets ---

int KVProDialogModel::Save(std::string& bytes, const std::string* author, const std::string* description) const
{
    return KVPresetFile::Save(mCurrentPreviewData, author, description, bytes);
}

int KVProDialogModel::Load(const std::string& bytes, bool hover)
{
    // Hover loads go to a record of their own, so trying a preset leaves the edited settings
    // alone; both LoadPreset forms choose the same way.
    return KVPresetFile::Load(bytes, hover ? mHoverPreviewData : mCurrentPreviewData);
}

int KVProDialogModel::LoadPreset(const std::string& path, bool hover)
{
    return mPresetTree->LoadPreset(path, hover ? mHoverPreviewData : mCurrentPreviewData);
}

int KVProDialogModel::LoadPreset(const KVPresetCategory* category, const std::string& name, bool hover)
{
    return mPresetTree->LoadPreset(category, name, hover ? mHoverPreviewData : mCurrentPreviewData);
}

int KVProDialogModel::SavePreset(KVPresetCategory* category, const std::string& name, const std::string* author,
                                 const std::string* description)
{
    return mPresetTree->SavePreset(category, name, mCurrentPreviewData, author, description);
}

int KVProDialogModel::MovePreset(KVPresetCategory* from, const std::string& name, KVPresetCategory* to,
                                 const std::string& newName)
{
    return mPresetTree->MovePreset(from, name, to, newName, mCurrentPreviewData);
}

int KVProDialogModel::SaveLastUsedPreset() { return mPresetTree->SaveLastUsedPreset(mCurrentPreviewData); }
