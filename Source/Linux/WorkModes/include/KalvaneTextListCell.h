#pragma once

#include <QStyledItemDelegate>

// The preset list's rows: the selected row black on mid grey, every other
// row light grey with a dark shadow, names shortened in the middle, the
// text inset by a margin and centred vertically, drawn inside the row
// (shadow included).
class KalvaneTextListCell : public QStyledItemDelegate {
public:
    static constexpr int kTextGrey = 175;
    static constexpr int kHighlightGrey = 142;
    static constexpr int kShadowOffset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    float margin() const { return m_margin; }
    void setMargin(float margin) { m_margin = margin; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A line of text with room for its shadow above and below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    float m_margin = 0.0f;
};
