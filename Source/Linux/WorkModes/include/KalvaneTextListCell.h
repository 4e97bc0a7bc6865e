#pragma once

#include <QStyledItemDelegate>

// The preset list's rows: the selected row black on mid grey, every other
// row light grey, each text drawn once, names shortened in the middle, the
// text inset by a margin and centred vertically, drawn inside the row.
class KalvaneTextListCell : public QStyledItemDelegate {
public:
    static constexpr int kTextGrey = 175;
    static constexpr int kHighlightGrey = 142;
    // Room above and below a row's line of text.
    static constexpr int kRowInset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    float margin() const { return m_margin; }
    void setMargin(float margin) { m_margin = margin; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A line of text with room above and below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    float m_margin = 0.0f;
};
