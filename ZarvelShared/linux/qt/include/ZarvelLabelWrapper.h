#pragma once

#include <QLabel>

#include "ZarvelExport.h"
#include "ZarvelTextControl.h"

// The widget framework's text field used as a label (a QLabel until its
// own class slots in).
class ZARVEL_EXPORT ZarvelLabelWrapper : public ZarvelTextControl<QLabel> {
public:
    void ClearValue() { StringValue(""); }
};
