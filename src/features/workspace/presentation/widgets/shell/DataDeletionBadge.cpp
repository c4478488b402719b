#include "features/workspace/presentation/widgets/shell/DataDeletionBadge.h"

#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "theme/SidebarStyle.h"
#include "widgets/Icons.h"

#include <QPainter>

namespace sb = theme::sidebar;

DataDeletionBadge::DataDeletionBadge(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

void DataDeletionBadge::setDaysLeft(qint64 days)
{
    m_days = days;
    setAccessibleName(text());
    update();
}

QString DataDeletionBadge::text() const
{
    return m_days > 0 ? shell_texts::deletionIn(m_days) : shell_texts::deletionToday();
}

QSize DataDeletionBadge::sizeHint() const
{
    return {sb::Width - 2 * sb::PaddingH, theme::text::DeletionBadge.lineHeightPx() + 2 * sb::BadgePaddingV};
}

void DataDeletionBadge::paintEvent(QPaintEvent *)
{
    // DeletionBg box |BadgePaddingH| warning icon (DeletionIcon) |BadgeIconGap| text (DeletionText)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::DeletionBg));
    p.drawRoundedRect(QRectF(rect()), sb::BadgeRadius, sb::BadgeRadius);
    QRectF icon(0, 0, sb::BadgeIcon, sb::BadgeIcon);
    icon.moveCenter(QPointF(sb::BadgePaddingH + sb::BadgeIcon / 2.0, height() / 2.0));
    Icons::paint(p, Icons::Icon::Warning, icon, theme::color(theme::Color::DeletionIcon));
    p.setFont(theme::text::DeletionBadge.font());
    p.setPen(theme::color(theme::text::DeletionBadge.color));
    const QRect box = rect().adjusted(sb::BadgePaddingH + sb::BadgeIcon + sb::BadgeIconGap, 0, -sb::BadgePaddingH, 0);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}
