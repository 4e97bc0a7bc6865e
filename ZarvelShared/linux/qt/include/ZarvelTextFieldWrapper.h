#pragma once

#include <QLineEdit>

#include "ZarvelExport.h"
#include "ZarvelTextControl.h"

// The widget framework's text field (ZVWTextField) holding a number,
// driven as the platform's line edit it is: the foundation cannot name
// the framework's class, and the field's own look follows by itself.
class ZARVEL_EXPORT ZarvelTextFieldWrapper : public ZarvelTextControl<QLineEdit> {
public:
    void SetIntValueSpecial(long value) { IntValue(value); }
    void Enable(bool enabled) { Enabled(enabled); }
    bool IsEnabled() const { return Enabled(); }
};
