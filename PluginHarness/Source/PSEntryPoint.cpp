/*
 * Keeps one process-wide list of plug-in entry points and finds entries by type id, by event
 * string, or by owner with a kind or name. Lookups scan in the order of adding and the first match
 * wins. Removing an owner's entries ends the life of pointers handed out for them.
 */
#include "PSEntryPoint.h"

#include <algorithm>
#include <cstring>

namespace {
// Raised before use, so the first id is 1 and 0 stays free to mean that nothing was found.
uint32_t sNextTypeID = 0;
}

PSEntryPoint::PSEntryPoint(PSPlugin* owner) : plugin(owner), typeID(++sNextTypeID) {}

std::list<PSEntryPoint>& PSEntryPoint::EntryPointList()
{
    // A list keeps its elements in place, so adding entries does not invalidate pointers to
    // others.
    static std::list<PSEntryPoint> list;
    return list;
}

const PSEntryPoint* PSEntryPoint::GetEntryPointFromTypeID(uint32_t typeID)
{
    for (const PSEntryPoint& e : EntryPointList())
        if (e.typeID == typeID)
            return &e;
    return nullptr;
}

uint32_t PSEntryPoint::GetDescriptorTypeID(const char* eventString)
{
    // An entry without an event string answers to no string id.
    if (!eventString || !*eventString)
        return 0;
    for (const PSEntryPoint& e : EntryPointList())
        if (e.eventString == eventString)
            return e.typeID;
    return 0;
}

const PSEntryPoint* PSEntryPoint::GetEntryPoint(const PSPlugin* owner, uint32_t kind)
{
    for (const PSEntryPoint& e : EntryPointList())
        if (e.plugin == owner && e.kind == kind)
            return &e;
    return nullptr;
}

const PSEntryPoint* PSEntryPoint::GetEntryPoint(const PSPlugin* owner, const char* name)
{
    if (!name)
        return nullptr;
    for (const PSEntryPoint& e : EntryPointList())
        if (e.plugin == owner && e.name == name)
            return &e;
    return nullptr;
}

bool PSEntryPoint::IsLive(const void* entry)
{
    // Compares addresses without reading through the pointer, so a stale one may be passed.
    const auto& list = EntryPointList();
    return entry && std::any_of(list.begin(), list.end(), [entry](const PSEntryPoint& e) { return &e == entry; });
}

void PSEntryPoint::RemoveEntries(const PSPlugin* owner)
{
    auto& list = EntryPointList();
    std::erase_if(list, [owner](const PSEntryPoint& e) { return e.plugin == owner; });
}
