#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kalvane_ModeDialog.h"

class KVFramedView;
class KVPresetListView;
class KVProDialogModel;
class Kalvane_OwnerHandledView;
struct KVPresetCategory;

// How the preset dialog opens: a new preset from the current settings, an
// existing preset's category and texts, or its name.
enum KVPresetDialogMode : int { kPresetDialogAdd = 0, kPresetDialogEdit = 1, kPresetDialogRename = 2 };

// The services of the full-control window, through which its controller
// reaches everything it shows: besides what every work-mode window offers
// (Kalvane_ModeDialog), the surface of its navigator, its preset list, the
// colour-readout window, context menus and the preset dialog. Every user
// action becomes one HandleMessage call on its event handler
// (KVProMessages.h), and it ends its modal run with 1 after message 0
// answers 1, with 3 after 87 answers 1 (then also posting 172), with 4
// after 20 answers 1, and with 2 on Cancel.
//
// Kalvane_ProDialogHeadless is the window without a display (tests and
// every silent replay); the interactive window is a Qt form that only
// implements this interface.
class Kalvane_ProDialog : public Kalvane_ModeDialog {
public:
    // The surface of the outlet NavView; null when the window has no
    // display to draw on.
    virtual ZarvelGLViewPlatform* navView() = 0;
    // The outlet PreviewControl, the view round the preview that the front
    // pane's preview control owns, and the preview's frame in it, which the
    // control moves; null when the window has no display.
    virtual Kalvane_OwnerHandledView* previewControlView() = 0;
    virtual KVFramedView* previewFrame() = 0;
    virtual KVPresetListView& presetList() = 0;

    // A context menu at the pointer: an empty title is a separator; each
    // item is enabled when its flag (if flags are given) is not 0. Posts
    // message 170 with the chosen item's index before it returns the
    // index; -1 when nothing was chosen, or for no titles or a flag list of
    // another length.
    virtual int popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled) = 0;

    // The colour-readout window: made ready with the preview's colour
    // query (the processed colour at a local point of the preview, y down;
    // false and black off the image), shown or hidden, and updated from the
    // dropper at a point of the preview.
    using ColorQuery = std::function<bool(VPoint local, uint8_t rgb[3])>;
    virtual void initColorReadout(ColorQuery colorAt) = 0;
    virtual void showColorReadout(bool show) = 0;
    virtual void updateColorReadout(VPoint point) = 0;

    // Dialogs over the window. The preset dialog works on the model's
    // preset library: a new preset (no category, no name), or the named
    // preset of that category (null: the top level).
    virtual void runPresetDialog(KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                                 const std::string* name) = 0;
};

// Makes the full-control window (its interface loaded, its frame
// restored); null when it cannot be made.
using Kalvane_ProDialogFactory = std::function<std::unique_ptr<Kalvane_ProDialog>()>;
