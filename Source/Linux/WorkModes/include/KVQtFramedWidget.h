#pragma once

#include "KVFramedView.h"

class QWidget;

// Any child widget as the frame-settable inner view of a preview control:
// its frame in its parent's coordinates with y up. Owns nothing.
class KVQtFramedWidget : public KVFramedView {
public:
    explicit KVQtFramedWidget(QWidget* widget) : m_widget(widget) {}

    KVRect Frame() const override;
    // Whole pixels: the origin is rounded to the nearest one.
    void SetFrame(const KVRect& frame) override;

private:
    double ParentHeight() const;

    QWidget* m_widget;
};
