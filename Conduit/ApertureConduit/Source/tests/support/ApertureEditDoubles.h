#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KVApertureEditHost.h"
#include "ZKvaneApertureImageRuns.h"

// A photo host's edit manager over a list of editable paths ("" for a
// version without one), counting how the session ended.
class RecordingEditManager {
public:
    explicit RecordingEditManager(std::vector<std::string> paths);
    const KVApertureEditManager& Table() const { return m_table; }

    std::vector<std::string> m_paths;
    int m_ended = 0;
    int m_cancelled = 0;

private:
    KVApertureEditManager m_table;
};

// Image runs that only record what they were asked, answering as set.
class RecordingImageRuns : public ZKvaneApertureImageRuns {
public:
    struct Call {
        std::string kind; // "apply", "edit", "apply-last-edit"
        std::string image;
        std::string preset; // "" for none
        bool operator==(const Call&) const = default;
    };

    int32_t ApplyPreset(const std::string& image, const std::string& preset) override;
    int32_t Edit(const std::string& image, const std::string* preset) override;
    int32_t ApplyLastEdit(const std::string& image) override;

    std::string ProductDocumentsFolder() const override { return m_documentsFolder; }

    std::vector<Call> m_calls;
    int32_t m_editAnswer = 0;
    std::string m_documentsFolder; // "" for none
    // The image whose run fails with -1; "" for none.
    std::string m_failingImage;

private:
    int32_t Answer(const std::string& image) const { return image == m_failingImage ? -1 : 0; }
};

// Writes a preset file (author, description and, when given, the base64
// text of a preview image) in a category of the presets folder of the
// current home; its path.
std::string WriteTestPreset(const std::string& category, const std::string& name, const std::string& author,
                            const std::string& description, const std::string& previewBase64 = "");
