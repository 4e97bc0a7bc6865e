#pragma once

#include <string>
#include <vector>

#include "KvaneBridgePlatform.h"

// Starts a program with posix_spawn (arguments[0] is its path, each
// argument one word, no shell) and waits for it to end.
KvaneProgramOutcome KvaneRunProgram(const std::vector<std::string>& arguments);

// This process's executable; empty when it cannot be read.
std::string KvaneOwnProgramPath();
