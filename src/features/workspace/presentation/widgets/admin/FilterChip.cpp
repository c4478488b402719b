#include "features/workspace/presentation/widgets/admin/FilterChip.h"

#include "theme/AdminStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>

#include <QPainter>

namespace sa = theme::admin;

FilterChip::FilterChip(const QString &label, bool chosen, QWidget *parent) : QAbstractButton(parent), m_chosen(chosen)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving, for the hover shade
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterChip::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    QAccessible::State changed;
    changed.checked = true;
    accessibility::stateChanged(this, changed);
    update();
}

QSize FilterChip::sizeHint() const
{
    const QFontMetrics metrics(theme::text::AdminChip.font());
    return {metrics.horizontalAdvance(text()) + 2 * sa::ChipPaddingH, sa::ChipHeight};
}

void FilterChip::paintEvent(QPaintEvent *)
{
    // capsule: Primary fill and OnPrimary label when chosen; SurfaceBg inside a Stroke line and Heading label
    // otherwise; OutlineHover over it under the mouse or with focus, and the focus ring with focus
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = box.height() / 2;
    p.setPen(m_chosen ? Qt::NoPen : QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(m_chosen ? theme::Color::Primary : theme::Color::SurfaceBg));
    p.drawRoundedRect(box, r, r);
    if (!m_chosen && (underMouse() || focus_ring::shows(this))) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::OutlineHover));
        p.drawRoundedRect(box, r, r);
    }
    p.setFont(theme::text::AdminChip.font());
    p.setPen(theme::color(m_chosen ? theme::Color::OnPrimary : theme::text::AdminChip.color));
    p.drawText(rect(), Qt::AlignCenter, text());
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), r);
}

void FilterChip::keyPressEvent(QKeyEvent *event)
{
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
