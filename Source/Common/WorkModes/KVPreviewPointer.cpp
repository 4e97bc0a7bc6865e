/*
 * Holds small rules for zooming the preview: a step about the viewport's centre, the match of a
 * magnification to a zoom stop, and the choice of zoom cursor. Apart from the step they depend on
 * their arguments alone.
 */
#include "KVPreviewPointer.h"

#include <cmath>

#include "ZarvelPreviewView.h"

namespace {

constexpr float kStopTolerance = 0.0001f;

} // namespace

void KVZoomStepAboutCenter(ZarvelPreviewView& view, bool in)
{
    VPoint center{0, 0};
    view.GetCurrentViewportCenter(&center);
    if (in)
        view.DoZoomIn(center);
    else
        view.DoZoomOut(center);
}

int KVZoomStopForMagnification(float magnification)
{
    // Magnifications are compared with a tolerance because they are floats: 0.50005 still counts
    // as the half stop, while 0.5002 is reported as other.
    if (std::fabs(magnification - 0.25f) <= kStopTolerance)
        return kZoomStopQuarter;
    if (std::fabs(magnification - 0.5f) <= kStopTolerance)
        return kZoomStopHalf;
    if (std::fabs(magnification - 1.0f) <= kStopTolerance)
        return kZoomStopActual;
    return kZoomStopOther;
}

int KVZoomCursorOnEntering(float magnification, float minimum, float maximum, bool option)
{
    // Either limit gives the limit cursor here, whatever the option key says. The timer's rule
    // looks at the direction instead: at the maximum with option held it gives the zoom-out
    // cursor.
    if (magnification <= minimum || magnification >= maximum)
        return kCursorZoomLimit;
    return option ? kCursorZoomOut : kCursorZoomIn;
}

int KVZoomCursorOnTimer(float magnification, float minimum, float maximum, bool option)
{
    if (option)
        return magnification > minimum ? kCursorZoomOut : kCursorZoomLimit;
    return magnification < maximum ? kCursorZoomIn : kCursorZoomLimit;
}
