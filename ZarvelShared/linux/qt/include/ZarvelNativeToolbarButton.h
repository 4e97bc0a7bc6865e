#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "ZarvelExport.h"
#include "ZarvelWrappedControl.h"

// A toolbar's button: a kept selected flag shown as its checked state, two
// custom images (plain and selected) and showing or hiding it.
class ZARVEL_EXPORT ZarvelNativeToolbarButton : public ZarvelWrappedControl<QAbstractButton> {
public:
    void UseCustomImages(const QPixmap& image, const QPixmap& selectedImage);
    void Selected(bool on);
    bool Selected() const { return m_selected; }
    void Enabled(bool enabled);
    bool Enabled() const;
    void Show(bool show);
    // True when there is a button and it is not hidden.
    bool Show() const;

private:
    bool m_selected = false;
    QPixmap m_image;
    QPixmap m_selectedImage;
};
