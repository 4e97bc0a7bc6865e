#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

// The one widget application of the test program, made on first use and
// kept until the process ends.
inline QApplication& ZVWTestApp()
{
    static int argc = 1;
    static char name[] = "ZarvelWidgets_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QApplication(argc, argv);
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// A blank image to paint into, filled with one colour.
inline QImage ZVWBlankImage(int width, int height, const QColor& fill = Qt::black)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

inline int ZVWGreyAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// Shows a widget at a size and waits until it is on the screen.
[[nodiscard]] inline bool ZVWShown(QWidget& widget, const QSize& size)
{
    ZVWTestApp();
    widget.resize(size);
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}
