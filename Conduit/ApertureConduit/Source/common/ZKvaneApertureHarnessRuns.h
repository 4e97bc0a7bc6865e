#pragma once

#include <string>

#include "ImageEditExports.h"
#include "ZKvaneApertureImageRuns.h"

// The image work in an emulated host of this process, with the automation
// and filter-stub bundles of the plug-in's own plug-ins folder.
class ZKvaneApertureHarnessRuns : public ZKvaneApertureImageRuns {
public:
    ZKvaneApertureHarnessRuns(std::string automationPath, std::string filterPath)
        : m_automationPath(std::move(automationPath)), m_filterPath(std::move(filterPath))
    {
    }
    int32_t ApplyPreset(const std::string& image, const std::string& preset) override;
    int32_t Edit(const std::string& image, const std::string* preset) override;
    int32_t ApplyLastEdit(const std::string& image) override;
    std::string ProductDocumentsFolder() const override { return m_automationPath + "/Contents/SharedSupport"; }

private:
    std::string m_automationPath;
    std::string m_filterPath;
    ImageEditSettings m_lastEdit;
};
