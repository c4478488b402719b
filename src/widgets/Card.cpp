#include "widgets/Card.h"

#include "theme/WidgetStyle.h"

#include <QPainter>

Card::Card(const theme::CardStyle &style, QWidget *parent) : QWidget(parent), m_st(style)
{
}

void Card::paint(QPainter &p, const QRectF &box, const theme::CardStyle &style)
{
    // fill with radius; with a stroke, a one-pixel line centred half a pixel inside the edge so it stays crisp;
    // with a shadow:  |shadow 1.5 px lower| |fill|, the card half a pixel in and 2 px above the bottom edge
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (style.shadow) {
        const QRectF card = box.adjusted(0.5, 0.5, -0.5, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(*style.shadow));
        p.drawRoundedRect(card.translated(0, 1.5), style.radius, style.radius);
        p.setBrush(theme::color(style.fill));
        p.drawRoundedRect(card, style.radius, style.radius);
    } else if (style.stroke) {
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
