#include "widgets/FocusRing.h"

#include "theme/WidgetStyle.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

namespace focus_ring {

void paint(QPainter &p, const QRectF &box, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double half = theme::focusRing::Width / 2.0;
    p.setPen(QPen(theme::color(theme::Color::FocusRing), theme::focusRing::Width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    p.restore();
}

bool pressOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->isAutoRepeat() || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (button->isEnabled())
        button->click();
    event->accept();
    return true;
}

} // namespace focus_ring
