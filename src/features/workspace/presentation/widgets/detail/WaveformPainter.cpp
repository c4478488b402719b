#include "features/workspace/presentation/widgets/detail/WaveformPainter.h"

#include "theme/DetailStyle.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace st = theme::detail;

WaveformPainter::WaveformPainter(int seed, double progress)
    : m_seed(seed), m_progress(std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0)
{
}

int WaveformPainter::seedFor(const QString &fileName)
{
    // An explicit seed of 0 keeps the hash out of Qt's per-process randomisation.
    return int(qHash(fileName, 0));
}

int WaveformPainter::barCount(double width)
{
    return std::max(st::MinBars, int(std::floor(width / st::BarStep)));
}

int WaveformPainter::phase() const
{
    return int(std::abs(qint64(m_seed)) % st::PhaseCount);
}

int WaveformPainter::playedCount(int bars) const
{
    return int(std::floor(bars * m_progress));
}

double WaveformPainter::halfLength(int i, double height) const
{
    const double wave = (std::sin((i + phase()) * st::BarPhaseStep) + 1) / 2;
    return (wave * (height - st::BarSpan) + st::BarFloor) / 2;
}

void WaveformPainter::paint(QPainter &p, const QSizeF &size) const
{
    // | bar | gap | bar | ...   bar i at x = BarStep·i + BarOffset, BarWidth wide, round caps, centred on H/2;
    // WavePlayed up to the played count, WaveUnplayed after it
    const int bars = barCount(size.width());
    const int played = playedCount(bars);
    const double centre = size.height() / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::color(theme::Color::WavePlayed), st::BarWidth, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < bars; ++i) {
        if (i == played)
            pen.setColor(theme::color(theme::Color::WaveUnplayed));
        p.setPen(pen);
        const double x = st::BarStep * i + st::BarOffset;
        const double half = halfLength(i, size.height());
        p.drawLine(QPointF(x, centre - half), QPointF(x, centre + half));
    }
    p.restore();
}
