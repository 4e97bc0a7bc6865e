#pragma once

#include <cstdint>
#include <memory>

// The two entry points that edit one image file, exported by name: each
// runs the automation plug-in on the file inside a fresh emulated host and
// saves the result over it. The preset's path reaches the automation
// plug-in through the host's inter-plug-in registry under 'KaLv': the
// registered value is the address of a cell holding the path, which the
// plug-in reads and nulls; the entry is removed before the call returns.
// All paths are UTF-8 POSIX paths. 0 on success, -1 on failure (logged);
// EditImageWithPreset without a preset answers the run's own failure
// status (ProcessImageResult::status) instead.
extern "C" {
__attribute__((visibility("default"))) int32_t ApplyPresetToImage(const char* imagePath, const char* presetPath,
                                                                  const char* automationPath,
                                                                  const char* filterPath);
// Opens the filter's dialog on the image; the preset may be null.
__attribute__((visibility("default"))) int32_t EditImageWithPreset(const char* imagePath, const char* presetPath,
                                                                   const char* automationPath,
                                                                   const char* filterPath);
}

struct ProcessImageRequest;
struct ProcessImageResult;

// The run behind both exports, for callers that want the message: the
// preset (or none) handed over under 'KaLv' for the run only.
ProcessImageResult ProcessImageWithPreset(const ProcessImageRequest& request, const char* presetPath);

struct ActionDescriptorRecord;

// The settings one interactive run applied (its automation step's result
// descriptor), for giving other images the same result.
using ImageEditSettings = std::shared_ptr<const ActionDescriptorRecord>;

// EditImageWithPreset that also hands back, on success, the settings the
// run applied: whatever mode the user finished in.
int32_t EditImageKeepingSettings(const char* imagePath, const char* presetPath, const char* automationPath,
                                 const char* filterPath, ImageEditSettings& settings);
// True when they hold the filter's own recorded settings (a guided run
// records them in every build, a full-control run not in the Aperture one).
bool RecordsFilterSettings(const ImageEditSettings& settings);
// Replays such settings silently on another image; -1 (logged) when they
// hold no recorded settings of the filter.
int32_t ApplySettingsToImage(const char* imagePath, const ImageEditSettings& settings, const char* automationPath,
                             const char* filterPath);
