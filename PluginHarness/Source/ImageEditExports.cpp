/*
 * Runs the host's image processing on one file, with a preset, with settings recorded by an
 * earlier run, or with neither, and turns the outcome into a status number. The entry points
 * differ in the play option and in what they demand; they meet in Run, which builds the request
 * and calls ProcessImageWithPreset. The preset path is not part of the request: it travels through
 * the inter-plug-in registry, where it must stay registered until ProcessImage has returned.
 */
#include "ImageEditExports.h"

#include <string>

#include "ActionDescriptor.h"
#include "InterPluginRegistry.h"
#include "ProcessImage.h"
#include "ZarvelActionSuites.h"
#include "ZarvelErrors.h"

namespace {

constexpr uint32_t kPresetKey = ZarvelFourCC("KaLv");
constexpr int32_t kPlaySilent = 2;
constexpr int32_t kPlayWithDialog = 1;

// Registers the cell for the life of the scope.
class PresetHandOver {
public:
    // The registry gets the address of the member, not the text, so this object and the caller's
    // string must both outlive the run.
    explicit PresetHandOver(const char* presetPath) : m_cell(presetPath)
    {
        if (presetPath)
            InterPluginRegistry::Register(kPresetKey, &m_cell);
    }
    ~PresetHandOver()
    {
        InterPluginRegistry::Remove(kPresetKey, &m_cell);
    }
    // A copy would have its cell at another address than the registered one, and its destructor
    // would call Remove too.
    PresetHandOver(const PresetHandOver&) = delete;
    PresetHandOver& operator=(const PresetHandOver&) = delete;

private:
    const char* m_cell;
};

// Answers 0 on success and -1 for a missing path or an exception, so no exception from the run
// reaches the caller. appliedSettings is written only when the run succeeds; after a failure it
// keeps its old value.
int32_t Run(const char* imagePath, const char* presetPath, const char* automationPath, const char* filterPath,
            int32_t playOption, PIActionDescriptor settings = nullptr, ImageEditSettings* appliedSettings = nullptr)
{
    if (!imagePath || !automationPath || !filterPath) {
        ZARVEL_LOG_EVENT(-1);
        return -1;
    }
    try {
        ProcessImageRequest request;
        request.imagePath = imagePath;
        request.automationPath = automationPath;
        request.filterPath = filterPath;
        request.playOption = playOption;
        request.descriptor = settings;
        const ProcessImageResult result = ProcessImageWithPreset(request, presetPath);
        if (result.status == 0) {
            if (appliedSettings)
                *appliedSettings = result.settings;
            return 0;
        }
        // Logged where it was met. A run with a preset answers -1; one
        // without answers the run's own status, so the caller can tell a
        // cancel or the plug-in's code.
        return presetPath ? -1 : result.status;
    } catch (...) {
        ZARVEL_LOG_EVENT(1001);
        return -1;
    }
}

}  // namespace

ProcessImageResult ProcessImageWithPreset(const ProcessImageRequest& request, const char* presetPath)
{
    // A named local, so its destructor runs after ProcessImage has ended, also when that throws.
    PresetHandOver handOver(presetPath);
    return ProcessImage(request);
}

int32_t ApplyPresetToImage(const char* imagePath, const char* presetPath, const char* automationPath,
                           const char* filterPath)
{
    if (!presetPath) {
        ZARVEL_LOG_EVENT(-1);
        return -1;
    }
    return Run(imagePath, presetPath, automationPath, filterPath, kPlaySilent);
}

int32_t EditImageWithPreset(const char* imagePath, const char* presetPath, const char* automationPath,
                            const char* filterPath)
{
    // Unlike ApplyPresetToImage, a null preset is accepted here; Run then answers the run's own
    // status instead of -1.
    return Run(imagePath, presetPath, automationPath, filterPath, kPlayWithDialog);
}

int32_t EditImageKeepingSettings(const char* imagePath, const char* presetPath, const char* automationPath,
                                 const char* filterPath, ImageEditSettings& settings)
{
    return Run(imagePath, presetPath, automationPath, filterPath, kPlayWithDialog, nullptr, &settings);
}

bool RecordsFilterSettings(const ImageEditSettings& settings)
{
    // The null test comes first because the settings may be empty; either of the two keys is
    // enough.
    return settings && (settings->Find(keyProSettings) || settings->Find(keyWizardSettings));
}

int32_t ApplySettingsToImage(const char* imagePath, const ImageEditSettings& settings, const char* automationPath,
                             const char* filterPath)
{
    // Only the filter's own recorded settings replay as the first run did;
    // without them a silent run would apply something else.
    if (!RecordsFilterSettings(settings)) {
        ZARVEL_LOG_EVENT(-1);
        return -1;
    }
    // The request holds only a pointer to this record, which lives until Run has returned.
    ActionDescriptorRecord step(*settings);
    return Run(imagePath, nullptr, automationPath, filterPath, kPlaySilent, &step);
}
