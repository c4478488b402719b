#include "widgets/ProgressRing.h"

#include <QAbstractAnimation>
#include <QPainter>

#include <functional>

namespace {

// Runs until stopped and steps its ring once at every tick of the animation timer (about 60 a second), not at
// the start: the ring shows at its angle and takes its first step a tick later.
class Turn : public QAbstractAnimation
{
public:
    Turn(std::function<void()> step, QObject *parent) : QAbstractAnimation(parent), m_step(std::move(step)) {}
    [[nodiscard]] int duration() const override { return -1; }

protected:
    void updateCurrentTime(int time) override
    {
        if (time > 0)
            m_step();
    }

private:
    std::function<void()> m_step;
};

} // namespace

ProgressRing::ProgressRing(int diameter, theme::Color color, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_color(color), m_turn(new Turn([this]() { step(); }, this))
{
    setFixedSize(diameter, diameter);
}

ProgressRing::~ProgressRing() = default;

void ProgressRing::showEvent(QShowEvent *)
{
    m_turn->start();
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

void ProgressRing::step()
{
    m_angle = (m_angle + 8) % 360;
    update();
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
