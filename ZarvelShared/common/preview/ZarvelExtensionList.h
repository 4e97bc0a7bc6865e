#pragma once

#include <string_view>

#include "ZarvelExport.h"

// Whether a space-separated extension list (GL or EGL) names the extension
// exactly; a name that only begins another never matches. A null list
// names nothing.
ZARVEL_EXPORT bool ZarvelExtensionListHas(const char* list, std::string_view name);

// Whether the current GL context offers the extension. False without a
// current context, and for a core or forward-compatible profile, which
// has no extension string and no fixed-function state for the preview.
// Leaves no GL error behind.
ZARVEL_EXPORT bool ZarvelGLHasExtension(std::string_view name);
