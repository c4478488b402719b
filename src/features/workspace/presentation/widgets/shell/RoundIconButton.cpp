/*
 * Paints one icon centred in a fixed circle, with the colours and sizes taken from its Look.
 * Hover, focus and the enabled state are read at paint time rather than stored.
 */
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"

#include "theme/Tokens.h"
#include "widgets/FocusRing.h"

#include <QPainter>

RoundIconButton::RoundIconButton(Icons::Icon icon, const QString &tooltip, Look look, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_look(look)
{
    // A square, so the ellipse drawn in it is a circle and half the width is the focus ring's
    // radius.
    setFixedSize(look.size, look.size);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void RoundIconButton::setIcon(Icons::Icon icon, const QString &tooltip)
{
    m_icon = icon;
    setToolTip(tooltip);
    // The button has no text, so the accessible name has to follow the tooltip whenever the icon
    // changes meaning.
    setAccessibleName(tooltip);
    update();
}

void RoundIconButton::paintEvent(QPaintEvent *)
{
    // |hover| circle under the mouse or with focus; the |iconSize| icon in |icon|, centred; the focus ring round
    // the circle for the keyboard
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button gets no circle, even under the mouse.
    if (isEnabled() && (underMouse() || focus_ring::shows(this))) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(m_look.hover));
        p.drawEllipse(QRectF(rect()));
    }
    QRectF box(0, 0, m_look.iconSize, m_look.iconSize);
    box.moveCenter(QRectF(rect()).center());
    Icons::paint(p, m_icon, box, theme::color(isEnabled() ? m_look.icon : theme::Color::DisabledLabel));
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), width() / 2.0);
}
