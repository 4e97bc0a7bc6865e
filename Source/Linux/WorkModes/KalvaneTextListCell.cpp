/*
 * Draws a list row as a plain grey or base-coloured band with one line of text, and asks for a row
 * height that leaves room around that line. Painter changes are undone at the end, since the view
 * uses the same painter for its other rows.
 */
#include "KalvaneTextListCell.h"

#include <QPainter>

#include <algorithm>

void KalvaneTextListCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    // Nothing of a row reaches into the next one.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? QColor(kHighlightGrey, kHighlightGrey, kHighlightGrey)
                                            : option.palette.color(QPalette::Base));
    // The margin is taken off the left only, and the width that remains is also the limit for
    // eliding, so a long name loses its middle and keeps its start and end.
    const QRectF textRect = QRectF(option.rect).adjusted(m_margin, 0, 0, 0);
    const QString text =
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, static_cast<int>(textRect.width()));
    painter->setFont(option.font);
    // Drawn once: a dark copy beside the small text reads as doubled.
    painter->setPen(selected ? QColor(Qt::black) : QColor(kTextGrey, kTextGrey, kTextGrey));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize KalvaneTextListCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height only ever grows: a taller default hint is kept as it is.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 2 * kRowInset + 2));
    return size;
}
