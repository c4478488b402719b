#include "features/workspace/presentation/widgets/admin/IconAction.h"

#include "theme/AdminStyle.h"
#include "widgets/FocusRing.h"

#include <QPainter>

namespace sa = theme::admin;

IconAction::IconAction(Icons::Icon icon, const QString &tooltip, Action action, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setFixedSize(sa::IconAction, sa::IconAction);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving, for the hover shade
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (m_action)
            m_action();
    });
    setAction(std::move(action));
}

void IconAction::setAction(Action action)
{
    m_action = std::move(action);
    setEnabled(bool(m_action));
    update();
}

void IconAction::paintEvent(QPaintEvent *)
{
    // |IconActionRadius| square: SurfaceBg inside a Stroke line, OutlineHover under the mouse; the icon centred in
    // Heading, or AdminIconInert without an action; the focus ring round it for the keyboard
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(box, sa::IconActionRadius, sa::IconActionRadius);
    if (isEnabled() && (underMouse() || focus_ring::shows(this))) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::OutlineHover));
        p.drawRoundedRect(box, sa::IconActionRadius, sa::IconActionRadius);
    }
    QRectF icon(0, 0, sa::IconActionIcon, sa::IconActionIcon);
    icon.moveCenter(QRectF(rect()).center());
    Icons::paint(p, m_icon, icon, theme::color(isEnabled() ? theme::Color::Heading : theme::Color::AdminIconInert));
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), sa::IconActionRadius);
}
