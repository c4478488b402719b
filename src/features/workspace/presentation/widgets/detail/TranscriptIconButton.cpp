/*
 * Paints a fixed-size button from the icon, colour and sizes given to its constructor. Hover,
 * press and lack of an action are read afresh at each paint, so no visual state is stored.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptIconButton.h"

#include "theme/Tokens.h"
#include "widgets/FocusRing.h"

#include <QFocusEvent>
#include <QPainter>

TranscriptIconButton::TranscriptIconButton(Icons::Icon icon, const QString &name, theme::Color color, int size,
                                           int iconSize, Action action, QWidget *parent)
    : ActionButton(parent), m_icon(icon), m_color(color), m_size(size), m_iconSize(iconSize)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size, size);
    setToolTip(name);
    setAccessibleName(name);
    setAction(std::move(action));
}

QSize TranscriptIconButton::sizeHint() const
{
    return {m_size, m_size};
}

void TranscriptIconButton::paintEvent(QPaintEvent *)
{
    // a round OutlineHover square under the mouse (OutlinePressed held down); the icon centred in its colour,
    // DisabledLabel without an action; the focus ring for keyboard focus
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // A quarter of the width, shared by the hover square and the focus ring: a 24 px button gets
    // corners of 6 px.
    const double radius = box.width() / 4.0;
    // The enabled test comes first because the mouse can rest over a disabled button too, which
    // must not light up.
    if (isEnabled() && (isDown() || underMouse())) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(isDown() ? theme::Color::OutlinePressed : theme::Color::OutlineHover));
        p.drawRoundedRect(box, radius, radius);
    }
    QRectF icon(0, 0, m_iconSize, m_iconSize);
    icon.moveCenter(box.center());
    Icons::paint(p, m_icon, icon, theme::color(isEnabled() ? m_color : theme::Color::DisabledLabel));
    if (focus_ring::shows(this))
        focus_ring::paint(p, box, radius);
}
