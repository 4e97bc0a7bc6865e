#pragma once

#include <string>

// The test bundle built beside the tests (TestBundle.plugin, identifier of
// the filter plug-in). LoadTestBundle opens its module once per process,
// by absolute path, and keeps it loaded; it returns the module's anchor
// address, or null when it could not be loaded.
std::string TestBundlePath();
const void* LoadTestBundle();

// Loads the test bundle and makes English the only preferred language, so
// that look-ups read the bundle's en.lproj tables. False when not loaded.
bool UseTestBundleInEnglish();
