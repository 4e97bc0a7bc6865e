#pragma once

#include <string>

#include "ZarvelGeometry.h"

class ZarvelControl;
class ZarvelGLViewPlatform;
class ZarvelMessageHandler;

// What every work-mode window offers its controller: the modal run and its
// result, hiding for the final render, the title and the undo menu item,
// its controls by outlet name, the surface of its preview, the pointer and
// the cursor, and the dialogs of the toolbox that open over it. A window
// holds no logic: every user action becomes one HandleMessage call on its
// event handler, and while it is shown a 0.25 s timer posts message 1.
// Deleting the window stops its timer and releases it; the preview's
// surface and the controls live as long as the window.
class Kalvane_ModeDialog {
public:
    virtual ~Kalvane_ModeDialog() = default;

    // Not owned; null posts nothing.
    virtual void setEventHandler(ZarvelMessageHandler* handler) = 0;
    // Shows the window and runs it modally; the dialog result. The window
    // stores its frame when the loop ends.
    virtual int doModal() = 0;
    // Orders the window front and main without running it, and stops its
    // cursor timer: the replay's on-screen context.
    virtual void doAutoPilot() = 0;
    virtual void hideWindow() = 0;
    virtual void setOpacity(double opacity) = 0;

    // The window's base title, and the title shown.
    virtual std::string windowTitle() const = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    // The document text of the window's menu.
    virtual void setDocNameInMenu(const std::string& text) = 0;
    // The single undo menu item shows its undo or its redo title.
    virtual void enableUndo(bool enabled) = 0;
    virtual void enableRedo(bool enabled) = 0;

    // The control of an outlet, or null when the window has none of that
    // name.
    virtual ZarvelControl* control(const std::string& outlet) = 0;
    // The surface of the outlet PreviewView; null when the window has no
    // display to draw on.
    virtual ZarvelGLViewPlatform* previewView() = 0;
    // The pointer's position in the preview's coordinates, and a new
    // entering-and-leaving area after the preview was resized.
    virtual VPoint currentPreviewMouse() const = 0;
    virtual void resetPreviewTrackingRect() = 0;

    // 0 arrow, 1 hand, 2 zoom in, 3 zoom out, 4 zoom limit, 5 crop,
    // 6 dropper.
    virtual void setCursor(int cursor) = 0;
    virtual int currentCursor() const = 0;

    virtual void runPreferences() = 0;
    // The toolbox's about box and update check; their 16-bit results.
    virtual int doAbout() = 0;
    virtual int doCheckUpdate(bool userInitiated) = 0;

protected:
    Kalvane_ModeDialog() = default;
    Kalvane_ModeDialog(const Kalvane_ModeDialog&) = delete;
    Kalvane_ModeDialog& operator=(const Kalvane_ModeDialog&) = delete;
};
