#pragma once

#include <string>

// Where the bridge finds the image editor it hands images to (kalvane).
// One preference names the program: the first line of the file
// kEditorPathFile in the product's preferences folder. Without that file
// the program is looked for beside the bridge (beside its executable, then
// beside the bundle that holds it) and then on PATH.

inline constexpr const char* kKvaneEditorProgramName = "kalvane";
inline constexpr const char* kKvaneEditorPathFile = "Kalvane Editor Path";

// The first line of a file without its line end ("\n", "\r\n" or "\r"),
// a leading "~/" made the home folder. Empty when the file cannot be read.
std::string KvaneReadPathLine(const std::string& file);

// The preference file's path (its folder is created when missing).
std::string KvaneEditorPathFile();

// The editor program's full path, or empty when none is found. A
// preference file that names no runnable program finds none.
// bridgeProgram is the bridge's own executable; pathVariable the PATH.
std::string KvaneLocateEditor(const std::string& bridgeProgram, const std::string& pathVariable);

// What the user is told when no editor is found: where it was looked for
// and what to set.
std::string KvaneEditorNotFoundText(const std::string& bridgeProgram, const std::string& pathVariable);

// The bridge's own executable, set once by the program's entry.
void KvaneSetBridgeProgram(const std::string& path);
// KvaneLocateEditor for this process: its bridge program and its PATH.
std::string KvaneFindEditor();
// KvaneEditorNotFoundText for this process.
std::string KvaneEditorNotFound();
