/*
 * Converts a widget's geometry to and from KVRect with the parent's height, so the same frame may
 * land elsewhere after the parent is resized.
 */
#include "KVQtFramedWidget.h"

#include <QWidget>

#include "KVQtCoordinates.h"

double KVQtFramedWidget::ParentHeight() const
{
    const QWidget* parent = m_widget->parentWidget();
    // A widget without a parent is converted with height 0.
    return parent != nullptr ? parent->height() : 0.0;
}

KVRect KVQtFramedWidget::Frame() const
{
    return KVQtCoordinates::FromQt(QRectF(m_widget->geometry()), ParentHeight());
}

void KVQtFramedWidget::SetFrame(const KVRect& frame)
{
    const QRectF placed = KVQtCoordinates::ToQt(frame, ParentHeight());
    m_widget->setGeometry(qRound(placed.x()), qRound(placed.y()), qRound(placed.width()), qRound(placed.height()));
}
