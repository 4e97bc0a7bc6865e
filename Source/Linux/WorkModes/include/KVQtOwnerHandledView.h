#pragma once

#include <QWidget>

#include <string>

#include "KVQtControlImages.h"
#include "Kalvane_OwnerHandledView.h"

// The preview-control view on Qt: a widget that hands its painting and
// mouse events to its owner and runs QWidget's own handling (an ignored
// event travels to the parent) when the owner declines. Coordinates are
// turned to y up here, window locations from the top-level window's
// lower-left corner.
class KVQtOwnerHandledView : public QWidget, public Kalvane_OwnerHandledView {
public:
    // The controls' pictures come from the folder (empty: the filter's
    // resources).
    explicit KVQtOwnerHandledView(QWidget* parent = nullptr, std::string imageFolder = {});

    KVRect Bounds() const override;
    void SetNeedsDisplay() override;
    void SetNeedsDisplayInRect(const KVRect& rect) override;
    void Display() override;
    KVPoint ConvertPointFromWindow(const KVPoint& point) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KVViewEvent ViewEvent(const QPointF& local, Qt::KeyboardModifiers modifiers, int clickCount) const;
    // Left or right press, by the event's button.
    bool Press(QMouseEvent* event, int clickCount);

    KVQtControlImages m_images;
};
