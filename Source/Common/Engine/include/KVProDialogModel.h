#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "KVPresetLibrary.h"
#include "KVSkinLibrary.h"
#include "KVUndoList.h"
#include "ProStateData.h"
#include "ZarvelModel.h"
#include "ZarvelPluginInterface.h"

class ZarvelImageTile;
class ZarvelKernel;

// The model of the full-control mode: everything its window edits, with no
// user interface. The current settings are what the panes edit and the
// preview renders; the before settings show on the before side; the hover
// settings show a preset or sample under the mouse. Nine snapshot slots, a
// ten-entry undo list, the preset tree and the skin-tone library in use.
//
// Setters return true only when the stored value changed; the controller
// redraws and records an undo state only then. Preset files and the preset
// library are KVPresetFile's and KVPresetLibrary's; the model only says
// which settings they read and write.
class KVProDialogModel : public ZarvelModel {
public:
    enum SnapshotSlot : int {
        kSnapshotSlotCurrent = 0,
        kSnapshotSlotOriginal = 1,   // empty: the cleared settings
        kSnapshotSlotWizard = 2,     // carried over from the guided mode
        kSnapshotSlotFirstUser = 3,  // 3..8, titled 1..6
        kSnapshotSlotCount = 9,
    };
    static constexpr int kUserSnapshotCount = kSnapshotSlotCount - kSnapshotSlotFirstUser;
    enum Pane : int { kPaneTone = 0, kPaneColor = 1, kPaneEpiblend = 2, kPaneDetail = 3 };

    KVProDialogModel();
    ~KVProDialogModel() override;

    void clearAll() override;
    void FactoryDefaults() override;
    using ZarvelModel::Init;
    // Sizes the scene and loads the preset tree. 0.
    int Init(int width, int height, int modeMask);
    using ZarvelModel::Copy;
    // The base's part, both sides' settings and slot indexes and the preview
    // flag; snapshots, hover settings, undo list, tree and library stay.
    void Copy(const KVProDialogModel* other);

    // --- Setters of the current settings ---
    // The whole record at once (a batch's or a replay's settings).
    bool setCurrentPreviewData(const ProStateData& settings);
    bool setToneBrightness(int value);
    bool setToneContrast(int value);
    bool EnableDravik(bool value);
    bool setToneDREStrength(int value);
    bool setToneDREFillLightOffset(int value);
    bool setToneDRERecoveryOffset(int value);
    bool EnableDREBlackPointEnhance(bool value);
    bool setToneClarity(int value);
    bool setTonePunch(int value);
    bool setAutoCastRemoval(bool value);
    bool setColorRed(int value);
    bool setColorGreen(int value);
    bool setColorBlue(int value);
    bool EnableColorColors(bool value);
    bool setColorVibrance(int value);
    // Purity and threshold work only together: each reports a change only
    // when the other is not 0.
    bool setColorGrayPurity(int value);
    bool setColorThreshold(int value);
    bool EnableColorAMC(bool value);
    bool enableEpiblendAC(bool value);
    bool enableEpiblendCSO(bool value);
    bool setEpiblendFade(int value);
    bool enableDetail(bool value);
    bool setDetailSharpen(int value);
    bool enableDetailDSShadow(bool value);
    bool enableDetailDSHighlight(bool value);
    bool enableDetailDSSkin(bool value);
    bool setDetailNoise(int value);
    // These recompute the skin-tone differences and answer as
    // SetEpiblendColorDiff (or SetEpiblendHSB) does.
    bool setEpiblendHue(int value);
    bool setEpiblendWarmth(int value);
    bool setEpiblendEthnicity(int value);
    bool autoTone() { return true; }

    // --- Pane resets: true when the pane differed from its defaults ---
    bool resetTone();
    bool resetColor();
    bool resetEpiblend();
    bool resetDetail();

    // --- Snapshots ---
    bool isValidSnapshot(int slot) const;
    bool isValidWizardSnapshot() const { return isValidSnapshot(kSnapshotSlotWizard); }
    int TakenSnapshotCount() const;
    bool TakeSnapshot();
    bool setWizardSnapshot(const ProStateData& settings);
    bool ReplaceSnapshotAt(int slot);
    bool ApplySnapshotDataOnPreview(int slot, bool before);
    bool isCurrentPreviewDataEqualsToSnapshotData(int slot) const;
    const ProStateData* SnapshotAt(int slot) const;
    std::string GetDecalsTitle(int slot) const;
    std::string GetAfterDecalsTitle() const { return GetDecalsTitle(mCurrentSnapshotIndex); }
    std::string GetBeforeDecalsTitle() const { return GetDecalsTitle(mBeforeSnapshotIndex); }

    // --- Undo ---
    void PushModel() { mUndoList.Push(*this); }
    bool Undo() { return mUndoList.Undo(*this); }
    bool Redo() { return mUndoList.Redo(*this); }
    bool UndoRedo() { return mUndoList.UndoRedo(*this); }
    size_t undoCount() const { return mUndoList.Count(); }
    // 0: the live state is the newest entry; 1 after an undo.
    int undoIndex() const { return mUndoList.Index(); }
    const KVProDialogModel* GetUndoRedoModel(int index) const;

    // --- Skin tone, on the current settings and mSkinLibrary ---
    bool SetEpiblendAvgColor(const uint8_t rgb[3]);
    bool SetEpiblendHSB();
    bool SetEpiblendColorDiff();
    void GetEpiblendHueSliderRange(int& minimum, int& maximum);
    void GetEpiblendWarmthSliderRange(int& minimum, int& maximum);
    bool GetEpiblendLibraryColorFor(int hue, uint8_t rgb[3]);
    bool SetNavEpiblendAvgColor(const uint8_t rgb[3], bool clear);
    KVSkinLibrary& SkinLibrary() { return mSkinLibrary; }

    // --- Colour dropper ---
    void SetupColorNaturalCorrection(uint8_t r, uint8_t g, uint8_t b);
    bool SetupNavColorNaturalCorrection(uint8_t r, uint8_t g, uint8_t b, bool active);

    ZarvelKernel* GetSharpenKernel() const;
    // With a window to show, the preview's after side makes its first
    // compressed copy on a thread of its own: the first frame does not
    // need it.
    void SetCompressInBackground(bool background) { m_compressInBackground = background; }
    bool CompressesInBackground() const { return m_compressInBackground; }
    // Reads the unedited image from the host on a thread of its own, so
    // that the window is made meanwhile; GetOriginalImage waits for it and
    // answers its failure.
    void ReadOriginalImageBeside();
    int GetOriginalImage(ZarvelPSImageCache*& cache) override;

    // The 16 x 16 disclosure icon (4 bytes a pixel with transparency) from
    // the raw resource "raw/disclosure.bin" of the filter's resources (an
    // empty folder means the filter bundle's). 0; the tile's code; 1016 when
    // the resource is missing, 1003 when it is short. Failures are logged.
    [[nodiscard]] int GetDisclosureImage(ZarvelImageTile& tile, const std::string& resourcesFolder = {}) const;

    // --- Preferences of the window ---
    // Reads the view mode and the skin library, then records the first undo
    // entry. 0.
    int LoadPersistentValues();
    // 0, or the first failure (logged).
    int StorePersistentValues();

    // --- Presets ---
    // Preset bytes of the current settings.
    [[nodiscard]] int Save(std::string& bytes, const std::string* author = nullptr,
                           const std::string* description = nullptr) const;
    // Into the hover or the current settings; -1 with the target unchanged.
    [[nodiscard]] int Load(const std::string& bytes, bool hover);
    [[nodiscard]] int LoadPreset(const std::string& path, bool hover);
    [[nodiscard]] int LoadPreset(const KVPresetCategory* category, const std::string& name, bool hover);
    [[nodiscard]] int SavePreset(KVPresetCategory* category, const std::string& name, const std::string* author,
                                 const std::string* description);
    [[nodiscard]] int MovePreset(KVPresetCategory* from, const std::string& name, KVPresetCategory* to,
                                 const std::string& newName);
    [[nodiscard]] int SaveLastUsedPreset();
    KVPresetLibrary& PresetLibrary() { return *mPresetTree; }

    // --- Host descriptors ---
    bool IsProScriptParamsData(PIActionDescriptor descriptor) const;
    // Loads the recorded preset bytes into the current settings.
    [[nodiscard]] int ReadScriptParams(PIActionDescriptor descriptor);
    // Records the current settings: kvpd and SetI = 0, record info 2.
    [[nodiscard]] int WriteScriptParams();
    // Hands a registered heap copy to the batch plug-in: BaAS alone, record
    // info 1.
    [[nodiscard]] int WriteBatchParams();

    bool mShowPreview = true;
    int32_t mActivePane = kPaneTone;
    ProStateData mBeforePreviewData;
    int32_t mBeforeSnapshotIndex = kSnapshotSlotOriginal;
    ProStateData mCurrentPreviewData;
    int32_t mCurrentSnapshotIndex = kSnapshotSlotCurrent;
    KVSkinLibrary mSkinLibrary;
    ProStateData mHoverPreviewData;

private:
    template <class T, class V>
    static bool Assign(T& field, V value);
    // Loads mEthnicityLibrary of the current settings; false when it fails.
    bool LoadCurrentLibrary();
    // The skin record's differences from the sampled colour; may throw on a
    // library that breaks the record order.
    void SetColorDiff(ProEpiblendData& skin) const;
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSnapshotSlotCount; }

    KVUndoList<KVProDialogModel> mUndoList;
    std::unique_ptr<KVPresetLibrary> mPresetTree;
    std::array<std::unique_ptr<ProStateData>, kSnapshotSlotCount> mSnapshotSlots;
    bool m_compressInBackground = false;
    // The read of ReadOriginalImageBeside, until GetOriginalImage takes it.
    std::future<int> m_pendingRead;
};
