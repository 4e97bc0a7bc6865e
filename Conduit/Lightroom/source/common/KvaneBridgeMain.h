#pragma once

#include <string>

class KvaneBridgePlatform;

// The bridge program's run: one copy at a time, the event log restarted
// with the launch line, the command line checked, the verb carried out.
// The exit code: 0 when the verb was done, else the failure's code (1007
// when another copy runs, 1005 for a bad command line).
[[nodiscard]] int KvaneBridgeMain(int argc, const char* const* argv, KvaneBridgePlatform& platform);

// A process's exit status holds 8 bits: the event codes 1001 to 1255
// leave as their last three digits (1005 as 5, 1007 as 7, 1016 as 16);
// any other failure as 255. 0 stays 0.
int KvaneExitStatus(int code);

// Tells whoever runs the bridge what went wrong and what is expected, on
// standard error ("KvanePalette: " and the text) and in the event log.
void KvaneTellUser(const std::string& text);
