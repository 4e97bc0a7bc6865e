#pragma once

#include <functional>

#include "ZarvelGLContext.h"

// Runs GL work (deleting a program or a texture) in the context its object
// was made in, and makes the context that was current before current again.
// False, with nothing run, when that context no longer exists: its objects
// went with it.
bool KVRunInContext(const ZarvelGLContext& context, const std::function<void()>& work);
