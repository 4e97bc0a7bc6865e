#pragma once

#include <QImage>

#include <map>
#include <string>

// The preview controls' pictures: "<name>.png" in one folder (the filter's
// resources), each read once on first use. A missing one stays a null image.
class KVQtControlImages {
public:
    // An empty folder means the filter bundle's resources folder.
    explicit KVQtControlImages(std::string folder = {});

    // Null when there is no such picture.
    const QImage* Image(const std::string& name);

private:
    std::string m_folder;
    std::map<std::string, QImage> m_images;
};
