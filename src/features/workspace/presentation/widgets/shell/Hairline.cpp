/*
 * Draws a one-pixel rule by fixing one dimension and leaving the other to the layout, then filling
 * the whole widget with its theme colour.
 */
#include "features/workspace/presentation/widgets/shell/Hairline.h"

#include "theme/Tokens.h"

#include <QPainter>

Hairline::Hairline(Qt::Orientation orientation, theme::Color color, QWidget *parent) : QWidget(parent), m_color(color)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Hairline::paintEvent(QPaintEvent *)
{
    // the whole widget in |color|
    QPainter p(this);
    p.fillRect(rect(), theme::color(m_color));
}
