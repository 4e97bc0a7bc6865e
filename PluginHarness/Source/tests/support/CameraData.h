#pragma once

#include <string>
#include <vector>

// What other programs read from the files the tests make.

// Whether the tool is on PATH.
bool HaveTool(const char* tool);

// The camera data as exiftool reads it from each file (one line a file, in
// order): make, model, orientation, date taken, exposure, f-number, ISO,
// focal length, GPS position, and any warning.
std::vector<std::string> CameraData(const std::vector<std::string>& files);
