#include "widgets/Card.h"

#include "theme/WidgetStyle.h"

#include <QPainter>

Card::Card(const theme::CardStyle &style, QWidget *parent) : QWidget(parent), m_st(style)
{
}

void Card::paint(QPainter &p, const QRectF &box, const theme::CardStyle &style)
{
    // fill with radius; with a stroke, a one-pixel line centred half a pixel inside the edge so it stays crisp
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (style.stroke) {
        p.setPen(QPen(theme::color(*style.stroke), 1));
        p.setBrush(theme::color(style.fill));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), style.radius, style.radius);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(style.fill));
        p.drawRoundedRect(box, style.radius, style.radius);
    }
    p.restore();
}

void Card::paintEvent(QPaintEvent *)
{
    // the card filling the widget; the colour behind shows in its corners
    QPainter p(this);
    paint(p, rect(), m_st);
}
