/*
 * Turns tables of named draw functions into files on disk, as PNGs or as raw RGBA rows. Both
 * writers make the target folder first, call each entry's draw function and convert the image to
 * straight alpha, since the blank canvas used for drawing is premultiplied. A picture that cannot
 * be written is reported and the loop goes on, so one run names every failed file and still
 * returns false.
 */
#include "KVPictures.h"

#include <QDir>
#include <QFile>

#include <cstdio>

QImage KVBlankPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the undrawn parts would show
    // garbage.
    picture.fill(Qt::transparent);
    return picture;
}

bool KVWritePictures(std::span<const KVPicture> pictures, const std::string& folder)
{
    const QString path = QString::fromStdString(folder);
    if (!QDir().mkpath(path)) {
        std::fprintf(stderr, "kv_make_images: cannot make %s\n", folder.c_str());
        return false;
    }
    bool written = true;
    for (const KVPicture& picture : pictures) {
        const QString file = path + '/' + picture.name + ".png";
        // Straight alpha on disk, as every reader expects of a PNG.
        if (!picture.draw().convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            std::fprintf(stderr, "kv_make_images: cannot write %s\n", qPrintable(file));
            written = false;
        }
    }
    return written;
}

bool KVWriteRawPictures(std::span<const KVPicture> pictures, const std::string& folder)
{
    const QString path = QString::fromStdString(folder) + "/raw";
    if (!QDir().mkpath(path)) {
        std::fprintf(stderr, "kv_make_images: cannot make %s\n", qPrintable(path));
        return false;
    }
    bool written = true;
    for (const KVPicture& picture : pictures) {
        const QImage rgba = picture.draw().convertToFormat(QImage::Format_RGBA8888);
        QFile file(path + '/' + picture.name + ".bin");
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int row = 0; ok && row < rgba.height(); ++row) {
            // Four bytes a pixel and no header: a 16 x 16 picture gives 64 bytes a row and 1024 in
            // all, so a reader must know the size beforehand.
            const qint64 rowBytes = static_cast<qint64>(rgba.width()) * 4;
            ok = file.write(reinterpret_cast<const char*>(rgba.constScanLine(row)), rowBytes) == rowBytes;
        }
        if (!ok) {
            std::fprintf(stderr, "kv_make_images: cannot write %s\n", qPrintable(file.fileName()));
            written = false;
        }
    }
    return written;
}
