#pragma once

// Runs the invisible modal window of "KVAcknowledgeDialogMac" and dismisses
// it as soon as it has become the active window, so that the plug-in's
// window becomes the key window. It gives up waiting after a short while:
// without a window manager the window may never become active, and the
// run must still end.
void DoAcknowledgeDialog();
