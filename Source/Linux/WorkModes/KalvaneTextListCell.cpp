#include "KalvaneTextListCell.h"

#include <QPainter>

void KalvaneTextListCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->fillRect(option.rect, selected ? QColor(kHighlightGrey, kHighlightGrey, kHighlightGrey)
                                            : option.palette.color(QPalette::Base));
    const QRectF textRect = QRectF(option.rect).adjusted(m_margin, 0, 0, 0);
    const QString text =
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, static_cast<int>(textRect.width()));
    painter->setFont(option.font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (!selected) {
        // The shadow lies 2 to the right and 2 down.
        painter->setPen(Qt::black);
        painter->drawText(textRect.translated(2, 2), flags, text);
        painter->setPen(QColor(kTextGrey, kTextGrey, kTextGrey));
    } else {
        painter->setPen(Qt::black);
    }
    painter->drawText(textRect, flags, text);
    painter->restore();
}
