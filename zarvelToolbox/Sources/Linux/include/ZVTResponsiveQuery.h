#pragma once

#include "ZVTUpdateCheck.h"
#include "ZarvelExport.h"

// The feed query on a worker thread while the caller's Qt event loop keeps
// running, so that windows stay live for the seconds the network may take
// (the query's own limits end it).
ZARVEL_EXPORT ZVTFeedQuery ZVTResponsiveQuery(ZVTFeedQuery query);
