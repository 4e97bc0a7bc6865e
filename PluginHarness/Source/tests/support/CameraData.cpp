/*
 * Runs command-line tools through the shell to see what other programs read from image files. One
 * exiftool call covers the whole list: -T prints a tab-separated line per file, and -n keeps
 * values numeric.
 */
#include "CameraData.h"

#include <sstream>

#include "KalvaneRuns.h"

bool HaveTool(const char* tool)
{
    return RunCommand(std::string("command -v ") + tool).status == 0;
}

std::vector<std::string> CameraData(const std::vector<std::string>& files)
{
    std::string command = "exiftool -T -n -Make -Model -Orientation -DateTimeOriginal -ExposureTime -FNumber -ISO "
                          "-FocalLength -GPSLatitude -GPSLongitude -Warning";
    for (const std::string& file : files)
        command += " '" + file + "'";
    std::istringstream in(RunCommand(command).output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
