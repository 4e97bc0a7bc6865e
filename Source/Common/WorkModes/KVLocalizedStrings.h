#pragma once

#include <string>

// The localised text of a key of the filter's strings table
// ("KVLocalizable"): shown texts fall back to the key itself, values (web
// addresses) to nothing.
std::string KVLocalized(const char* key);
std::string KVLocalizedValue(const char* key);
