#pragma once

#include <cstdint>
#include <string>
#include <list>

class PSPlugin;

// One plug-in entry declared in a bundle's property lists. Each entry made
// (not copied) takes the next type id of the process, so ids are never
// reused; the emulated host plays an entry's events under its type id.
class PSEntryPoint {
public:
    explicit PSEntryPoint(PSPlugin* plugin);

    PSPlugin* plugin;       // the bundle that declared it, not owned
    uint32_t kind = 0;       // "8BFM" filter, "8LIZ" automation
    uint32_t typeID;
    std::string name;
    std::string eventString;  // the event's string id
    std::string symbol;       // the entry function's name in the bundle

    // Every entry of every loaded bundle, in the order read. A list, so that
    // the address handed to a plug-in as its reference stays valid.
    static std::list<PSEntryPoint>& EntryPointList();

    static const PSEntryPoint* GetEntryPointFromTypeID(uint32_t typeID);
    // The type id of the first entry that declared the string id, or 0.
    static uint32_t GetDescriptorTypeID(const char* eventString);
    // The first entry of the plug-in with that kind, or with that name.
    static const PSEntryPoint* GetEntryPoint(const PSPlugin* plugin, uint32_t kind);
    static const PSEntryPoint* GetEntryPoint(const PSPlugin* plugin, const char* name);
    // Whether an address a plug-in handed back is a live entry.
    static bool IsLive(const void* entry);
    // Drops every entry of the plug-in.
    static void RemoveEntries(const PSPlugin* plugin);
};
