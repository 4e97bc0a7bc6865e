/*
 * Finds the widgets' resource folder, loads and caches skin images from it, and draws text with an
 * optional soft shadow. The folder path and the images are kept in function statics, so each is
 * looked up once and then shared by the callers. For a shadow, the text is first drawn into an
 * off-screen mask, the mask's alpha is blurred and coloured, and the result is painted before the
 * text itself.
 */
#include "ZVWSkin.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZarvelBundle.h"

namespace ZVWSkin {

QString ResourcesPath()
{
    // Worked out on the first call and then kept. The function's own address identifies the bundle
    // this code was built into, which need not be the running program's. Without a bundle the path
    // is empty, and Image() then loads nothing.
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
    // A failed load is stored too, as a null image, so a missing file is tried once per name. The
    // key is the name as passed: "Knob" and "Knob.png" read the same file but take separate
    // entries.
    loaded.insert(name, image);
    return image;
}

namespace {

// The text's alpha blurred by a separable box of the given width, run
// twice: close enough to a Gaussian of that radius for a 2-point shadow.
std::vector<int> BlurredAlpha(const QImage& mask, int radius)
{
    const int width = mask.width();
    const int height = mask.height();
    std::vector<int> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * width + x] = qAlpha(row[x]);
    }
    // The box must have a middle pixel, so its width is odd: radius 2 gives half 1 and a box of 3,
    // and so does radius 3. Radius 0 or 1 gives half 0, and the alpha goes back unblurred.
    const int half = radius / 2;
    if (half <= 0)
        return alpha;
    const int count = 2 * half + 1;
    std::vector<int> pass(alpha.size());
    // One box pass along rows (step 1) or columns (step width).
    auto box = [&](const std::vector<int>& from, std::vector<int>& to, bool alongRows) {
        const int lines = alongRows ? height : width;
        const int length = alongRows ? width : height;
        const size_t step = alongRows ? 1 : static_cast<size_t>(width);
        for (int line = 0; line < lines; ++line) {
            const size_t start = alongRows ? static_cast<size_t>(line) * width : static_cast<size_t>(line);
            for (int i = 0; i < length; ++i) {
                int sum = 0;
                // The window is cut at the image's edges but the sum is still divided by the full
                // count, so pixels outside count as transparent. With a box of 3, a lone 255
                // becomes 85 after the row pass and 28 after the column pass.
                for (int d = std::max(0, i - half); d <= std::min(length - 1, i + half); ++d)
                    sum += from[start + d * step];
                to[start + i * step] = sum / count;
            }
        }
    };
    for (int round = 0; round < 2; ++round) {
        // The row pass writes to the scratch buffer and the column pass writes back, so each round
        // ends with its result in alpha.
        box(alpha, pass, true);
        box(pass, alpha, false);
    }
    return alpha;
}

} // namespace

void DrawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QColor& colour,
              const Shadow* shadow)
{
    painter.save();
    if (shadow != nullptr && !text.isEmpty()) {
        // Room for the blur to spread past the text rectangle. Two rounds reach at most the
        // radius: with radius 2 they spread 2 pixels and the margin is 3, so a 50 by 20 rectangle
        // gets a 56 by 26 mask.
        const int margin = static_cast<int>(std::ceil(shadow->blurRadius)) + 1;
        const QSize size(static_cast<int>(std::ceil(rect.width())) + 2 * margin,
                         static_cast<int>(std::ceil(rect.height())) + 2 * margin);
        QImage mask(size, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            // Scoped so that painting on the mask has ended before its pixels are read.
            QPainter maskPainter(&mask);
            maskPainter.setFont(painter.font());
            maskPainter.setPen(shadow->colour);
            maskPainter.drawText(QRectF(margin, margin, rect.width(), rect.height()), flags, text);
        }
        const std::vector<int> alpha = BlurredAlpha(mask, static_cast<int>(shadow->blurRadius));
        // The blurred alpha in the shadow's colour.
        QImage blurred(size, QImage::Format_ARGB32);
        const QRgb colour = shadow->colour.rgb();
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(blurred.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                               alpha[static_cast<size_t>(y) * size.width() + x] * shadow->colour.alpha() / 255);
        }
        // Taking the margin off again puts the blurred glyphs exactly the shadow's offset away
        // from the text.
        painter.drawImage(rect.topLeft() + shadow->offset - QPointF(margin, margin), blurred);
    }
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
    painter.restore();
}

} // namespace ZVWSkin
