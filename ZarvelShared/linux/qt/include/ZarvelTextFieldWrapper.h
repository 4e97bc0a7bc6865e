#pragma once

#include <QLineEdit>

#include "ZarvelExport.h"
#include "ZarvelTextControl.h"

// The widget framework's text field (a QLineEdit until its own class
// slots in) holding a number.
class ZARVEL_EXPORT ZarvelTextFieldWrapper : public ZarvelTextControl<QLineEdit> {
public:
    void SetIntValueSpecial(long value) { IntValue(value); }
    void Enable(bool enabled) { Enabled(enabled); }
    bool IsEnabled() const { return Enabled(); }
};
