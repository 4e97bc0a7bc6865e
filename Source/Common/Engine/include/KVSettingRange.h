#pragma once

#include <algorithm>
#include <cstdint>

// The range a control keeps a setting in, and its factory default. Records
// do not clamp; readers of stored settings clamp with these.
struct KVSettingRange {
    int32_t minimum;
    int32_t maximum;
    int32_t factoryDefault;

    constexpr int32_t clamp(int64_t value) const
    {
        return static_cast<int32_t>(std::clamp<int64_t>(value, minimum, maximum));
    }
    constexpr bool contains(int64_t value) const { return value >= minimum && value <= maximum; }
};
