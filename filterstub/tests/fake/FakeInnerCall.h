#pragma once

#include <cstdint>
#include <string>

// One call the stand-in inner filter received, with the resource context
// current during it.
struct FakeInnerCall {
    int16_t selector;
    void* record;
    intptr_t* data;
    int16_t* result;
    std::string resources;
};
