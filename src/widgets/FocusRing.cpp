#include "widgets/FocusRing.h"

#include "theme/WidgetStyle.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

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

QList<QWidget *> tabStops(const QWidget *root)
{
    QList<QWidget *> stops;
    for (QObject *child : root->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->focusPolicy() & Qt::TabFocus)
            stops << widget;
        stops << tabStops(widget);
    }
    return stops;
}

void chain(const QList<QWidget *> &stops)
{
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

bool isActivation(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat() &&
        !(event->modifiers() & ~Qt::KeypadModifier);
}

} // namespace focus_ring
