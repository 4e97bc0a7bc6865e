/*
 * Turns mouse drags over the preview into a six-channel colour setting, and draws the channels as
 * six dots with their amounts. The setting lives in m_colors; its place on the map is computed
 * back from it by SettingPoint and not stored. The mouse handlers measure each step from
 * m_lastPoint, and SetupControlValueFromMovement turns that step into new colours. A changed
 * setting is sent at once, and mouse up sends one closing message if anything changed during the
 * drag.
 */
#include "KVColorPreviewControl.h"

#include <cmath>

#include "KVPreviewControlMessages.h"

using namespace KVPreviewControlMessage;

namespace {

constexpr double kSquareRootOf3 = 1.73205;
constexpr double kMapRadius = 50.0;
// Slightly above kMapRadius: a point the map refuses although its radius is within this limit is
// ignored, not pulled back to the rim.
constexpr double kRimTolerance = 50.0001;
constexpr double kLabelHeight = 15.0;

int RoundedInt(double value)
{
    // lround rounds halves away from zero, so equal steps left and right count the same: 0.5 gives
    // 1 and -0.5 gives -1.
    return static_cast<int>(std::lround(value));
}

} // namespace

// The dots lie on the rim: the preview keeps 50 points off each side.
KVColorPreviewControl::KVColorPreviewControl() : KVPreviewControl({0.0, 0.0, 100.0, 100.0})
{
    m_colorMap.SetMaxValue(30.0, kMapRadius);
}

bool KVColorPreviewControl::SetupColorValue(const _tagPreviewColors& colors)
{
    if (colors == m_colors)
        return false;
    m_colors = colors;
    return true;
}

KVPoint KVColorPreviewControl::SettingPoint() const
{
    KVPoint point;
    m_colorMap.CheckSliderValues(m_colors.red, m_colors.green, m_colors.blue, m_colors.cyan, m_colors.magenta,
                                 m_colors.yellow, &point.x, &point.y);
    return point;
}

bool KVColorPreviewControl::SetupControlValueFromMovement(int dx, int dy)
{
    // Returns true only when m_colors changed.
    if (dx == 0 && dy == 0)
        return false;
    const KVPoint start = SettingPoint();
    // The pending part carries steps too small to change the colours. If dx = 1 changes nothing,
    // m_pendingMovement.x becomes 1, and a second dx = 1 tries start.x + 2.
    KVPoint target{start.x + m_pendingMovement.x + dx, start.y + m_pendingMovement.y + dy};
    _tagPreviewColors moved;
    if (!m_colorMap.CheckScreenValues(target.x, target.y, &moved)) {
        // Beyond the rim: onto the rim at the same angle.
        double radius = 0.0;
        double angle = 0.0;
        Color_Map_Helper::CartesianToPolar(target.x, target.y, radius, angle);
        if (radius <= kRimTolerance)
            return false;
        // Only the radius is cut: a target of (60, 80) has radius 100 and becomes (30, 40).
        Color_Map_Helper::PolarToCartesian(kMapRadius, angle, target.x, target.y);
        if (!m_colorMap.CheckScreenValues(target.x, target.y, &moved))
            return false;
    }
    if (moved == m_colors) {
        m_pendingMovement.x += dx;
        m_pendingMovement.y += dy;
        return false;
    }
    m_colors = moved;
    // The next step starts from the point of the new colours, so movement already used up must not
    // be added again.
    m_pendingMovement = {};
    SendValueChanged(false);
    MoveInnerPreviewView();
    return true;
}

void KVColorPreviewControl::MoveInnerPreviewView()
{
    if (m_innerPreviewView == nullptr)
        return;
    const KVRect preview = PreviewArea();
    const KVRect inner = m_innerPreviewView->Frame();
    // The travel is the preview less the inner view's own size.
    const KVRect area{preview.x, preview.y, preview.width - inner.width, preview.height - inner.height};
    const KVPoint setting = SettingPoint();
    // Map coordinates run from -50 to 50, so adding 50 and dividing by 100 gives a share of the
    // travel: with area.width 300 and setting.x 10, nx is 60 * 3 = 180.
    const double nx = std::round((50.0 + setting.x) * (area.width / 100.0));
    const double ny = std::round((50.0 + setting.y) * (area.height / 100.0));
    PlaceInnerPreviewView({area.x + nx + 50.0, area.y + ny + 50.0}, false);
}

void KVColorPreviewControl::SendValueChanged(bool)
{
    // The message carries the address of the member, not a copy, so it is good only while this
    // control lives and shows later changes too.
    Send(kMsgColorPreviewControlColorChanged, reinterpret_cast<long>(&m_colors), 0.0);
}

void KVColorPreviewControl::SendPreviewValueChanged()
{
    Send(kMsgColorPreviewControlChanged, 0, 0.0);
}

void KVColorPreviewControl::SetupControlValueFromPosition(const KVPoint& point)
{
    // The step is measured from the previous point, so the handlers must update m_lastPoint after
    // this call, not before.
    const int dx = RoundedInt(point.x - m_lastPoint.x);
    const int dy = RoundedInt(point.y - m_lastPoint.y);
    // The flag is only raised here, never cleared: a later step without effect must not hide an
    // earlier change from OnMouseUp.
    if (SetupControlValueFromMovement(dx, dy))
        m_valueChanged = true;
}

bool KVColorPreviewControl::OnMouseDown(const KVViewEvent& event)
{
    m_valueChanged = false;
    m_lastPoint = ViewPointFromEvent(event);
    m_pendingMovement = {};
    // m_lastPoint already equals this point, so the step is (0, 0) and a press alone changes no
    // colour.
    SetupControlValueFromPosition(m_lastPoint);
    return true;
}

bool KVColorPreviewControl::OnMouseDragged(const KVViewEvent& event)
{
    const KVPoint point = ViewPointFromEvent(event);
    SetupControlValueFromPosition(point);
    m_lastPoint = point;
    return true;
}

bool KVColorPreviewControl::OnMouseUp(const KVViewEvent& event)
{
    const KVPoint point = ViewPointFromEvent(event);
    SetupControlValueFromPosition(point);
    m_lastPoint = point;
    m_pendingMovement = {};
    // A click or drag that changed nothing sends no closing message.
    if (m_valueChanged) {
        m_valueChanged = false;
        SendPreviewValueChanged();
    }
    return true;
}

KVPoint KVColorPreviewControl::GetOriginPoint() const
{
    if (m_containingView == nullptr)
        return {};
    return ContainingBounds().Centre();
}

KVRect KVColorPreviewControl::GetRedColorRect() const
{
    return AxisDotRect(true);
}
KVRect KVColorPreviewControl::GetCyanColorRect() const
{
    return AxisDotRect(false);
}
KVRect KVColorPreviewControl::GetMagenatColorRect() const
{
    return SlantedDotRect(true, true);
}
KVRect KVColorPreviewControl::GetYellowColorRect() const
{
    return SlantedDotRect(true, false);
}
KVRect KVColorPreviewControl::GetGreenColorRect() const
{
    return SlantedDotRect(false, false);
}
KVRect KVColorPreviewControl::GetBlueColorRect() const
{
    return SlantedDotRect(false, true);
}

KVRect KVColorPreviewControl::AxisDotRect(bool upper) const
{
    if (m_containingView == nullptr)
        return {};
    const KVRect b = ContainingBounds();
    // The upper dot ends at MaxY, so y grows upwards here.
    return {b.x + (b.width - kDotSize) / 2, upper ? b.MaxY() - kDotSize : b.y, kDotSize, kDotSize};
}

// A dot 30 degrees above or below the horizontal sits on the side edge when
// the ray from the centre leaves through it, else on the top or bottom edge.
KVRect KVColorPreviewControl::SlantedDotRect(bool upper, bool right) const
{
    if (m_containingView == nullptr)
        return {};
    const KVRect b = ContainingBounds();
    const KVPoint o = GetOriginPoint();
    // k is how far the ray rises before it meets a side edge (half the width times tan 30), m how
    // far it runs before it meets the top or bottom. For 400 by 300, k is about 115.5, less than
    // 150, so the dot sits on the side. For 400 by 200, k is more than 100, so it sits on the top
    // or bottom edge, with m about 173.2.
    const double k = b.width / (2 * kSquareRootOf3);
    const double m = (b.height / 2) * kSquareRootOf3;
    const bool onSide = upper ? b.height - o.y > k : o.y > k;
    KVRect dot{0.0, 0.0, kDotSize, kDotSize};
    if (onSide) {
        dot.x = right ? b.MaxX() - kDotSize : b.x;
        // The dot's outer edge, not its centre, is put at the ray's height, so the upper and lower
        // dots mirror each other about the centre.
        dot.y = upper ? o.y + k - kDotSize : o.y - k;
    } else {
        dot.x = right ? o.x + m - kDotSize : o.x - m;
        dot.y = upper ? b.MaxY() - kDotSize : b.y;
    }
    return dot;
}

bool KVColorPreviewControl::OnDrawRect(const KVRect& dirty, KVControlPainter& painter)
{
    painter.FillRect(dirty, KVColor::Grey(0.0));
    // Each pair joins a colour with its complement, whose dot lies opposite through the centre.
    DrawPair(painter, GetRedColorRect(), "red_dot", m_colors.red, GetCyanColorRect(), "cyan_dot", m_colors.cyan);
    DrawPair(painter, GetGreenColorRect(), "green_dot", m_colors.green, GetMagenatColorRect(), "magenta_dot",
             m_colors.magenta);
    DrawPair(painter, GetBlueColorRect(), "blue_dot", m_colors.blue, GetYellowColorRect(), "yellow_dot",
             m_colors.yellow);
    return true;
}

void KVColorPreviewControl::DrawPair(KVControlPainter& painter, const KVRect& first, const char* firstImage,
                                     int firstAmount, const KVRect& second, const char* secondImage,
                                     int secondAmount) const
{
    // The line goes first so that the dots are painted over its ends.
    painter.StrokeLine(first.Centre(), second.Centre(), KVColor::Grey(142.0 / 255.0), 4.0);
    DrawDot(painter, first, firstImage, firstAmount);
    DrawDot(painter, second, secondImage, secondAmount);
}

void KVColorPreviewControl::DrawDot(KVControlPainter& painter, const KVRect& square, const char* image,
                                    int amount) const
{
    painter.DrawImage(image, square);
    painter.DrawText(std::to_string(amount),
                     {square.x, square.y + (kDotSize - kLabelHeight) / 2, square.width, kLabelHeight},
                     KVColor::Grey(1.0), KVControlPainter::Alignment::kCentre);
}
