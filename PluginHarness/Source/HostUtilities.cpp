#include "HostUtilities.h"

#include <algorithm>
#include <cmath>

namespace HostUtilities {

int32_t Lower(int32_t a, int32_t n)
{
    const int32_t q = a / n;
    return (a % n != 0 && (a < 0) != (n < 0)) ? q - 1 : q;
}

int32_t Raise(int32_t a, int32_t n)
{
    const int32_t q = a / n;
    return (a % n != 0 && (a < 0) == (n < 0)) ? q + 1 : q;
}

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
    const VRect s{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                  std::min(a.right, b.right)};
    if (s.top >= s.bottom || s.left >= s.right) {
        out = VRect{0, 0, 0, 0};
        return false;
    }
    out = s;
    return true;
}

bool RectInRect(const VRect& a, const VRect& b)
{
    return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

bool IsEmptyRect(const VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

int64_t RectArea(const VRect& r)
{
    return IsEmptyRect(r) ? 0 : int64_t{r.bottom - r.top} * (r.right - r.left);
}

void CenterRect(VRect& r, const VRect& frame)
{
    const int32_t dv = Lower((frame.bottom - frame.top) - (r.bottom - r.top), 2) + frame.top - r.top;
    const int32_t dh = Lower((frame.right - frame.left) - (r.right - r.left), 2) + frame.left - r.left;
    OffsetRect(r, dh, dv);
}

void FitRect(VRect& r, const VRect& frame)
{
    const double height = r.bottom - r.top;
    const double width = r.right - r.left;
    if (height <= 0 || width <= 0)
        return;
    const double scale = std::min((frame.bottom - frame.top) / height, (frame.right - frame.left) / width);
    const double newHeight = height * scale;
    const double newWidth = width * scale;
    const double top = frame.top + ((frame.bottom - frame.top) - newHeight) / 2;
    const double left = frame.left + ((frame.right - frame.left) - newWidth) / 2;
    r = VRect{static_cast<int32_t>(std::lround(top)), static_cast<int32_t>(std::lround(left)),
              static_cast<int32_t>(std::lround(top + newHeight)), static_cast<int32_t>(std::lround(left + newWidth))};
}

bool GetFlagBit(uint32_t flags, uint32_t mask)
{
    return (flags & mask) != 0;
}

void SetFlagBit(uint32_t& flags, uint32_t mask, bool on)
{
    flags &= ~mask;
    if (on)
        flags |= mask;
}

}  // namespace HostUtilities

void ThrowOSErr(int32_t code)
{
    if (code != 0)
        throw HostStatus{static_cast<int16_t>(code)};
}

void ThrowNil(const void* pointer, int16_t code)
{
    if (!pointer)
        throw HostStatus{code};
}
