#pragma once

// The plug-in interface between kalvane, the filter and the automation
// plug-ins: the filter record, the automation message and every suite the
// host offers. Plug-ins built separately include this header alone.
//
// Ownership in one place: what the host hands out in a record (suites,
// procedure records, the filter record and what it points to) stays the
// host's; what a Make, New, Copy or As... procedure answers is the caller's
// to free, dispose or release through the same suite; a descriptor handle
// left in the filter record's descriptor parameters becomes the host's.

#include "ZarvelActionSuites.h"
#include "ZarvelFilterRecord.h"
#include "ZarvelPluginSuites.h"
#include "ZarvelPluginTypes.h"
