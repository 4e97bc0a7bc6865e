#pragma once

// The host action functions: the plug-ins drive the host's layers,
// documents, history and channels through its action system. Every
// function plays its events silently, presets its outputs before the first
// host call and returns 0, the host's code or -1 (a suite the host does not
// offer, a missing argument); none logs or shows an error. The entry point
// of the plug-in that carries them stores the host's basic suite first
// (HostActionSuites::SetBasicSuite); all run on the host's main thread.

#include "HostActionSuites.h"
#include "HostActionSupport.h"
#include "HostChannelActions.h"
#include "HostDocumentActions.h"
#include "HostDocumentQueries.h"
#include "HostHistoryActions.h"
#include "HostLayerActions.h"
#include "HostMaskActions.h"
#include "HostProfileActions.h"
#include "HostQueryActions.h"
#include "HostTimelineActions.h"
