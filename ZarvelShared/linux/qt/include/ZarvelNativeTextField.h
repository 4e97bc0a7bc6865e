#pragma once

#include <QLineEdit>

#include "ZarvelExport.h"
#include "ZarvelTextControl.h"

// A platform text field holding text or a number, with its insertion point.
class ZARVEL_EXPORT ZarvelNativeTextField : public ZarvelTextControl<QLineEdit> {
public:
    // An empty selection at the position.
    void InsertionPoint(int position)
    {
        if (m_control != nullptr)
            m_control->setCursorPosition(position);
    }
    // 0 when the field is not being edited.
    int InsertionPoint() const { return m_control != nullptr && m_control->hasFocus() ? m_control->cursorPosition() : 0; }
};
