#pragma once

#include "ZarvelPluginInterface.h"

// The UI hooks: the host draws nothing and has no window of its own here;
// PluginName answers the entry's name from its property list.
class UIHooksSuite {
public:
    static const PSUIHooksSuite& Procs();
};
