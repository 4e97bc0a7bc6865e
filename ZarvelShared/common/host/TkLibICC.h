#pragma once

#include <cstdint>

#include "ZarvelExport.h"
#include "ZarvelPluginInterface.h"

// The client side of the inter-plug-in registry ("Zarvel ICC Suite
// Mach-O", version 1): pointers handed between the product's plug-ins under
// four-character keys. The suite is acquired and released around every
// call through the basic suite set here. Without a basic suite, or when no
// host offers the registry, the calls do nothing and a lookup answers
// false: the caller goes on as if nothing were registered. The registry
// never owns what its pointers point to.

// The basic suite the registry calls go through (the automation plug-in
// sets it from its entry message; null clears it).
ZARVEL_EXPORT void TkLibICCSetBasicSuite(SPBasicSuite* basic);
ZARVEL_EXPORT void TkLibICCRegister(uint32_t key, void* value);
// Sets *value to the newest pointer under key, or to null.
ZARVEL_EXPORT bool TkLibICCLookup(uint32_t key, void** value);
ZARVEL_EXPORT void TkLibICCRemove(uint32_t key, void* value);
