#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZarvelGeometry.h"

class KVFramedView;
class KVPresetListView;
class KVProDialogModel;
class ZarvelControl;
class ZarvelGLViewPlatform;
class ZarvelMessageHandler;
class Kalvane_OwnerHandledView;
struct KVPresetCategory;

// How the preset dialog opens: a new preset from the current settings, an
// existing preset's category and texts, or its name.
enum KVPresetDialogMode : int { kPresetDialogAdd = 0, kPresetDialogEdit = 1, kPresetDialogRename = 2 };

// The services of the full-control window, through which its controller
// reaches everything it shows: the window's modal run and its results, its
// title and menus, its controls by outlet name, the surfaces of its two
// image views, its preset list, the cursor, the colour-readout window and
// the dialogs that open over it. A window holds no logic: every user action
// becomes one HandleMessage call on its event handler (KVProMessages.h),
// and it ends its modal run with 1 after message 0 answers 1, with 3 after
// 87 answers 1 (then also posting 172), with 4 after 20 answers 1, and with
// 2 on Cancel; while it is shown a 0.25 s timer posts message 1. Deleting
// the window stops its timer and releases it; the views' surfaces, the
// controls and the list live as long as the window.
//
// Kalvane_ProDialogHeadless is the window without a display (tests and
// every silent replay); the interactive window is a Qt form that only
// implements this interface.
class Kalvane_ProDialog {
public:
    virtual ~Kalvane_ProDialog() = default;

    // Not owned; null posts nothing.
    virtual void setEventHandler(ZarvelMessageHandler* handler) = 0;
    // Shows the window and runs it modally; the dialog result. The window
    // stores its frame and pane states when the loop ends.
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
    // The surfaces of the outlets PreviewView and NavView; null when the
    // window has no display to draw on.
    virtual ZarvelGLViewPlatform* previewView() = 0;
    virtual ZarvelGLViewPlatform* navView() = 0;
    // The outlet PreviewControl, the view round the preview that the front
    // pane's preview control owns, and the preview's frame in it, which the
    // control moves; null when the window has no display.
    virtual Kalvane_OwnerHandledView* previewControlView() = 0;
    virtual KVFramedView* previewFrame() = 0;
    // The pointer's position in the preview's coordinates, and a new
    // entering-and-leaving area after the preview was resized.
    virtual VPoint currentPreviewMouse() const = 0;
    virtual void resetPreviewTrackingRect() = 0;
    virtual KVPresetListView& presetList() = 0;

    // 0 arrow, 1 hand, 2 zoom in, 3 zoom out, 4 zoom limit, 5 crop,
    // 6 dropper.
    virtual void setCursor(int cursor) = 0;
    virtual int currentCursor() const = 0;

    // A context menu at the pointer: an empty title is a separator; each
    // item is enabled when its flag (if flags are given) is not 0. Posts
    // message 170 with the chosen item's index before it returns the
    // index; -1 when nothing was chosen, or for no titles or a flag list of
    // another length.
    virtual int popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled) = 0;

    // The colour-readout window: shown or hidden, and updated from the
    // dropper at a point of the preview.
    virtual void showColorReadout(bool show) = 0;
    virtual void updateColorReadout(VPoint point) = 0;

    // Dialogs over the window. The preset dialog works on the model's
    // preset library: a new preset (no category, no name), or the named
    // preset of that category (null: the top level).
    virtual void runPresetDialog(KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                                 const std::string* name) = 0;
    virtual void runPreferences() = 0;
    // The toolbox's about box and update check; their 16-bit results.
    virtual int doAbout() = 0;
    virtual int doCheckUpdate(bool userInitiated) = 0;

protected:
    Kalvane_ProDialog() = default;
    Kalvane_ProDialog(const Kalvane_ProDialog&) = delete;
    Kalvane_ProDialog& operator=(const Kalvane_ProDialog&) = delete;
};

// Makes the full-control window (its interface loaded, its frame
// restored); null when it cannot be made.
using Kalvane_ProDialogFactory = std::function<std::unique_ptr<Kalvane_ProDialog>()>;
