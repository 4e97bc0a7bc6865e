#pragma once

#include <array>
#include <string>

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"

enum ZarvelModifierKey : int { kZarvelCommandKey = 1, kZarvelShiftKey = 2, kZarvelOptionKey = 4 };

enum ZoomDirection : int { kZoomIn = 0, kZoomOut = 1 };

// Small static helpers: rectangle tests, the preview's zoom stops and mip
// levels, number helpers, byte order, modifier keys and the system.
class ZARVEL_EXPORT ZarvelUtils {
public:
    // The preview's zoom stops, ascending (0.6666, not two thirds).
    static constexpr std::array<float, 35> kMagnifications = {
        0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.0066f, 0.01f, 0.015f, 0.02f, 0.04f, 0.05f, 0.0625f,
        0.0833f, 0.125f, 0.166f, 0.25f, 0.333f, 0.5f, 0.6666f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f,
        10.f, 11.f, 12.f, 13.f, 14.f, 15.f, 16.f};

    // Rectangles and points; the Rect overloads work on 16-bit fields.
    static int rectWidth(const VRect& r) { return r.right - r.left; }
    static int rectHeight(const VRect& r) { return r.bottom - r.top; }
    static int rectWidth(const Rect& r) { return r.right - r.left; }
    static int rectHeight(const Rect& r) { return r.bottom - r.top; }
    static VPoint rectCenter(const VRect& r);
    static bool isRectEmpty(const VRect& r) { return r.right <= r.left || r.bottom <= r.top; }
    static bool isRectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
    static void emptyRect(VRect& r) { r = VRect{}; }
    static void emptyRect(Rect& r) { r = Rect{}; }
    static void copyRect(VRect& destination, const VRect& source) { destination = source; }
    static void copyRect(Rect& destination, const Rect& source) { destination = source; }
    static void offsetRect(VRect& r, int dh, int dv);
    static void offsetRect(Rect& r, int dh, int dv);
    static void inflateRect(VRect& r, int dl, int dt, int dr, int db);
    static void inflateRect(VRect& r, int dh, int dv) { inflateRect(r, dh, dv, dh, dv); }
    static bool intersectRect(const VRect& a, const VRect& b, VRect& out);
    static bool intersectRect(const Rect& a, const Rect& b, Rect& out);
    static bool pointInRect(const VPoint& p, const VRect& r, int slop);
    static bool pointInRectf(const VPoint& p, const VRectf& r, float slop);
    static bool pointInRectf(const Vec2& p, const VRectf& r, float slop);
    static int generatePCode(const VRect& a, const VRect& b);

    // Numbers.
    static double fixed2double(int value) { return value / 65536.0; }
    static int double2fixed(double value) { return static_cast<int>(value * 65536.0); }
    static bool isEqual(double a, double b, double epsilon);
    static int snapToModulo(int value, int modulus);
    static double roundTo(double value, int digits);
    static float roundTo(float value, int digits);
    static int magToLevel(float magnification);
    static float levelToMag(int level);
    static float calcNextIntegralMag(float magnification, float minimum, float maximum, ZoomDirection direction);

    // Byte order.
    static constexpr bool isBigEndian() { return false; }
    static constexpr bool isLittleEndian() { return true; }
    static void byteSwap(short& value);
    static void byteSwap(unsigned short& value);
    static void byteSwap(float& value);
    static void byteSwap(long& value);
    static void byteSwap(unsigned long& value);
    static void byteSwap(double& value);

    // The system.
    using ModifierKeysProvider = int (*)();
    using HostNameProvider = int (*)(std::string& name);
    // The window layer installs the source of the held modifier keys; with
    // none installed no key is held.
    static void setModifierKeysProvider(ModifierKeysProvider provider);
    // The host integration installs its host-name query.
    static void setHostNameProvider(HostNameProvider provider);
    static int modifierKeys();
    static bool isModifierKeyPressed(int keyMask) { return (modifierKeys() & keyMask) != 0; }
    // Open a URL (http, https or file) or a local file with the user's
    // default application, through xdg-open without a shell. True when
    // the opener accepted it.
    static bool launchURL(const char* url);
    static bool launchFile(const char* path);
    static void getOSVersion(int& major, int& minor, int& patchLevel);
    static void sleep(int milliseconds);
    static void beep();
    static bool isHostPhotoshopElements();
    static int getCPUInfo(void* record) { return 0; }
};

namespace ZarvelDspLib {
// Sum of a[i] * b[i] over n floats.
ZARVEL_EXPORT float dot(const float* a, const float* b, int n);
} // namespace ZarvelDspLib
