#pragma once

class ZarvelPreviewView;

// The preview rules both work modes share: the cursors of the window's
// cursor set, the zoom stops, the zoom steps of the menu and the wheel, the
// stop a magnification stands for, and the zoom tool's cursor.
enum KVCursor : int {
    kCursorArrow = 0,
    kCursorHand = 1,
    kCursorZoomIn = 2,
    kCursorZoomOut = 3,
    kCursorZoomLimit = 4,
    kCursorCrop = 5,
    kCursorDropper = 6,
};

enum KVZoomStop : int {
    kZoomStopFit = 0,
    kZoomStopQuarter = 3,
    kZoomStopHalf = 5,
    kZoomStopActual = 8,
    kZoomStopOther = 10,
};

// One step of the magnification list in or out about the centre of the
// current viewport.
void KVZoomStepAboutCenter(ZarvelPreviewView& view, bool in);

// 25 %, 50 % and 100 % within 0.0001 give their stops; any other
// magnification keeps itself (kZoomStopOther).
int KVZoomStopForMagnification(float magnification);

// The zoom tool's cursor as the pointer enters the preview: the limit at
// either end of the range, else out with the option key, in without.
int KVZoomCursorOnEntering(float magnification, float minimum, float maximum, bool option);
// On the timer: out while the option key is down and there is room below,
// in while there is room above; the limit otherwise.
int KVZoomCursorOnTimer(float magnification, float minimum, float maximum, bool option);
