#pragma once

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"
#include "ZarvelQtGLView.h"

// The navigator's platform view: posts resize 10016 and paint 10017, and
// press 10018, drag 10019 and release 10020 with a VPoint* in the view's
// own device pixels (y down). Keys, the wheel, moves without a button,
// entering and leaving are not its business and go to the parent.
class ZARVEL_EXPORT ZarvelQtNavView : public ZarvelQtGLView {
public:
    explicit ZarvelQtNavView(QWidget* parent = nullptr) : ZarvelQtGLView(parent) {}

protected:
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PostPoint(int message, VPoint& record, QMouseEvent* event);

    VPoint m_downPoint{0, 0}, m_draggedPoint{0, 0}, m_upPoint{0, 0};
};
