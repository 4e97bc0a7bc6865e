#pragma once

#include "ZarvelExport.h"
#include "ZarvelNativeCheckBox.h"

// The widget framework's check box (a QAbstractButton until its own class
// slots in): state and enabling as the platform's; its colours are its
// skin's, so the colour setters do nothing.
class ZARVEL_EXPORT ZarvelCheckBoxWrapper : public ZarvelNativeCheckBox {
public:
    void SetEnabledTextColor(int, int, int, int) {}
    void SetDisabledTextColor(int, int, int, int) {}
    void SetTextShadowColor(int, int, int, int) {}
    void SetForeColor(int, int, int, int) {}
    void SetBackColor(int, int, int, int) {}
};
