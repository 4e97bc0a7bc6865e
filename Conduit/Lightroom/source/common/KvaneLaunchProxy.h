#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "KvaneBridgePlatform.h"
#include "KvanePaletteController.h"

// Carries out the verb of a bridge run (KvaneArgList): answers the
// settings through the palette, answers the preset list, touches an image,
// or has the editor (kalvane) correct one image and waits for it. The
// only writer of the session keys the automation plug-in reads.
class KvaneLaunchProxy {
public:
    // "SessionState" over one hand-over.
    static constexpr int kSessionSettingsAnswered = 0;
    static constexpr int kSessionProcessing = 1;
    static constexpr int kSessionDone = 3;
    static constexpr int kSessionCancelled = 4;

    // How long WaitForFileModification waits for each event.
    static constexpr std::chrono::seconds kWaitWithWindows{300};
    static constexpr std::chrono::seconds kWaitSilently{30};

    // texts: the bridge's strings table, where the alerts' texts are.
    explicit KvaneLaunchProxy(KvaneBridgePlatform& platform,
                              ZarvelTextLookup texts = KvanePaletteController::BridgeTexts())
        : m_platform(platform), m_texts(std::move(texts))
    {
    }

    // The verb's result, which becomes the exit code: 0 only when the
    // verb's work was done.
    [[nodiscard]] int Run();

    // The palette: 0, 1007 (cancelled) or the failure.
    [[nodiscard]] int ShowPalette();
    // The editor program of a flavor: 0, 1005 for an unknown flavor, 1016
    // when no program is found (each logged).
    [[nodiscard]] int FindApplicationPath(int flavor, std::string& path);
    // Has the editor correct the image and maps its outcome; a cancelled
    // run is recorded as "SessionState" 4, and a run with the windows
    // shown answers 1007 when it finds that state.
    [[nodiscard]] int ProcessOneImage(const char* imagePath);
    // Waits until the file is deleted (an editor that saves by renaming a
    // new file over it does so): 0; 1007 when 300 seconds (30 without the
    // windows shown) pass without any event; 1002 when it cannot be
    // watched. Each other event starts the wait afresh. No verb uses it.
    [[nodiscard]] int WaitForFileModification(const char* path);
    [[nodiscard]] int WaitForFileModification(const char* path, std::chrono::milliseconds timeout);

    // The editor's command line: "edit IMAGE" with the windows shown,
    // "apply --preset PRESET -- IMAGE" without them.
    static std::vector<std::string> EditorArguments(const std::string& editor, const std::string& image,
                                                    const std::string& preset, bool showUI);
    // The editor's outcome as an event code (failures logged).
    [[nodiscard]] static int EditorResult(const KvaneProgramOutcome& outcome);
    // An alert's title and the text of its key, from the strings table;
    // the key itself when the table lacks it.
    std::string AlertTitle() const;
    std::string AlertText(const char* key) const;

private:
    int GetSettings();
    int ProcessImage();
    int GetPresetList();
    int TouchImage();

    KvaneBridgePlatform& m_platform;
    ZarvelTextLookup m_texts;
};
