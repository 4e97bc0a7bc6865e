#pragma once

#include <cstddef>
#include <cstdint>

#include "ZarvelGeometry.h"
#include "ZarvelPluginTypes.h"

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

// Coordinate-wise sum and difference of two rectangles.
void AddRect(const VRect& a, const VRect& b, VRect& out);
void SubRect(const VRect& a, const VRect& b, VRect& out);
// b lies near a: both differences of b - a, times the factor, lie above -t
// and at most t, t being the larger of factor and tolerance.
bool NearThePoint(const VPoint& a, const VPoint& b, int32_t factor, int32_t tolerance);
// p lies within the same scaled tolerance of the segment from a to b.
bool NearTheLine(const VPoint& p, const VPoint& a, const VPoint& b, int32_t factor, int32_t tolerance);

bool GetFlagBit(uint32_t flags, uint32_t mask);
void SetFlagBit(uint32_t& flags, uint32_t mask, bool on);

void SetMemory(void* address, uint8_t byte, size_t count);
void ClearMemory(void* address, size_t count);
// The difference of the first differing pair of bytes (as unsigned bytes),
// 0 when the blocks are equal.
int CompareMemory(const void* a, const void* b, size_t count);

// Length-prefixed strings: a length byte, then up to 255 characters. The
// target holds 256 bytes and may be one of the sources.
void CopyString(const uint8_t* source, uint8_t* target);
// a followed by b, cut at 255 characters.
void ConcatStrings(const uint8_t* a, const uint8_t* b, uint8_t* target);

// The answer of a procedure the host does not implement ("!IMP").
SPErr _Unimplemented();
// The answer of an unimplemented procedure with a 16-bit result.
OSErr _UnimplementedOSErr();

// The level of the alerts the host shows; kept for plug-ins that set it.
void SetAlertLevel(int16_t level);

// A colour whose three 16-bit components are stored big-endian, as the
// system's colour record in this machine's order.
RGBColor PRGBColor(const RGBColor& bigEndian);

}  // namespace HostUtilities

extern int16_t gAlertLevel;

// A 16-bit status raised inside the host and caught where the host answers
// the plug-in or the caller. 0 is never raised.
struct HostStatus {
    int16_t code;
};

// Raises the code when it is not 0.
void ThrowOSErr(int32_t code);
// Raises the code when the pointer is null.
void ThrowNil(const void* pointer, int16_t code);
