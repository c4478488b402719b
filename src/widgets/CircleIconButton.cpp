/*
 * Draws a round icon button straight from its look and its current enabled, hover, pressed and
 * focus state, handing the action to ActionButton.
 */
#include "widgets/CircleIconButton.h"

#include "theme/WidgetStyle.h"
#include "widgets/FocusRing.h"

#include <QPainter>

CircleIconButton::CircleIconButton(Icons::Icon icon, const QString &label, const theme::RoundButtonLook &look,
                                   Action action, QWidget *parent)
    : ActionButton(parent), m_icon(icon), m_look(look)
{
    // Equal sides keep the ellipse a circle, with half the width as the focus ring's radius.
    setFixedSize(look.size, look.size);
    setToolTip(label);
    setAccessibleName(label);
    setAction(std::move(action));
}

void CircleIconButton::paintEvent(QPaintEvent *)
{
    // a |fill| disc (|hover| under the mouse), the |iconSize| icon centred on it, the ring with keyboard focus
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // isDown() also lights a press made without the mouse over it; a disabled button keeps the
    // plain fill.
    p.setBrush(theme::color(isEnabled() && (underMouse() || isDown()) ? m_look.hover : m_look.fill));
    p.drawEllipse(QRectF(rect()));
    if (hasFocus())
        focus_ring::paint(p, QRectF(rect()), width() / 2.0);
    QRectF box(0, 0, m_look.iconSize, m_look.iconSize);
    // Floating point keeps odd differences centred: a 15 px icon in a 32 px button starts at 8.5.
    box.moveCenter(QRectF(rect()).center());
    Icons::paint(p, m_icon, box, theme::color(isEnabled() ? m_look.icon : theme::Color::DisabledLabel));
}
