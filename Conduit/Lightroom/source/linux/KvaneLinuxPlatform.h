#pragma once

#include "KvaneBridgePlatform.h"

// The bridge on Linux: the single-copy lock, the Qt palette and alerts
// (where a display is), programs started with posix_spawn.
class KvaneLinuxPlatform : public KvaneBridgePlatform {
public:
    int EnforceSingleAppInstance() override;
    int ShowPalette(KvanePaletteModel& model) override;
    void ShowAlert(const std::string& title, const std::string& text) override;
    KvaneProgramOutcome RunProgram(const std::vector<std::string>& arguments) override;
    std::unique_ptr<KvaneFileWatch> WatchFile(const std::string& path) override;

    // Whether windows can be shown (DISPLAY or WAYLAND_DISPLAY is set).
    static bool HasDisplay();
};
