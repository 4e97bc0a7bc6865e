#pragma once

#include <array>
#include <cstdint>

#include "ZarvelExport.h"
#include "ZarvelMouse.h"
#include "ZarvelQtGLView.h"

// The preview's platform view: posts each window event to the handler
// (nothing while none is set):
//   resize 10002, paint 10003 (both after the context is current),
//   press 10004 (param ZarvelMouse*, value the click count), drag 10005,
//   release 10006 (ZarvelMouse*), enter 10007, leave 10008,
//   move without a button 10009 (ZarvelMouse*; only inside the bounds,
//   edges included, else the event goes to the parent),
//   key press 10010 and release 10011 (param the character, see
//   ZarvelQtKeyCharacter; a handler answering 0 leaves the key to the
//   parent), wheel 10013 (param int32_t[2] {vertical, horizontal}, each
//   +1, -1 or 0 for no movement on that axis; only inside the bounds while
//   the application is active).
// Each record a parameter points to belongs to the view and stays valid
// until the next event of its kind.
class ZARVEL_EXPORT ZarvelQtPreviewView : public ZarvelQtGLView {
public:
    explicit ZarvelQtPreviewView(QWidget* parent = nullptr);

    bool makeSelfFirstResponderOnMouseEntered() const { return m_makeSelfFirstResponderOnMouseEntered; }
    void setMakeSelfFirstResponderOnMouseEntered(bool make) { m_makeSelfFirstResponderOnMouseEntered = make; }

    // -1, 0 or +1: the direction of a wheel delta.
    static int32_t WheelStep(int delta) { return delta > 0 ? 1 : delta < 0 ? -1 : 0; }

protected:
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool InsideBounds(const QPointF& position) const;
    void PostMouse(int message, ZarvelMouse& record, QMouseEvent* event, double value);
    // The key message; false when the parent is to get the key.
    bool PostKey(int message, QKeyEvent* event);

    bool m_makeSelfFirstResponderOnMouseEntered = false;
    ZarvelMouse m_downMouse, m_draggedMouse, m_upMouse, m_movedMouse;
    std::array<int32_t, 2> m_wheelSteps{0, 0};
};
