#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A whole file's bytes, for byte-identical checks; empty when unreadable.
std::vector<char> FileBytes(const std::string& path);
// An image file's pixels as the host loads them (a failed load fails the
// test).
std::vector<uint8_t> FilePixels(const std::string& path);
