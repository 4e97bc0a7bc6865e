#include "HostActionSupport.h"

// Alone in its object file, so that a plug-in defining the export itself
// never pulls this one from the library.
const char* kTempChannelName = "__Kalvone_Temp__";
