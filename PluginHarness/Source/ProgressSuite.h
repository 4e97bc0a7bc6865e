#pragma once

#include "ZarvelPluginInterface.h"

// The progress suite: tasks run at once; the visible progress belongs to
// the filter record's progress procedure; the abort test reads the user's
// cancel.
class ProgressSuite {
public:
    static const PSProgressSuite& Procs();
};
