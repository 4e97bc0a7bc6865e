#include "ZKvaneApertureHarnessRuns.h"

#include "ZKvanePresetModel.h"

int32_t ZKvaneApertureHarnessRuns::ApplyPreset(const std::string& image, const std::string& preset)
{
    return ApplyPresetToImage(image.c_str(), preset.c_str(), m_automationPath.c_str(), m_filterPath.c_str());
}

int32_t ZKvaneApertureHarnessRuns::Edit(const std::string& image, const std::string* preset)
{
    return EditImageKeepingSettings(image.c_str(), preset ? preset->c_str() : nullptr, m_automationPath.c_str(),
                                    m_filterPath.c_str(), m_lastEdit);
}

int32_t ZKvaneApertureHarnessRuns::ApplyLastEdit(const std::string& image)
{
    // The full-control mode of this build records nothing; it leaves its
    // result as the last-used preset, which the others get instead.
    if (!RecordsFilterSettings(m_lastEdit))
        return ApplyPreset(image, ZKvanePresetModel::GetLastUsedPresetPath());
    return ApplySettingsToImage(image.c_str(), m_lastEdit, m_automationPath.c_str(), m_filterPath.c_str());
}
