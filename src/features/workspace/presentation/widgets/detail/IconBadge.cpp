#include "features/workspace/presentation/widgets/detail/IconBadge.h"

#include "theme/DetailStyle.h"

#include <QPainter>

IconBadge::IconBadge(Icons::Icon icon, const Look &look, QWidget *parent) : QWidget(parent), m_icon(icon), m_look(look)
{
    setFixedSize(look.size, look.size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconBadge::paintEvent(QPaintEvent *)
{
    // the |fill| square with |radius| corners (or a disc), the |iconSize| icon in |icon| centred on it
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::detail::tinted(m_look.fill, m_look.fillShare));
    const double radius = m_look.radius < 0 ? width() / 2.0 : m_look.radius;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    QRectF box(0, 0, m_look.iconSize, m_look.iconSize);
    box.moveCenter(QRectF(rect()).center());
    Icons::paint(p, m_icon, box, theme::color(m_look.icon));
}
