/*
 * Draws one icon across a fixed square, looking its colour up afresh at each paint.
 */
#include "widgets/LineIcon.h"

#include "theme/Tokens.h"

#include <QPainter>

LineIcon::LineIcon(Icons::Icon icon, int size, theme::Color color, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(color)
{
    setFixedSize(size, size);
    // Clicks on the icon reach the parent beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineIcon::setIcon(Icons::Icon icon)
{
    // Setting the same icon again schedules no repaint.
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void LineIcon::paintEvent(QPaintEvent *)
{
    // the icon filling the square in |color|
    QPainter p(this);
    Icons::paint(p, m_icon, QRectF(rect()), theme::color(m_color));
}
