#pragma once

#include <QAbstractButton>

#include "ZarvelExport.h"
#include "ZarvelWrappedControl.h"

// A platform check box: its checked state and enabling.
class ZARVEL_EXPORT ZarvelNativeCheckBox : public ZarvelWrappedControl<QAbstractButton> {
public:
    void Selected(bool on);
    bool Selected() const;
    void Enabled(bool enabled);
    bool Enabled() const;
};
