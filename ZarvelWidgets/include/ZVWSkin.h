#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include "ZarvelExport.h"

// The framework's dark look, said once: device greys written n/255, titles
// in light grey with a black drop shadow on dark grey panels, and the
// skins, PNG images looked up by name in the framework's own bundle
// (ZarvelWidgets.bundle/Contents/Resources, found from the library's
// own address). A missing image is a null QImage and that layer is simply
// not drawn.
namespace ZVWSkin {

// Grey n/255 at alpha 1.
inline QColor Grey(int n) { return QColor(n, n, n); }

// The palette of the framework.
inline constexpr int kDisabledText = 35;
inline constexpr int kHeaderFill = 47;
inline constexpr int kPanelFill = 78;
inline constexpr int kFrame = 142;
inline constexpr int kText = 175;
inline constexpr int kHighlightedText = 205;
inline constexpr int kDimmedText = 49;

// The light title shadow: black, offset 2 right and 2 down on screen
// (the design's (2, -2) in y-up terms), blur radius 2.
struct Shadow {
    QColor colour = Qt::black;
    QPointF offset{2, 2};
    qreal blurRadius = 2;
};
inline Shadow TitleShadow() { return {}; }

// The folder the skins are read from.
ZARVEL_EXPORT QString ResourcesPath();
// An image by resource name ("ZarvelRadioEnabled", or a file name with
// its ".png"); read once and kept.
ZARVEL_EXPORT QImage Image(const QString& name);

// Draws text in Qt coordinates with Qt alignment flags, with an optional
// blurred drop shadow under it. Leaves the painter's state as it found it.
ZARVEL_EXPORT void DrawText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                            const QColor& colour, const Shadow* shadow = nullptr);

} // namespace ZVWSkin
