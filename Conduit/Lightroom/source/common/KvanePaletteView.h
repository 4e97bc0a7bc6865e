#pragma once

#include <optional>
#include <string>

struct ZKvanePresetEntry;

// What the palette controller asks of the palette window. The window holds
// no logic: it shows what it is told and reports each action as a message
// to the controller (KvanePaletteController::Message).
class KvanePaletteView {
public:
    enum class PopUp { kFileFormat, kColorSpace, kBitDepth, kEditWith };

    virtual void SetApplyPresetEnabled(bool enabled) = 0;
    // Turns on the radio of the edit mode (0, 1 or 2), the others off.
    virtual void SetEditModeSelection(int mode) = 0;
    virtual void SelectPopUpTag(PopUp popUp, int tag) = 0;
    virtual void SetStackWithOriginal(bool on) = 0;
    // The option labels, pop-ups and the check box.
    virtual void SetOptionsEnabled(bool enabled) = 0;
    // Nothing shows the interface file's own text.
    virtual void SetDescription(const std::optional<std::string>& text) = 0;
    // The preset list's selected entry; null when none.
    virtual ZKvanePresetEntry* SelectedEntry() = 0;
    virtual void SelectListRow(int row) = 0;
    // Reloads the list from the data source; expands row 0 when asked.
    virtual void ReloadList(bool expandFirstRow) = 0;
    virtual std::string SearchText() = 0;
    // Ends the modal run with the code.
    virtual void EndModal(int code) = 0;

protected:
    KvanePaletteView() = default;
    ~KvanePaletteView() = default;
};
