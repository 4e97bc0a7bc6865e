// The guided mode's cursors: pixel art, a white body in a one-pixel black
// outline so that each shows on light and dark images alike, with black
// marks drawn over the body. Each body is given as a test over the pixel
// grid, each pixel in it or not.

#include "KVPictures.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace {

constexpr int kCursorSize = 32;
constexpr QRgb kBody = qRgb(255, 255, 255);
constexpr QRgb kInk = qRgb(0, 0, 0);

using PixelTest = std::function<bool(int x, int y)>;

double Distance(int x, int y, QPointF from)
{
    return std::hypot(x - from.x(), y - from.y());
}

bool InAny(std::initializer_list<QRect> rects, int x, int y)
{
    for (const QRect& rect : rects)
        if (rect.contains(x, y))
            return true;
    return false;
}

void Paint(QImage& picture, QRgb colour, const PixelTest& where)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (where(x, y))
                picture.setPixel(x, y, colour);
}

bool TouchesBody(const QImage& body, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (body.valid(x + dx, y + dy) && qAlpha(body.pixel(x + dx, y + dy)) != 0)
                return true;
    return false;
}

// The body in white, and black on every clear pixel touching it, diagonals
// included.
QImage OutlinedBody(const PixelTest& inBody)
{
    QImage body = KVBlankPicture(kCursorSize, kCursorSize);
    Paint(body, kBody, inBody);
    QImage picture = body;
    Paint(picture, kInk, [&](int x, int y) { return qAlpha(body.pixel(x, y)) == 0 && TouchesBody(body, x, y); });
    return picture;
}

// Magnifiers: a ring round the lens centre (the hot spot) with a handle to
// the lower right; the mark in the lens tells the zoom.
constexpr QPointF kLensCentre{10, 10};
constexpr double kRingInner = 5.5;
constexpr double kRingOuter = 7.5;
constexpr int kMarkReach = 3;    // the plus and minus arms
constexpr int kCrossReach = 2;   // the arms of the cross
constexpr int kHandleFrom = 31;  // x + y where the handle leaves the ring
constexpr int kHandleTo = 45;    // x + y of the handle's end
constexpr int kHandleRight = 22; // the handle's rightmost column

bool InMagnifier(int x, int y)
{
    const double distance = Distance(x, y, kLensCentre);
    const bool ring = distance >= kRingInner && distance <= kRingOuter;
    const bool handle = std::abs(x - y) <= 1 && x + y >= kHandleFrom && x + y <= kHandleTo && x <= kHandleRight;
    return ring || handle;
}

int FromLensX(int x)
{
    return x - static_cast<int>(kLensCentre.x());
}

int FromLensY(int y)
{
    return y - static_cast<int>(kLensCentre.y());
}

bool OnMinus(int x, int y)
{
    return FromLensY(y) == 0 && std::abs(FromLensX(x)) <= kMarkReach;
}

bool OnPlus(int x, int y)
{
    return OnMinus(x, y) || (FromLensX(x) == 0 && std::abs(FromLensY(y)) <= kMarkReach);
}

bool OnCross(int x, int y)
{
    return std::abs(FromLensX(x)) == std::abs(FromLensY(y)) && std::abs(FromLensX(x)) <= kCrossReach;
}

// The mark is drawn over the body, in the lens.
template <bool (*mark)(int x, int y)> QImage Magnifier()
{
    QImage picture = OutlinedBody(InMagnifier);
    Paint(picture, kInk, mark);
    return picture;
}

// An open hand: four fingers, the palm and the thumb to the right.
QImage ToolHand()
{
    return OutlinedBody([](int x, int y) {
        return InAny({QRect(QPoint(5, 5), QPoint(6, 17)), QRect(QPoint(8, 3), QPoint(9, 17)),
                      QRect(QPoint(11, 4), QPoint(12, 17)), QRect(QPoint(14, 5), QPoint(15, 17)),
                      QRect(QPoint(5, 9), QPoint(15, 17)), QRect(QPoint(16, 11), QPoint(18, 14))},
                     x, y);
    });
}

// Two interlocking corner brackets, as a crop frame's corners.
QImage ToolCrop()
{
    return OutlinedBody([](int x, int y) {
        return InAny({QRect(QPoint(7, 2), QPoint(8, 17)), QRect(QPoint(2, 7), QPoint(12, 8)),
                      QRect(QPoint(11, 7), QPoint(12, 22)), QRect(QPoint(7, 16), QPoint(17, 17))},
                     x, y);
    });
}

// A dropper: a bulb at the upper right and a stick down to its tip at the
// lower left (the hot spot), a black collar between them.
constexpr QPointF kBulbCentre{22, 9};
constexpr double kBulbRadius = 3.2;
constexpr int kStickNear = 30; // x + y of the stick's upper-left side
constexpr int kStickFar = 32;  // x + y of its lower-right side
constexpr int kStickTop = 12;
constexpr int kTipLeft = 6;
constexpr int kCollar = 8; // x - y along the collar

bool OnStick(int x, int y)
{
    return x + y >= kStickNear && x + y <= kStickFar;
}

QImage Dropper()
{
    QImage picture = OutlinedBody([](int x, int y) {
        return Distance(x, y, kBulbCentre) <= kBulbRadius || (OnStick(x, y) && y >= kStickTop && x >= kTipLeft);
    });
    Paint(picture, kInk, [](int x, int y) { return OnStick(x, y) && x - y == kCollar; });
    return picture;
}

constexpr KVPicture kCursorPictures[] = {
    {"ToolHand_C", ToolHand},          {"Zoomin_C", Magnifier<OnPlus>},
    {"ZoomOut_C", Magnifier<OnMinus>}, {"ZoomLimit_C", Magnifier<OnCross>},
    {"ToolCrop_C", ToolCrop},          {"Dropper_C", Dropper},
};

} // namespace

std::span<const KVPicture> KVCursorPictures()
{
    return kCursorPictures;
}
