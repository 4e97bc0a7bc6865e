#pragma once

#include <functional>

struct KVFilterServices;

// Makes the launch code's welcome chooser the Qt one: its makeWelcomeChooser
// then gives a chooser whose window is "KVWelcomeDialogMac". The
// getting-started button calls showGettingStarted (the toolbox's welcome
// page), when given.
void KVInstallWelcomeChooser(KVFilterServices& services, std::function<void()> showGettingStarted = {});
