#pragma once

class QRect;
class QWidget;

// A window's frame kept in the product's preferences under a key, as a
// string: the first time a window is shown it takes its saved frame, or is
// centred on the screen when there is none; either way it is then moved
// onto an available screen.
void KVPlaceWindow(QWidget& window, const char* key);
void KVStoreWindowFrame(const QWidget& window, const char* key);

// The first time the window is shown, once the window manager has put its
// frame round it, the frame (title bar and borders included) is brought
// inside the available area of its screen: made smaller when it is larger,
// never below the window's minimum size, then moved in. Later frames are
// the user's.
void KVFitFrameOnFirstShow(QWidget& window);
// The frame inside the area, as above, at once.
void KVFitFrameInto(QWidget& window, const QRect& area);
