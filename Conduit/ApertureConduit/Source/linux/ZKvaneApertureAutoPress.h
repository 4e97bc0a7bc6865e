#pragma once

class ZKvaneApertureEditWindowQt;

// The test hook of the edit plug-in's end-to-end tests: with the
// environment variable KALVANE_TEST_WINDOW_SCRIPT set, the presets window
// acts out the steps meant for it once it is shown. Steps are separated by
// ';': "Preset=Category/Name" selects that row, "Confirm=Continue" or
// "Confirm=Cancel" answers the confirmations, "Search=text" types in the
// search field, and an outlet's name ("_openButton") clicks it. Steps
// naming nothing of this window are left to the filter's windows.
class ZKvaneApertureAutoPress {
public:
    static void ArmFromEnvironment(ZKvaneApertureEditWindowQt& window);
};
