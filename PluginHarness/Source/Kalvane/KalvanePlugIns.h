#pragma once

#include <string>

// The plug-in bundles kalvane runs, found in the PlugIns folder beside the
// program itself (its own path from /proc/self/exe), never through a
// search path.
namespace KalvanePlugIns {

constexpr const char* kFilterBundle = "KalvaneFilterStub.plugin";
constexpr const char* kAutomationBundle = "KalvaneBatch.plugin";
constexpr const char* kApertureEditBundle = "KalvaneApertureEdit.plugin";

// "<folder of the program>/PlugIns"; empty when the program's own path
// cannot be read.
std::string Folder();
// The bundle's absolute path inside Folder().
std::string BundlePath(const char* bundle);
// Empty when every bundle is present; otherwise a message naming the
// missing bundles, where they were looked for and what to do.
std::string Missing(std::initializer_list<const char*> bundles);

}  // namespace KalvanePlugIns
