#pragma once

#include <QLabel>

#include "ZarvelExport.h"
#include "ZarvelTextControl.h"

// A platform label holding text or a number, which may be hidden.
class ZARVEL_EXPORT ZarvelNativeLabel : public ZarvelTextControl<QLabel> {
public:
    void SetHidden(bool hidden)
    {
        if (m_control != nullptr)
            m_control->setHidden(hidden);
    }
    bool IsHidden() const { return m_control != nullptr && m_control->isHidden(); }
};
