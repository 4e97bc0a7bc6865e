#pragma once

#include <cstdint>

// The host's memory space: every buffer, handle and pointer request is
// refused when it, plus the reserve, exceeds it.
class HostMemoryLimit {
public:
    static constexpr int64_t kSpace = 1073741824;  // 1 GiB

    // What the host keeps back from each request; 0 unless set.
    static void SetReserveBytes(int64_t bytes);
    static int64_t ReserveBytes();

    [[nodiscard]] static bool Allows(int64_t size);
};
