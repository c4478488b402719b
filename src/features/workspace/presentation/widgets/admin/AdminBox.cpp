#include "features/workspace/presentation/widgets/admin/AdminBox.h"

#include "theme/Tokens.h"

#include <QPainter>

AdminBox::AdminBox(theme::Color fill, std::optional<theme::Color> border, int radius, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{ }

void AdminBox::paintEvent(QPaintEvent *)
{
    // |radius| box in fill, inside a border line when there is one
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border ? QPen(theme::color(*m_border), 1) : QPen(Qt::NoPen));
    p.setBrush(theme::color(m_fill));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
