#pragma once

#include <QMargins>

class QWidget;

// The frame (title bar and borders) the window manager will put round the
// window, asked of it before the window is shown, so that a window can be
// given its final size before its first frame is drawn. No margins without
// a window manager that answers (or off X11).
QMargins KVExpectedFrameMargins(QWidget& window);
