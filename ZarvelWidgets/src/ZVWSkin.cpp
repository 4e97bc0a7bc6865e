#include "ZVWSkin.h"

#include <QHash>
#include <QPainter>

#include <cmath>

#include "ZarvelBundle.h"

namespace ZVWSkin {

QString ResourcesPath()
{
    static const QString path = [] {
        auto bundle = ZarvelBundle::ContainingAddress(reinterpret_cast<const void*>(&ResourcesPath));
        return bundle ? QString::fromStdString(bundle->ResourcesPath()) : QString();
    }();
    return path;
}

QImage Image(const QString& name)
{
    static QHash<QString, QImage> loaded;
    auto found = loaded.constFind(name);
    if (found != loaded.constEnd())
        return *found;
    const QString file = name.endsWith(".png") ? name : name + ".png";
    QImage image;
    if (!ResourcesPath().isEmpty())
        image.load(ResourcesPath() + "/" + file);
    loaded.insert(name, image);
    return image;
}

namespace {

// A box blur of the alpha channel, run twice: close enough to a Gaussian
// of the radius for a 2-point text shadow.
QImage BlurredAlpha(const QImage& source, int radius)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0)
        return image;
    const int width = image.width();
    const int height = image.height();
    for (int pass = 0; pass < 2; ++pass) {
        QImage out(image.size(), image.format());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int sum = 0;
                int count = 0;
                for (int dy = -radius / 2; dy <= radius / 2; ++dy)
                    for (int dx = -radius / 2; dx <= radius / 2; ++dx) {
                        const int sx = x + dx;
                        const int sy = y + dy;
                        if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                            sum += qAlpha(image.pixel(sx, sy));
                        ++count;
                    }
                const int alpha = sum / count;
                out.setPixel(x, y, qRgba(0, 0, 0, alpha));
            }
        }
        image = out;
    }
    return image;
}

} // namespace

void DrawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QColor& colour,
              const Shadow* shadow)
{
    painter.save();
    if (shadow != nullptr && !text.isEmpty()) {
        const int margin = static_cast<int>(std::ceil(shadow->blurRadius)) + 1;
        const QSize size(static_cast<int>(std::ceil(rect.width())) + 2 * margin,
                         static_cast<int>(std::ceil(rect.height())) + 2 * margin);
        QImage mask(size, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter maskPainter(&mask);
            maskPainter.setFont(painter.font());
            maskPainter.setPen(shadow->colour);
            maskPainter.drawText(QRectF(margin, margin, rect.width(), rect.height()), flags, text);
        }
        QImage blurred = BlurredAlpha(mask, static_cast<int>(shadow->blurRadius));
        // Colour the blurred alpha with the shadow's colour.
        QPainter tint(&blurred);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(blurred.rect(), shadow->colour);
        tint.end();
        painter.drawImage(rect.topLeft() + shadow->offset - QPointF(margin, margin), blurred);
    }
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
    painter.restore();
}

} // namespace ZVWSkin
