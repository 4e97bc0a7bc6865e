/*
 * Supplies integer rounding, rectangle and point geometry, flag, memory and length-prefixed string
 * helpers, and status codes turned into exceptions. A rectangle counts as empty when its bottom or
 * right edge does not lie beyond the opposite one. Centring and the scaling of rectangles rest on
 * Lower and Raise, which round in a fixed direction for negative coordinates too. Apart from
 * gAlertLevel, the functions work on their arguments alone.
 */
#include "HostUtilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace HostUtilities {

// Division rounded toward minus infinity; n must not be 0. C++ truncates toward zero, so an
// inexact quotient of unlike signs is one too high: -7 / 2 gives -3, and the result is -4.
int32_t Lower(int32_t a, int32_t n)
{
    const int32_t q = a / n;
    return (a % n != 0 && (a < 0) != (n < 0)) ? q - 1 : q;
}

// The counterpart of Lower, rounding toward plus infinity: 7 by 2 gives 4, while -7 by 2 stays at
// the truncated -3.
int32_t Raise(int32_t a, int32_t n)
{
    const int32_t q = a / n;
    return (a % n != 0 && (a < 0) == (n < 0)) ? q + 1 : q;
}

// All four edges round the same way, so the result is not an enclosing rectangle: edges 3 and 7
// divided by 2 become 1 and 3.
VRect LowerRect(const VRect& r, int32_t n)
{
    return {Lower(r.top, n), Lower(r.left, n), Lower(r.bottom, n), Lower(r.right, n)};
}

VRect RaiseRect(const VRect& r, int32_t n)
{
    return {Raise(r.top, n), Raise(r.left, n), Raise(r.bottom, n), Raise(r.right, n)};
}

void OffsetRect(VRect& r, int32_t h, int32_t v)
{
    r.top += v;
    r.bottom += v;
    r.left += h;
    r.right += h;
}

bool SectRect(const VRect& a, const VRect& b, VRect& out)
{
    // Computed aside before out is written, so out may be one of the inputs.
    const VRect s{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                  std::min(a.right, b.right)};
    // Rectangles that merely touch along an edge do not intersect.
    if (s.top >= s.bottom || s.left >= s.right) {
        out = VRect{0, 0, 0, 0};
        return false;
    }
    out = s;
    return true;
}

bool RectInRect(const VRect& a, const VRect& b)
{
    // Shared edges count as inside, so a rectangle lies within itself.
    return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

bool IsEmptyRect(const VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

int64_t RectArea(const VRect& r)
{
    // Widened before multiplying: 100000 by 100000 would overflow 32 bits.
    return IsEmptyRect(r) ? 0 : int64_t{r.bottom - r.top} * (r.right - r.left);
}

void CenterRect(VRect& r, const VRect& frame)
{
    // Lower keeps the rounding direction when r is larger than the frame: 7 high in 4 gives
    // Lower(-3, 2) = -2, so r starts 2 above the frame.
    const int32_t dv = Lower((frame.bottom - frame.top) - (r.bottom - r.top), 2) + frame.top - r.top;
    const int32_t dh = Lower((frame.right - frame.left) - (r.right - r.left), 2) + frame.left - r.left;
    OffsetRect(r, dh, dv);
}

void FitRect(VRect& r, const VRect& frame)
{
    const double height = r.bottom - r.top;
    const double width = r.right - r.left;
    // An empty rectangle stays as it is, which also keeps the divisions below from dividing by
    // zero.
    if (height <= 0 || width <= 0)
        return;
    // The smaller ratio fits both sides. A rectangle 50 high and 100 wide in a 200 by 200 frame
    // scales by 2, not 4, and is centred with 50 left above and below.
    const double scale = std::min((frame.bottom - frame.top) / height, (frame.right - frame.left) / width);
    const double newHeight = height * scale;
    const double newWidth = width * scale;
    const double top = frame.top + ((frame.bottom - frame.top) - newHeight) / 2;
    const double left = frame.left + ((frame.right - frame.left) - newWidth) / 2;
    r = VRect{static_cast<int32_t>(std::lround(top)), static_cast<int32_t>(std::lround(left)),
              static_cast<int32_t>(std::lround(top + newHeight)), static_cast<int32_t>(std::lround(left + newWidth))};
}

void AddRect(const VRect& a, const VRect& b, VRect& out)
{
    // Adds edge by edge; this is not the union of the two.
    out = VRect{a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

void SubRect(const VRect& a, const VRect& b, VRect& out)
{
    out = VRect{a.top - b.top, a.left - b.left, a.bottom - b.bottom, a.right - b.right};
}

namespace {

// Both scaled differences within (-t, t]; in double precision so that no
// product wraps.
bool WithinScaledTolerance(double dv, double dh, int32_t factor, int32_t tolerance)
{
    // With factor 4 and tolerance 1 the limit is 4, so a difference of 1 passes and -1 fails, the
    // lower bound being exclusive.
    const double t = std::max(factor, tolerance);
    const double sv = dv * factor;
    const double sh = dh * factor;
    return sv > -t && sv <= t && sh > -t && sh <= t;
}

}  // namespace

bool NearThePoint(const VPoint& a, const VPoint& b, int32_t factor, int32_t tolerance)
{
    return WithinScaledTolerance(double(b.v) - a.v, double(b.h) - a.h, factor, tolerance);
}

bool NearTheLine(const VPoint& p, const VPoint& a, const VPoint& b, int32_t factor, int32_t tolerance)
{
    // The point of the segment nearest p, then the point test against it.
    const double segV = double(b.v) - a.v;
    const double segH = double(b.h) - a.h;
    const double length2 = segV * segV + segH * segH;
    double s = 0;
    // Clamping keeps the nearest point between the ends. When a and b coincide, s stays 0 and p is
    // tested against a.
    if (length2 > 0)
        s = std::clamp(((double(p.v) - a.v) * segV + (double(p.h) - a.h) * segH) / length2, 0.0, 1.0);
    return WithinScaledTolerance(double(p.v) - (a.v + s * segV), double(p.h) - (a.h + s * segH), factor, tolerance);
}

bool GetFlagBit(uint32_t flags, uint32_t mask)
{
    // One set bit of a wider mask is enough.
    return (flags & mask) != 0;
}

void SetFlagBit(uint32_t& flags, uint32_t mask, bool on)
{
    // Cleared first in either case; bits outside the mask are kept.
    flags &= ~mask;
    if (on)
        flags |= mask;
}

void SetMemory(void* address, uint8_t byte, size_t count)
{
    // With a count of 0 the address is not touched, so it may be null.
    if (count != 0)
        std::memset(address, byte, count);
}

void ClearMemory(void* address, size_t count)
{
    SetMemory(address, 0, count);
}

int CompareMemory(const void* a, const void* b, size_t count)
{
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < count; ++i)
        if (pa[i] != pb[i])
            return int{pa[i]} - int{pb[i]};
    return 0;
}

void CopyString(const uint8_t* source, uint8_t* target)
{
    // The first byte holds the length, hence the extra 1; memmove allows the two to overlap.
    std::memmove(target, source, size_t{source[0]} + 1);
}

void ConcatStrings(const uint8_t* a, const uint8_t* b, uint8_t* target)
{
    // Built aside: the target may be either source.
    std::array<uint8_t, 256> joined{};
    const size_t first = a[0];
    // The length byte can hold at most 255, so the second string is cut to fit: 200 and 100
    // characters keep 55 of the second.
    const size_t second = std::min<size_t>(b[0], 255 - first);
    std::memcpy(joined.data() + 1, a + 1, first);
    std::memcpy(joined.data() + 1 + first, b + 1, second);
    joined[0] = static_cast<uint8_t>(first + second);
    std::memcpy(target, joined.data(), first + second + 1);
}

SPErr _Unimplemented()
{
    return kSPUnimplementedError;
}

OSErr _UnimplementedOSErr()
{
    return 1;
}

void SetAlertLevel(int16_t level)
{
    gAlertLevel = level;
}

RGBColor PRGBColor(const RGBColor& bigEndian)
{
    // Assembled from the stored bytes, so 0x12 followed by 0x34 yields 0x1234 whatever the
    // machine's byte order.
    const auto fromBigEndian = [](const uint16_t& stored) {
        uint8_t bytes[2];
        std::memcpy(bytes, &stored, 2);
        return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    };
    return RGBColor{fromBigEndian(bigEndian.red), fromBigEndian(bigEndian.green), fromBigEndian(bigEndian.blue)};
}

}  // namespace HostUtilities

int16_t gAlertLevel = 0;

void ThrowOSErr(int32_t code)
{
    if (code != 0)
        throw HostStatus{static_cast<int16_t>(code)};
}

void ThrowNil(const void* pointer, int16_t code)
{
    // Throws on null even when the code given is 0, unlike ThrowOSErr.
    if (!pointer)
        throw HostStatus{code};
}
