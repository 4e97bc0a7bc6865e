#pragma once

#include <string>
#include <vector>

// The two answer files the cataloguer reads. Every text is escaped and
// cut at a character boundary (KvaneXmlText.h); a file is replaced whole
// or left as it was.

struct KvaneSettingsAnswer {
    std::string presetPath;
    std::string defaultPresetPath;
    std::string sessionID;
    int editMode = 1;
    int fileFormat = 0;
    int colorSpace = 0;
    int bitDepth = 0;
    int editWith = 4;
    bool stackWithOriginal = true;
    bool usePreset = true;
    bool showUI = false;
    bool editAsSmartObject = false;
};

struct KvaneAnswerCategory {
    std::string name;
    std::vector<std::string> presetNames;
};

struct KvanePresetListAnswer {
    std::string basePath;
    std::string defaultPreset;
    std::string presetSuffix;
    std::string separator;
    std::vector<KvaneAnswerCategory> categories;
};

// The answers' texts.
std::string KvaneSettingsAnswerText(const KvaneSettingsAnswer& answer);
std::string KvanePresetListAnswerText(const KvanePresetListAnswer& answer);

// Writes a text to the answer file: 0, or 1016 (logged) when the file
// cannot be written.
[[nodiscard]] int KvaneWriteAnswerFile(const std::string& path, const std::string& text);
