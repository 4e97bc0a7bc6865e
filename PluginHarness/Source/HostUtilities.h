#pragma once

#include <cstdint>

#include "ZarvelGeometry.h"

// Rectangle and number arithmetic of the emulated host, on 32-bit
// rectangles throughout (right and bottom exclusive), so no document size
// wraps.
namespace HostUtilities {

// a / n rounded towards minus infinity, and upwards; n > 0.
int32_t Lower(int32_t a, int32_t n);
int32_t Raise(int32_t a, int32_t n);
VRect LowerRect(const VRect& r, int32_t n);
VRect RaiseRect(const VRect& r, int32_t n);

void OffsetRect(VRect& r, int32_t h, int32_t v);
// The intersection and true; an empty one gives all zero and false.
bool SectRect(const VRect& a, const VRect& b, VRect& out);
// a lies inside b (edges may touch).
bool RectInRect(const VRect& a, const VRect& b);
bool IsEmptyRect(const VRect& r);
int64_t RectArea(const VRect& r);
// Moves r, size kept, so that its centre is the frame's.
void CenterRect(VRect& r, const VRect& frame);
// Scales r to fit the frame, keeping its shape, and centres it; an empty r
// is left as it is.
void FitRect(VRect& r, const VRect& frame);

constexpr int32_t Long2Fixed(int32_t n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(n) << 16);
}

constexpr int32_t MakeLong(int16_t high, int16_t low)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                                static_cast<uint16_t>(low));
}

bool GetFlagBit(uint32_t flags, uint32_t mask);
void SetFlagBit(uint32_t& flags, uint32_t mask, bool on);

}  // namespace HostUtilities

// A 16-bit status raised inside the host and caught where the host answers
// the plug-in or the caller. 0 is never raised.
struct HostStatus {
    int16_t code;
};

// Raises the code when it is not 0.
void ThrowOSErr(int32_t code);
// Raises the code when the pointer is null.
void ThrowNil(const void* pointer, int16_t code);
