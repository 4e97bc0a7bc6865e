#pragma once

#include "ZarvelPluginInterface.h"

// The filter's own host action functions behind the interfaces that the
// shared foundation (surrounding layers, layer masks) and the bridge
// support call. The entry point gives them the current call's basic suite
// and installs them where no other plug-in of the process has installed
// its own; an Aperture build has no bridge to serve.
namespace KVFilterHostActions {

void SetBasicSuite(SPBasicSuite* basic);
void Install();

}  // namespace KVFilterHostActions
