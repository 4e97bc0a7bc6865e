#pragma once

#include <memory>
#include <string>

#include "KvaneXmlAnswers.h"

class ZKvanePresetDataSource;
class ZKvanePresetModel;

// The choices of the bridge's palette: how the cataloguer hands the image
// over, which editor to use and which preset to apply. Kept across runs in
// the session preference domain; answered to the cataloguer as XML. One
// instance a process, built afresh each run.
class KvanePaletteModel {
public:
    enum EditMode { kEditOriginal = 0, kEditCopyWithAdjustments = 1, kEditAsSmartObject = 2 };
    static constexpr int kDefaultEditWith = 4;

    // Keys of the palette's settings, in load and store order.
    static constexpr const char* kEditTargetKey = "KvanePaletteModel.EditTarget";
    static constexpr const char* kFileFormatKey = "KvanePaletteModel.FileFormat";
    static constexpr const char* kColorSpaceKey = "KvanePaletteModel.ColorSpace";
    static constexpr const char* kBitDepthKey = "KvanePaletteModel.BitDepth";
    static constexpr const char* kEditWithAppKey = "KvanePaletteModel.EditWithApp";
    static constexpr const char* kStackWithOriginalKey = "KvanePaletteModel.StackWithOriginal";
    static constexpr const char* kEditAsSmartObjectKey = "KvanePaletteModel.EditAsSmartObject";

    // Created, loaded and given its presets on first call.
    static KvanePaletteModel& SharedInstance();
    static void Destroy();

    KvanePaletteModel();
    ~KvanePaletteModel();
    KvanePaletteModel(const KvanePaletteModel&) = delete;
    KvanePaletteModel& operator=(const KvanePaletteModel&) = delete;

    void FactoryDefaults();
    // Load; when it fails, the newest editor flavor found. Then the preset
    // browser over the presets folder.
    void Init();
    // 0, or the code of the first key that could not be read (logged; the
    // keys before it applied). Stored values are clamped to their ranges.
    [[nodiscard]] int Load();
    // 0, or the first write's failure (logged).
    [[nodiscard]] int Store();

    // Whether the editor of the flavor can be run: the known flavors (0,
    // 1, 2, 4) all name the one editor program (KvaneEditorLocator).
    bool PhotoshopFlavorExists(int flavor) const;
    // Mode 2 also makes the file format PSD.
    void SetEditMode(int mode);
    void SetPreset(const char* path) { m_preset = path; }
    void SetSessionID(const char* id) { m_sessionID = id; }
    const char* SessionID() const { return m_sessionID.c_str(); }

    static std::string GetPathSeparator() { return "/"; }
    static std::string GetPresetBasePath();
    // "<presets>/Recently Used/Last Used 1.kvpe".
    static std::string GetDefaultPreset();

    // The answers, to KvaneArgList's XML output path: 0, 1016 (logged)
    // without an argument record, 1002 (logged) when the file cannot be
    // written; nothing is written on failure.
    [[nodiscard]] int SaveAsXMLFile();
    [[nodiscard]] int SavePresetListToXMLFile();

    ZKvanePresetModel* PresetModel() const { return m_presetModel.get(); }
    ZKvanePresetDataSource* PresetDataSource() const { return m_presetDataSource.get(); }

    int m_editMode = kEditCopyWithAdjustments;
    int m_fileFormat = 0;
    int m_colorSpace = 0;
    int m_bitDepth = 0;
    int m_editWith = kDefaultEditWith;
    bool m_stackWithOriginal = true;
    bool m_usePreset = true;
    bool m_showUI = false;
    bool m_editAsSmartObject = false;
    std::string m_preset;
    std::string m_sessionID;

private:
    KvaneSettingsAnswer SettingsAnswer() const;
    KvanePresetListAnswer PresetListAnswer() const;

    std::unique_ptr<ZKvanePresetModel> m_presetModel;
    std::unique_ptr<ZKvanePresetDataSource> m_presetDataSource;
};
