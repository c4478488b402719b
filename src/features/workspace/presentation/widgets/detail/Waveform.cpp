/*
 * Shows playback as a row of bars and turns presses, drags, arrow keys and a screen reader's
 * requests into seekToRatio and step calls. It never moves the position itself: the owner carries
 * out the request and reports back through setPainter for the picture and setPosition for the
 * reading. m_announceFrom links the two halves, marking a request whose new position has yet to be
 * announced.
 */
#include "features/workspace/presentation/widgets/detail/Waveform.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace st = theme::detail;

namespace {

// The pixels bars first to last touch, their round caps and the smoothing of their edges included.
QRect barsRect(int first, int last, int height)
{
    // As an example, with a step of 4, an offset of 2 and a width of 2, bars 3 to 5 span 13 to 23,
    // and the extra pixel on each side makes that columns 12 to 24. QRect built from two points
    // includes both corners, hence height - 1.
    const double left = st::BarStep * first + st::BarOffset - st::BarWidth / 2;
    const double right = st::BarStep * last + st::BarOffset + st::BarWidth / 2;
    return QRect(QPoint(int(std::floor(left)) - 1, 0), QPoint(int(std::ceil(right)) + 1, height - 1));
}

} // namespace

Waveform::Waveform(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    setFixedHeight(theme::detail::WaveHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(u(detail_texts::kWaveform));
}

void Waveform::setPainter(const WaveformPainter &painter)
{
    if (painter == m_painter)
        return;
    const WaveformPainter old = m_painter;
    m_painter = painter;
    // Another seed may change any bar, so comparing played counts would not be enough.
    if (painter.seed() != old.seed()) {
        update();
        return;
    }
    // Playback moves the progress on every read, but a bar changes colour only when the played count passes it:
    // only those bars are drawn again.
    const int bars = WaveformPainter::barCount(width());
    // A count is also the index of the first bar not played. Going from 10 to 13 recolours bars 10
    // to 12, and going back from 13 to 10 the same three, which is why the smaller count and the
    // larger less one are used.
    const int from = old.playedCount(bars);
    const int to = painter.playedCount(bars);
    if (from != to)
        update(barsRect(std::min(from, to), std::max(from, to) - 1, height()));
}

void Waveform::setPosition(std::chrono::milliseconds position, std::chrono::milliseconds duration,
                           const QString &reading)
{
    m_position = position;
    m_duration = duration;
    m_reading = reading;
    // A report that repeats the old position leaves the request waiting; the first different one
    // is announced, and resetting the mark keeps later progress silent.
    if (m_announceFrom && *m_announceFrom != position) {
        m_announceFrom.reset();
        accessibility::valueChanged(this);
    }
}

std::optional<AccessibleControl::Range> Waveform::accessibleRange() const
{
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    // Whole seconds, cut off and not rounded: 45,900 ms gives 45.
    return Range{.value = double(duration_cast<seconds>(m_position).count()),
                 .minimum = 0,
                 .maximum = double(duration_cast<seconds>(m_duration).count()),
                 .step = 1};
}

// Takes seconds, as accessibleRange reports them, and asks for a share of the length: 90 s of
// 180,000 ms gives 0.5. Without a length there is nothing to divide by, so the request is dropped.
void Waveform::setAccessibleValue(double seconds)
{
    if (m_duration.count() <= 0 || !m_actions.seekToRatio)
        return;
    m_announceFrom = m_position;
    m_actions.seekToRatio(seconds * 1000.0 / double(m_duration.count()));
}

void Waveform::accessibleStep(int direction)
{
    step(direction);
}

void Waveform::step(int direction)
{
    if (!m_actions.step)
        return;
    // Noted before the action runs, so that a position reported from within the call is announced
    // as well.
    m_announceFrom = m_position;
    m_actions.step(direction);
}

QSize Waveform::sizeHint() const
{
    return {theme::detail::BarStep * 40, theme::detail::WaveHeight};
}

QSize Waveform::minimumSizeHint() const
{
    return {theme::detail::BarStep * theme::detail::MinBars, theme::detail::WaveHeight};
}

void Waveform::paintEvent(QPaintEvent *)
{
    // the bars across the whole box (WaveformPainter); the focus ring around them for keyboard focus
    QPainter p(this);
    m_painter.paint(p, QSizeF(size()));
    if (focus_ring::shows(this))
        focus_ring::paint(p, QRectF(rect()), theme::detail::StripRadius / 2.0);
}

// At x 150 of a width of 600 the ratio is 0.25. A drag keeps reporting beyond the edges, so the
// action can receive a ratio below 0 or above 1.
void Waveform::seekAt(double x)
{
    if (width() > 0 && m_actions.seekToRatio)
        m_actions.seekToRatio(x / width());
}

void Waveform::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    seekAt(event->position().x());
}

void Waveform::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        seekAt(event->position().x());
}

void Waveform::keyPressEvent(QKeyEvent *event)
{
    const int direction = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Arrow keys on the number pad carry KeypadModifier, so that one is let through. With Shift,
    // Ctrl or another modifier the key goes to the base class and does not step.
    if (direction == 0 || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    step(direction);
    event->accept();
}

void Waveform::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void Waveform::focusOutEvent(QFocusEvent *event)
{
    // Drops a request still waiting, so that playback's progress is not announced once the focus
    // has left.
    m_announceFrom.reset();
    update();
    QWidget::focusOutEvent(event);
}
