#pragma once

#include <QRadioButton>

#include "ZarvelNativeButton.h"

// One radio cell of a group (the palette's edit modes): a platform button
// whose state, enabling and images by index are the button's. Turning a
// cell on turns the others of its group off.
class ZarvelNativeRadioButton : public ZarvelNativeButton {
public:
    void Init(QRadioButton* cell, ZarvelImageList* images) { ZarvelNativeButton::Init(cell, images); }
};
