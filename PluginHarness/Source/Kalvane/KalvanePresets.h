#pragma once

#include <string>

// The preset file a user names on the command line: the path of a preset
// file, or a preset of the user's presets folder named as the preset
// library names it: "Name" (a preset at the top of the folder, else in the
// first category, in name order, that holds one) or "Category/Name". A
// name is refused when it could leave its folder (empty, ".", "..", or a
// part starting with "."). The file must hold a preset that loads.
// Answers the file's path, or empty with a message in error that names the
// file and what is wrong with it.
std::string ResolveKalvanePreset(const std::string& nameOrFile, std::string& error);
