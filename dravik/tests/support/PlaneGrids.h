#pragma once
// The library's planes as reference grids, and grids compared to the bit.

#include "DrvPlane.h"
#include "support/ReferenceFilters.h"

#include <cstring>

namespace dravik_test {

inline dravik_reference::Grid ToGrid(const dravik::Plane& p)
{
    dravik_reference::Grid g(p.width, p.height);
    for (uint32_t y = 0; y < p.height; ++y)
        std::memcpy(&g.at(0, y), p.Row(y), p.width * sizeof(float));
    return g;
}

inline bool Same(const dravik_reference::Grid& a, const dravik_reference::Grid& b)
{
    return a.w == b.w && a.h == b.h && std::memcmp(a.v.data(), b.v.data(), a.v.size() * sizeof(float)) == 0;
}

} // namespace dravik_test
