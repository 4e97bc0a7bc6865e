/*
 * Loads numbered images from a bundle's resources and finds them again by number.
 */
#include "ZarvelImageList.h"

#include <QFileInfo>

void ZarvelImageList::AddImage(int index, const char* name)
{
    if (m_bundlePath.empty() || name == nullptr)
        return;
    const QString resources = QString::fromStdString(m_bundlePath) + "/Contents/Resources/";
    QPixmap image;
    for (const QString& candidate : {resources + name + ".png", resources + name}) {
        if (QFileInfo(candidate).isFile() && image.load(candidate))
            break;
    }
    // Added even when neither file loaded; ImageForIndex answers null for such an empty image.
    m_images.emplace_back(index, image);
}

const QPixmap* ZarvelImageList::ImageForIndex(int index) const
{
    // When a number was added twice, the first entry wins.
    for (const auto& [imageIndex, image] : m_images)
        if (imageIndex == index)
            return image.isNull() ? nullptr : &image;
    return nullptr;
}
