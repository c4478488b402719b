#include "features/workspace/presentation/widgets/billing/BillingTick.h"

#include "theme/BillingStyle.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QPainter>

namespace bs = theme::billing;

BillingTick::BillingTick(bool onDark, QWidget *parent) : QAbstractButton(parent), m_onDark(onDark)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize BillingTick::sizeHint() const
{
    return {bs::TickBox, bs::TickBox};
}

void BillingTick::paintEvent(QPaintEvent *)
{
    // ╭TickRadius╮ ticked: filled accent (dark card) or primary (white dialog) with the check mark;
    // ╰──────────╯ not ticked: a TickStroke outline in the card's stroke colour; the focus ring over it for the
    //              keyboard, unless the row draws it
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(bs::TickStroke / 2.0, bs::TickStroke / 2.0, -bs::TickStroke / 2.0,
                                               -bs::TickStroke / 2.0);
    const theme::Color on = m_onDark ? theme::Color::BillingAccent : theme::Color::Primary;
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(on));
        p.drawRoundedRect(box, bs::TickRadius, bs::TickRadius);
        Icons::paint(p, Icons::Icon::Check, box.adjusted(2, 2, -2, -2),
                     theme::color(m_onDark ? theme::Color::Primary : theme::Color::OnPrimary));
    } else {
        p.setPen(
            QPen(theme::color(m_onDark ? theme::Color::BillingMutedOnDark : theme::Color::Stroke), bs::TickStroke));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, bs::TickRadius, bs::TickRadius);
    }
    if (!m_ringByRow && focus_ring::shows(this))
        focus_ring::paint(p, rect(), bs::TickRadius);
}
