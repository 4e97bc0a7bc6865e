#pragma once

#include <string>
#include <vector>

// kalvane edit --versions: the edit plug-in's bundle loaded from the
// PlugIns folder and handed the images as the selected versions. The exit
// status: 0 when the plug-in ended the session, 130 when it cancelled it,
// 3 when the bundle or its entry is missing, 1 when it failed to run.
int RunEditPlugInOnVersions(const std::vector<std::string>& images);
