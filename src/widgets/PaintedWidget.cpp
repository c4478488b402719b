/*
 * Hands every paint event to a plain function pointer, called unchecked, so never null.
 */
#include "widgets/PaintedWidget.h"

#include <QPainter>

PaintedWidget::PaintedWidget(Paint paint, QWidget *parent) : QWidget(parent), m_paint(paint) {}

void PaintedWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_paint(p, QSizeF(size()));
}
