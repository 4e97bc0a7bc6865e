#pragma once

#include <QPointF>
#include <QRectF>

#include "KVViewGeometry.h"

// Where the work-mode views' coordinates (points, origin at the lower left,
// y up) meet Qt's (origin at the top left, y down), given the height of the
// widget they are in. Every conversion of the Qt forms goes through here.
namespace KVQtCoordinates {

inline QPointF ToQt(const KVPoint& point, double height)
{
    return {point.x, height - point.y};
}
inline KVPoint FromQt(const QPointF& point, double height)
{
    return {point.x(), height - point.y()};
}

inline QRectF ToQt(const KVRect& rect, double height)
{
    return {rect.x, height - rect.y - rect.height, rect.width, rect.height};
}
inline KVRect FromQt(const QRectF& rect, double height)
{
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace KVQtCoordinates
