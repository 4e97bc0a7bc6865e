#pragma once

#include <map>
#include <memory>
#include <string>

class QDialog;
class QMenuBar;
class QTimer;
class QWidget;
class KVQtControl;
class ZarvelControl;

// What the two work-mode windows on Qt (full control and guided) do alike.

// The controls a window hands its controller, one per outlet, made on
// first use.
using KVQtControls = std::map<std::string, std::unique_ptr<KVQtControl>>;
// The control of the outlet (the widget found under that name); null
// without the widget.
ZarvelControl* KVOutletControl(KVQtControls& controls, QWidget* widget, const std::string& outlet);

// Whether the cursor timer of a shown window may post: the window is the
// active one, or the modal one, or no window is active (no window manager).
bool KVCountsAsMainWindow(const QWidget& window);
// The window shown, in front and active.
void KVBringToFront(QWidget& window);
// Ends the modal run with the result; only the first ending counts.
void KVEndModal(QDialog& window, int& drc, int result);
// Runs the shown window modally until it ends, then stops its cursor
// timer. A close by the window manager is Cancel (2), with nothing applied.
int KVExecModal(QDialog& window, QTimer& cursorTimer, int& drc);

// The image views' GL contexts exist only once their window has been
// shown, and the controllers prepare their previews before the modal run:
// shows the window off the screen once, laid out at its frame.
void KVRealiseImageViews(QWidget& window);
// A first run's frame: the main screen's usable area, centred on it, and
// made to fit it with the window manager's frame: before it is shown when
// the window manager tells its frame beforehand, else once shown. With room to
// keep free on the right (a floating panel's), the window stays that much
// narrower, at the area's left, as long as it keeps its minimum width.
void KVCoverScreenCentred(QWidget& window, int roomOnTheRight = 0);

// The cursor over the preview by the controllers' index (0 arrow, 1 hand,
// 2 zoom in, 3 zoom out, 4 zoom limit, 5 crop, 6 dropper): the product's
// cursor pictures with their hot spots (KVWizardCursor), the preview's own
// set made on first use; the arrow for any other index.
void KVSetModeCursor(QWidget& preview, int cursor);

// The menu bar's single undo item with its undo or redo title, and its
// document item.
void KVShowUndoItem(QMenuBar* menuBar, bool redo, bool enabled);
void KVSetDocumentItem(QMenuBar* menuBar, const std::string& text);
