#pragma once

#include <string>

// The resources folder of the filter plug-in's bundle, where its lookup
// tables and skin-tone libraries lie; empty when the bundle is not loaded.
std::string KVFilterResourcesFolder();
