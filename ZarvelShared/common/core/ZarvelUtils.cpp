/*
 * Does small calculations on rectangles, zoom factors, rounding and byte order, and answers a few
 * questions about the system. The intersection, hit-test and byte-swap overloads hand their work
 * to the templates in the unnamed namespace, so each rule is written once for several field types.
 * The lasting state is two install slots for provider functions; the setters fill them, and while
 * they are empty modifierKeys gives 0 and isHostPhotoshopElements gives false.
 */
#include "ZarvelUtils.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "ZarvelInstallSlot.h"

namespace {

ZarvelInstallSlot<ZarvelUtils::ModifierKeysProvider> sModifierKeysProvider;
ZarvelInstallSlot<ZarvelUtils::HostNameProvider> sHostNameProvider;

template <typename T>
void ReverseBytes(T& value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
}

template <typename R>
bool IntersectFields(const R& a, const R& b, R& out)
{
    R result;
    // Built in a local and stored only after the last read, so out may be the same object as a or
    // b. Rectangles that merely touch do not intersect: spans 0-10 and 10-20 give left 10 and
    // right 10, hence false and a zeroed out.
    result.top = std::max(a.top, b.top);
    result.left = std::max(a.left, b.left);
    result.bottom = std::min(a.bottom, b.bottom);
    result.right = std::min(a.right, b.right);
    if (result.left < result.right && result.top < result.bottom) {
        out = result;
        return true;
    }
    out = R{};
    return false;
}

template <typename P, typename R, typename S>
bool InsideWithSlop(P h, P v, const R& r, S slop)
{
    // Both ends count as inside: left 10, right 20 and slop 2 accept h from 8 to 22.
    return r.left - slop <= h && h <= r.right + slop && r.top - slop <= v && v <= r.bottom + slop;
}

} // namespace

VPoint ZarvelUtils::rectCenter(const VRect& r) { return VPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2}; }

void ZarvelUtils::offsetRect(VRect& r, int dh, int dv)
{
    r.left += dh;
    r.right += dh;
    r.top += dv;
    r.bottom += dv;
}

void ZarvelUtils::offsetRect(Rect& r, int dh, int dv)
{
    // The sum is formed in int and then narrowed to the 16-bit field, so a result outside
    // -32768..32767 wraps.
    r.left = static_cast<int16_t>(r.left + dh);
    r.right = static_cast<int16_t>(r.right + dh);
    r.top = static_cast<int16_t>(r.top + dv);
    r.bottom = static_cast<int16_t>(r.bottom + dv);
}

void ZarvelUtils::inflateRect(VRect& r, int dl, int dt, int dr, int db)
{
    r.left -= dl;
    r.top -= dt;
    r.right += dr;
    r.bottom += db;
}

bool ZarvelUtils::intersectRect(const VRect& a, const VRect& b, VRect& out) { return IntersectFields(a, b, out); }
bool ZarvelUtils::intersectRect(const Rect& a, const Rect& b, Rect& out) { return IntersectFields(a, b, out); }

bool ZarvelUtils::pointInRect(const VPoint& p, const VRect& r, int slop) { return InsideWithSlop(p.h, p.v, r, slop); }

bool ZarvelUtils::pointInRectf(const VPoint& p, const VRectf& r, float slop)
{
    return InsideWithSlop(static_cast<float>(p.h), static_cast<float>(p.v), r, slop);
}

bool ZarvelUtils::pointInRectf(const Vec2& p, const VRectf& r, float slop) { return InsideWithSlop(p.x, p.y, r, slop); }

// Sets one bit for each edge of b that lies strictly inside the matching edge of a: 8 left, 4 top,
// 2 right, 1 bottom. With a spanning 0-100 both ways and b spanning 10-50 across and 0-100 down,
// the code is 8 + 2 = 10. Equal edges set nothing.
int ZarvelUtils::generatePCode(const VRect& a, const VRect& b)
{
    int code = 0;
    if (b.left > a.left)
        code |= 8;
    if (b.top > a.top)
        code |= 4;
    if (b.right < a.right)
        code |= 2;
    if (b.bottom < a.bottom)
        code |= 1;
    return code;
}

bool ZarvelUtils::isEqual(double a, double b, double epsilon) { return std::fabs(a - b) <= epsilon; }

// Rounds a positive value up to the next multiple and leaves exact multiples alone: with modulus
// 8, 13 becomes (1 + 1) * 8 = 16 and 16 stays. The zero test must come first, because the
// remainder would divide by zero.
int ZarvelUtils::snapToModulo(int value, int modulus)
{
    if (modulus == 0)
        return value;
    if (value % modulus == 0)
        return value;
    return (value / modulus + 1) * modulus;
}

// Rounds by printing to decimal text and reading it back. The largest double has 309 integer
// digits, so with at most 60 decimals, a sign and a point it fits the buffer. Negative digits act
// as 0.
double ZarvelUtils::roundTo(double value, int digits)
{
    char text[512];
    snprintf(text, sizeof text, "%.*f", std::clamp(digits, 0, 60), value);
    return std::strtod(text, nullptr);
}

float ZarvelUtils::roundTo(float value, int digits)
{
    return static_cast<float>(roundTo(static_cast<double>(value), digits));
}

// The cast drops the fraction, so a magnification of 0.3 (about 1.74) gives level 1, whose own
// magnification of 0.5 is still the larger.
int ZarvelUtils::magToLevel(float magnification)
{
    // log2 in double precision is exact for powers of two, so 2^-13 gives
    // 13 (single-precision natural logarithms gave 12).
    return static_cast<int>(-std::log2(static_cast<double>(magnification)));
}

float ZarvelUtils::levelToMag(int level) { return static_cast<float>(std::ldexp(1.0, -level)); }

// Finds the nearest stop strictly beyond m, so a value already on a stop moves on: from 1 zooming
// in gives 2 and zooming out gives 0.6666. Past either end of the table the end stop is used.
float ZarvelUtils::calcNextIntegralMag(float m, float minimum, float maximum, ZoomDirection direction)
{
    float stop;
    if (direction == kZoomIn) {
        auto next = std::upper_bound(kMagnifications.begin(), kMagnifications.end(), m);
        stop = next != kMagnifications.end() ? *next : kMagnifications.back();
    } else {
        auto next = std::lower_bound(kMagnifications.begin(), kMagnifications.end(), m);
        stop = next != kMagnifications.begin() ? *(next - 1) : kMagnifications.front();
    }
    stop = std::min(stop, maximum);
    // Applied last, so minimum wins if the two limits contradict each other.
    return std::max(stop, minimum);
}

void ZarvelUtils::byteSwap(short& value) { ReverseBytes(value); }
void ZarvelUtils::byteSwap(unsigned short& value) { ReverseBytes(value); }
void ZarvelUtils::byteSwap(float& value) { ReverseBytes(value); }
void ZarvelUtils::byteSwap(long& value) { ReverseBytes(value); }
void ZarvelUtils::byteSwap(unsigned long& value) { ReverseBytes(value); }
void ZarvelUtils::byteSwap(double& value) { ReverseBytes(value); }

void ZarvelUtils::setModifierKeysProvider(ModifierKeysProvider provider) { sModifierKeysProvider.Install(provider); }
void ZarvelUtils::setHostNameProvider(HostNameProvider provider) { sHostNameProvider.Install(provider); }

int ZarvelUtils::modifierKeys()
{
    // Current returns a copy and releases the slot's lock, so the provider runs unlocked and may
    // itself use the slot.
    const ModifierKeysProvider provider = sModifierKeysProvider.Current();
    return provider != nullptr ? provider() : 0;
}

void ZarvelUtils::getOSVersion(int& major, int& minor, int& patchLevel)
{
    major = minor = patchLevel = 0;
    struct utsname name;
    if (uname(&name) == 0)
        sscanf(name.release, "%d.%d.%d", &major, &minor, &patchLevel);
}

void ZarvelUtils::sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void ZarvelUtils::beep()
{
    // Keeps the bell character out of a redirected error stream.
    if (isatty(STDERR_FILENO))
        (void)!write(STDERR_FILENO, "\a", 1);
}

bool ZarvelUtils::isHostPhotoshopElements()
{
    const HostNameProvider provider = sHostNameProvider.Current();
    std::string name;
    return provider != nullptr && provider(name) == 0 && name.find("Elements") != std::string::npos;
}

float ZarvelDspLib::dot(const float* a, const float* b, int n)
{
    // Eight independent partial sums let the compiler use vector lanes
    // without reassociating; the order is fixed, so results repeat.
    float partial[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int lane = 0; lane < 8; ++lane)
            partial[lane] += a[i + lane] * b[i + lane];
    // The grouping is part of the result, since float addition is not associative; another order
    // could change the last bits.
    float sum = ((partial[0] + partial[4]) + (partial[1] + partial[5])) +
                ((partial[2] + partial[6]) + (partial[3] + partial[7]));
    // Takes the n % 8 elements left over: for n = 11, the last three.
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}
