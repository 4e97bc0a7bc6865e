#pragma once

#include <QLabel>

#include <cstdint>
#include <vector>

#include "ZarvelWrappedControl.h"

// An image view (a label showing a picture) that can be shown, hidden and
// given an image from encoded data in any format Qt reads.
class ZarvelNativeImageView : public ZarvelWrappedControl<QLabel> {
public:
    void Show();
    void Hide();
    // Empty data, or data Qt cannot read, leaves the view as it was. The
    // view keeps its own copy of the picture. Always 0.
    int SetImageWithData(const std::vector<uint8_t>& data);
};
