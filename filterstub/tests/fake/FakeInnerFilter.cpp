// A stand-in for the filter bundle inside a stub's plug-ins folder: it
// records every call it gets and the resource context current during it,
// answers selector * 7 and leaves another resource context current.

#include <cstdint>
#include <string>
#include <vector>

#include "ZarvelResourceContext.h"
#include "FakeInnerCall.h"


namespace {
std::vector<FakeInnerCall> sCalls;
} // namespace

extern "C" {

__attribute__((visibility("default"))) const std::vector<FakeInnerCall>* FakeInnerCalls() { return &sCalls; }

#ifndef FAKE_WITHOUT_ENTRY
__attribute__((visibility("default"))) void FilterPluginMain(int16_t selector, void* record, intptr_t* data,
                                                             int16_t* result)
{
    sCalls.push_back({selector, record, data, result, ZarvelResourceContext::Current()});
    if (result != nullptr)
        *result = static_cast<int16_t>(selector * 7);
    ZarvelResourceContext::SetCurrent("/left/by/the/inner/plugin");
}
#endif
}
