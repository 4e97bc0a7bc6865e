#pragma once

#include <QLineEdit>

#include "ZarvelExport.h"
#include "ZarvelTextControl.h"

// The widget framework's text field (ZVWTextField) used as a label. The
// foundation cannot name the framework's class; it drives the field as
// the platform's line edit it is, and the field's own look (its colours
// when enabled or not, its shadow) follows by itself.
class ZARVEL_EXPORT ZarvelLabelWrapper : public ZarvelTextControl<QLineEdit> {
public:
    void ClearValue() { StringValue(""); }
};
