#pragma once

#include <QString>

class QWidget;

// The launch progress window: a small borderless status window with a busy
// indicator and one line of text, shown while a work mode is prepared, a
// replay renders or a final render takes long. One window per process,
// made by the first Show and released by Hide or Destroy. Its interface
// file "KVLaunchProgressMac" holds the window "_window", the indicator
// "_progress" and the text "_text". Main thread only; the text is drawn at
// once, since the main thread is busy between the calls.
//
// Statuses: 0; 1002 the window cannot be made; 'PARM' no window to move
// back, or an empty message; 1005 a message without a window. Each failure
// is logged.
class KVLaunchProgressWindow {
public:
    static int Create();
    // Makes the window when missing and raises it above the other windows.
    static int Show();
    // Back among the normal windows, so that dialogs come above it.
    static int MoveBack();
    static int SetMessage(const char* message);
    static int SetMessage(const QString& message);
    // Hides and releases the window; 0 also without one.
    static int Hide();
    // Releases the window without hiding it first; 0.
    static int Destroy();

    // For the tests and the window code: the window, or null.
    static QWidget* Window();
    static QString Message();
    static bool IsRaised();
};
