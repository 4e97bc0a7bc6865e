#pragma once

#include <string>

#include "ZarvelPluginInterface.h"

// The support functions that the host action functions share.

// Names the temporary channel that carries the selection across the
// resizing and duplicating of a document: "__Kalvone_Temp__". Exported by
// each plug-in that carries the functions; one that defines it itself
// keeps its own (the definition here stands alone in its object file).
extern "C" {
__attribute__((visibility("default"))) extern const char* kTempChannelName;
}

// Adds the layer element of a reference: below 0 the target layer, 0 or 1
// the background layer, 2 and above the layer with that identifier. The
// reference suite's result; a suite that cannot be had throws.
[[nodiscard]] int PutLayerID(PIActionReference reference, int layer);

// Appends the UTF-8 form of the string under key to out (out is not
// cleared first). The ZString read's result, -148 when the buffer cannot
// be had, -1 for a length no text has, or the copy's result.
[[nodiscard]] int GetUTF8String(PIActionDescriptor descriptor, DescriptorKeyID key, std::string& out);

// The host's own words for why the last event a host action function
// played failed (the file and the reason, as the host tells them); empty
// after an event that succeeded or a host that gave none.
[[nodiscard]] const std::string& HostFailureMessage();

// Makes an alias handle for a path whose file need not exist yet: the
// parent folder must exist. -1 for a path without '/' or without a file
// name, -43 for a parent that does not exist, -120 for one that is not a
// folder. The caller disposes of the alias through the handle suite
// (AliasHandle does).
[[nodiscard]] int CreateAliasFromPath(const char* path, Handle& alias);

// The path an alias handle names when its file exists: -1 for a handle
// that holds no path, -43 when the file is missing.
[[nodiscard]] int ResolveAliasPath(Handle alias, std::string& path);

// An alias handle disposed of through the handle suite when the scope ends.
class AliasHandle {
public:
    AliasHandle() = default;
    ~AliasHandle();
    AliasHandle(const AliasHandle&) = delete;
    AliasHandle& operator=(const AliasHandle&) = delete;

    Handle& get() { return m_handle; }
    operator Handle() const { return m_handle; }

private:
    Handle m_handle = nullptr;
};
