/*
 * Reduces a Qt key event to the single number a key message carries. Named keys are matched before
 * the text is looked at, so their values do not depend on the text Qt supplies.
 */
#include "ZarvelQtKeys.h"

#include <QKeyEvent>

#include "ZarvelViewMessages.h"

int ZarvelQtKeyCharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up: return kZarvelKeyUpArrow;
    case Qt::Key_Down: return kZarvelKeyDownArrow;
    case Qt::Key_Left: return kZarvelKeyLeftArrow;
    case Qt::Key_Right: return kZarvelKeyRightArrow;
    case Qt::Key_Enter: return kZarvelKeyEnter;
    case Qt::Key_Return: return kZarvelKeyReturn;
    default: break;
    }
    const QString text = event.text();
    // A key that types "a" gives 97.
    return text.isEmpty() ? -1 : static_cast<int>(text.at(0).unicode());
}
