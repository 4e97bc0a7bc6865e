/*
 * Loads PNG images by name on first use and keeps the results, failures included, so a missing
 * file is tried only once.
 */
#include "KVQtControlImages.h"

#include "KVFilterResources.h"

KVQtControlImages::KVQtControlImages(std::string folder)
    : m_folder(folder.empty() ? KVFilterResourcesFolder() : std::move(folder))
{
}

const QImage* KVQtControlImages::Image(const std::string& name)
{
    auto found = m_images.find(name);
    if (found == m_images.end()) {
        QImage image;
        if (!m_folder.empty())
            image.load(QString::fromStdString(m_folder + "/" + name + ".png"));
        found = m_images.emplace(name, std::move(image)).first;
    }
    // The cache keeps ownership of the image.
    return found->second.isNull() ? nullptr : &found->second;
}
