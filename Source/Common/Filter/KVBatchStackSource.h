#pragma once

#include <cstdint>
#include <string>

struct ProStateData;

// What the filter reads of the automation plug-in's running batch when a
// `BaAS` request hands it the batch's address: the stack settings (type 0
// nothing to apply, 1 a preset by name) and a settings record handed in by
// the full-control dialog, whose ownership the filter takes over. The
// batch registers the object in the live-object table under kKind before
// it plays the request; an address that is not registered is refused.
class KVBatchStackSource {
public:
    static constexpr const char* kKind = "BatchProcess";

    virtual int32_t StackType() const = 0;
    // The preset's name, "Name" or "Category/Name", with or without its
    // extension.
    virtual std::string StackPresetName() const = 0;
    // The handed-in settings, or null.
    virtual ProStateData* HandedInState() const = 0;
    // The filter uses the handed-in settings: the batch no longer owns its
    // stack.
    virtual void ClearOwnsStack() = 0;

protected:
    ~KVBatchStackSource() = default;
};
