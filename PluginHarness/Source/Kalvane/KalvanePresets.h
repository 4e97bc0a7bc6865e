#pragma once

#include <string>

// The preset file a user names on the command line: a path to a preset
// file, or the name of a preset in the presets folder (searched in every
// category folder, in name order). A name is refused when it could leave
// its folder: empty, ".", "..", with "/" or NUL, or starting with ".".
// Answers the file's path, or empty with a message in error.
std::string ResolveKalvanePreset(const std::string& nameOrFile, std::string& error);
