#pragma once

struct KVModeDialogHost;
class Kalvane_ModeDialog;

// The commands of both work-mode windows that open something outside the
// controller: the about box, the update check, preferences, help files,
// web pages and the welcome page. Whether the message is one of them; the
// answer to the window (the toolbox's 16-bit results, widened; else 0)
// in answer.
bool KVRunModeCommand(int message, Kalvane_ModeDialog& window, const KVModeDialogHost& host, long& answer);
// Opens the web address a strings key names; nothing for an empty one.
void KVOpenWebPage(const char* key);
