/*
 * Paints a rounded, outlined box and gives it a padded vertical layout, which subclasses and
 * owners fill through body().
 */
#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include "theme/RecordingsStyle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace rs = theme::recordings;

Panel::Panel(QWidget *parent) : QWidget(parent), m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(rs::PanelPadding, rs::PanelPadding, rs::PanelPadding, rs::PanelPadding);
    // No spacing of its own, so content adds each gap it wants.
    m_body->setSpacing(0);
}

void Panel::paintEvent(QPaintEvent *)
{
    // SurfaceBg box inside a 1 px Stroke line, PanelRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    // The half-pixel inset keeps the 1 px outline from being cut at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rs::PanelRadius, rs::PanelRadius);
}
