#pragma once

#include <QPixmap>

#include <string>
#include <utility>
#include <vector>

#include "ZarvelExport.h"

// Images a button shows by index: (index, image) pairs in the order they
// were added, loaded from the resources of a bundle set by the owner
// first. The list owns its images.
class ZARVEL_EXPORT ZarvelImageList {
public:
    // <bundle>/Contents/Resources is searched for "<name>.png", then for
    // the name as given.
    void SetBundlePath(const std::string& bundlePath) { m_bundlePath = bundlePath; }
    // Without a bundle nothing is added; an image that cannot be found is
    // kept as no image.
    void AddImage(int index, const char* name);
    // The image of the first pair with the index; null when there is none.
    const QPixmap* ImageForIndex(int index) const;
    int Count() const { return static_cast<int>(m_images.size()); }

private:
    std::string m_bundlePath;
    std::vector<std::pair<int, QPixmap>> m_images;
};
