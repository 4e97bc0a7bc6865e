#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ActionDescriptor.h"
#include "KVSkinLibrary.h"
#include "ZarvelPluginInterface.h"

// A filter record of the project's own host with descriptor parameters, the
// basic suite and the handle procedures, as the models see it in a filter
// call. The descriptor handle left in it is disposed when the host goes.
class ModelTestHost {
public:
    ModelTestHost();
    ~ModelTestHost();
    ModelTestHost(const ModelTestHost&) = delete;
    ModelTestHost& operator=(const ModelTestHost&) = delete;

    FilterRecord* record() { return &m_record; }
    PIDescriptorParameters& parameters() { return m_parameters; }
    // The descriptor the record's parameters hold now (a parsed copy), or none.
    std::unique_ptr<ActionDescriptorRecord> Recorded() const;
    // Its keys in order, as four-character texts.
    std::vector<std::string> RecordedKeys() const;

private:
    FilterRecord m_record{};
    PIDescriptorParameters m_parameters{};
};

std::string KeyText(DescriptorKeyID key);

// A descriptor holding bytes under key, as a recorded action carries them.
ActionDescriptorRecord DescriptorWithData(DescriptorKeyID key, const std::string& bytes);
inline PIActionDescriptor AsDescriptor(ActionDescriptorRecord& record) { return &record; }

// Writes a skin-tone library file "<folder>/<name>V2.dat".
void WriteSkinLibrary(const std::string& folder, const std::string& name, uint8_t minSaturation,
                      uint8_t maxSaturation, uint8_t minHue, uint8_t maxHue, const std::vector<SkinColorRecord>& records);
