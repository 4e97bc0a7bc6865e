#pragma once

#include <QAbstractButton>

#include "ZarvelExport.h"
#include "ZarvelNativeCheckBox.h"

class ZarvelImageList;

// A platform button (state and enabling as the check box's) that shows images of an image list (not owned) by
// index; the index is kept as the button's tag.
class ZARVEL_EXPORT ZarvelNativeButton : public ZarvelNativeCheckBox {
public:
    void Init(QAbstractButton* button, ZarvelImageList* images);
    void Highlight(bool on);
    // The tag becomes the index; the image that of the first pair with the
    // index, or none.
    void SetImageIndex(int index);
    int GetImageIndex() const;
    // Null is ignored.
    void SetTitle(const char* text);
    int GetImageListCount() const;

    static constexpr const char* kTagProperty = "zarvelTag";

private:
    ZarvelImageList* m_imageList = nullptr;
};
