#include "widgets/ProgressRing.h"

#include "core/Clock.h"

#include <QPainter>

using namespace std::chrono_literals;

ProgressRing::ProgressRing(int diameter, theme::Color color, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_color(color)
{
    setFixedSize(diameter, diameter);
}

ProgressRing::~ProgressRing() = default;

void ProgressRing::showEvent(QShowEvent *)
{
    m_timer = Clock::instance().startTimer(16ms, true, this, [this]() {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_timer.reset();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    // a 270° arc of the ring's colour turning around the centre; stroke = diameter / 9
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = std::max<qreal>(2.0, m_diameter / 9.0);
    QPen pen(theme::color(m_color), stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    p.drawArc(box, -m_angle * 16, 270 * 16);
}
