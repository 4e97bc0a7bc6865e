/*
 * Builds the zoom and image-mode texts and puts them into the window's menu and title.
 */
#include "KVModeTitle.h"

#include <cmath>
#include <cstdio>

#include "Kalvane_ModeDialog.h"

namespace {

std::string ZoomText(float magnification)
{
    const double zoom = 100.0 * magnification;
    const double whole = std::floor(zoom);
    char text[32];
    // A fraction of up to 0.01 is dropped: 0.5 gives "50%", while 0.3333 gives "33.33%".
    if (zoom - whole > 0.01)
        std::snprintf(text, sizeof text, "%.2f%%", zoom);
    else
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(whole));
    return text;
}

struct ModeText {
    const char* name;
    int depth;
};

ModeText ModeOf(uint32_t modeMask)
{
    // The mask is compared whole, so one with several bits set matches no case and gets the empty
    // name and depth 0.
    switch (modeMask) {
    case 1u << 1:
        return {"GRAY", 8};
    case 1u << 3:
        return {"RGB", 8};
    case 1u << 10:
        return {"GRAY", 16};
    case 1u << 11:
        return {"RGB", 16};
    case 1u << 16:
        return {"RGB", 32};
    default:
        return {"", 0};
    }
}

} // namespace

void KVShowModeTitle(Kalvane_ModeDialog& window, const std::string& document, uint32_t modeMask, float magnification)
{
    const std::string zoom = ZoomText(magnification);
    const ModeText mode = ModeOf(modeMask);
    window.setDocNameInMenu(document + " " + mode.name + "/" + std::to_string(mode.depth) + " (" + zoom + ")");
    // The text is added to the title the window has at the time of the call.
    window.setWindowTitle(window.windowTitle() + " - " + document + " (" + zoom + ")");
}
