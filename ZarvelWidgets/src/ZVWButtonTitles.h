#pragma once

#include <QAbstractButton>
#include <QPainter>

#include "ZVWSkin.h"

// The titles of the skinned buttons: light grey with the title shadow when
// enabled, the given grey without shadow when disabled.
inline void ZVWDrawButtonTitle(QPainter& painter, const QAbstractButton& button, const QRectF& rect, int flags,
                               const QString& title, int enabledGrey, int disabledGrey)
{
    painter.setFont(button.font());
    const ZVWSkin::Shadow shadow = ZVWSkin::TitleShadow();
    if (button.isEnabled())
        ZVWSkin::DrawText(painter, rect, flags, title, ZVWSkin::Grey(enabledGrey), &shadow);
    else
        ZVWSkin::DrawText(painter, rect, flags, title, ZVWSkin::Grey(disabledGrey));
}
